#pragma once

#include "core/view_buttons.h"
#include "state/variety_list_model.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class CoinCurrentYearNotifier;
class CoinStaticInfoNotifier;
class UserCollectionNotifier;

// What the main page keeps for the whole run: how the photographs are shown (side, clip, the
// notes beside them, the angle shared by every single-side photograph) and the page's rules that
// go beyond layout.
class MainPageState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by AppState")
    // ViewSide and ViewClip values: QML cannot name their lower-case keys, so it reads numbers.
    Q_PROPERTY(int side READ side NOTIFY viewChanged)
    Q_PROPERTY(int clip READ clip NOTIFY viewChanged)
    Q_PROPERTY(bool showInfo READ showInfo WRITE setShowInfo NOTIFY showInfoChanged)
    Q_PROPERTY(double angle READ angle WRITE setAngle NOTIFY angleChanged)
    Q_PROPERTY(QString photoListMessage READ photoListMessage NOTIFY photoListMessageChanged)
    Q_PROPERTY(VarietyListModel *varieties READ varieties CONSTANT)
public:
    MainPageState(CoinStaticInfoNotifier *catalogue, CoinCurrentYearNotifier *current,
                  UserCollectionNotifier *collection, QObject *parent = nullptr);

    int side() const { return m_view.side; }
    int clip() const { return m_view.clip; }
    // Sets side and clip together, as the view buttons do.
    void setView(ViewSide::Value side, ViewClip::Value clip);
    bool showInfo() const { return m_showInfo; }
    void setShowInfo(bool show);
    double angle() const { return m_angle; }
    void setAngle(double angle);
    // "" when the photo list has cards to show.
    QString photoListMessage() const { return m_photoListMessage; }
    // The cards of the photo list.
    VarietyListModel *varieties() const { return m_varieties; }

    // A view button of the bar (a ViewButtons::Button); any other number changes nothing.
    Q_INVOKABLE void pressViewButton(int button);

    // Keyboard steps: the next or previous catalogue date (stopping at either end), and a turn of
    // every single-side photograph by `degrees`, kept within -180..180 like the slider's range.
    Q_INVOKABLE void stepDate(int delta);
    Q_INVOKABLE void turn(double degrees);

signals:
    void viewChanged();
    void showInfoChanged();
    void angleChanged();
    void photoListMessageChanged();

private:
    QString currentPhotoListMessage() const;
    void refreshPhotoListMessage();

    CoinStaticInfoNotifier *m_catalogue;
    CoinCurrentYearNotifier *m_current;
    ViewButtons::View m_view;
    bool m_showInfo = true;
    double m_angle = 0;
    VarietyListModel *m_varieties;
    QString m_photoListMessage;
};
