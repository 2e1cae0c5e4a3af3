#pragma once

#include "state/holders.h"
#include "state/variety_list_model.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class AppState;

// What the main page keeps for the whole run besides the app-wide holders: the angle shared by
// every single-side photograph, and the page's rules that go beyond layout.
class MainPageState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by AppState")
    Q_PROPERTY(RealHolder *angleProvider READ angleProvider CONSTANT)
    Q_PROPERTY(QString photoListMessage READ photoListMessage NOTIFY photoListMessageChanged)
    Q_PROPERTY(VarietyListModel *varieties READ varieties CONSTANT)
public:
    explicit MainPageState(AppState *app);

    RealHolder *angleProvider() const { return m_angle; }
    // "" when the photo list has cards to show.
    QString photoListMessage() const { return m_photoListMessage; }
    // The cards of the photo list.
    VarietyListModel *varieties() const { return m_varieties; }

    Q_INVOKABLE void _appBarButtonHandler(const QString &viewName);

    // Keyboard steps: the next or previous catalogue date (stopping at either end), and a turn of
    // every single-side photograph by `degrees`, kept within -180..180 like the slider's range.
    Q_INVOKABLE void stepDate(int delta);
    Q_INVOKABLE void turn(double degrees);

signals:
    void photoListMessageChanged();

private:
    QString currentPhotoListMessage() const;
    void refreshPhotoListMessage();

    AppState *m_app;
    RealHolder *m_angle;
    VarietyListModel *m_varieties;
    QString m_photoListMessage;
};
