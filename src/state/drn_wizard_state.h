#pragma once

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class CoinCurrentYearNotifier;

// The DRN wizard page's own state, the measurement it shows, over the current-year holder whose
// DRN picks it reads and changes. Every change of the holder refreshes what the page shows; each
// property announces itself only when its value differs.
class DRNWizardState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(CoinCurrentYearNotifier *currentYear READ currentYear WRITE setCurrentYear NOTIFY currentYearChanged)
    Q_PROPERTY(int currentColumn READ currentColumn WRITE setCurrentColumn NOTIFY currentColumnChanged)
    Q_PROPERTY(QString description READ description NOTIFY descriptionChanged)
    // One map per value of the current measurement, in display order:
    // value, valid, enabled, selected, image (a URL to the picture).
    Q_PROPERTY(QVariantList cells READ cells NOTIFY cellsChanged)
public:
    explicit DRNWizardState(QObject *parent = nullptr);

    CoinCurrentYearNotifier *currentYear() const { return m_currentYear; }
    void setCurrentYear(CoinCurrentYearNotifier *currentYear);

    int currentColumn() const { return m_column; }
    // A column outside the columns in use is refused.
    void setCurrentColumn(int column);

    QString description() const;
    QVariantList cells() const;

    // Picks or un-picks the value of cell `ordinal`; a value that no variety of the date has at
    // this position (a dimmed picture) cannot be picked.
    Q_INVOKABLE void tapCell(int ordinal);
    // Switches between four and six columns, which drops every pick.
    Q_INVOKABLE void toggleDRNCount();
    Q_INVOKABLE static int gridColumnCount(qreal width);

signals:
    void currentYearChanged();
    void currentColumnChanged();
    void descriptionChanged();
    void cellsChanged();

private:
    struct Shown
    {
        int column;
        QString description;
        QVariantList cells;
    };
    // Brings the column into range and announces every value that differs from what was shown.
    void refresh();
    int drnCount() const;

    QPointer<CoinCurrentYearNotifier> m_currentYear;
    int m_column = 0;
    Shown m_shown{0, {}, {}};
};
