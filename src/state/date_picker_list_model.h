#pragma once

#include "state/row_list_model.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>

class CoinStaticInfoNotifier;
class CoinCurrentYearNotifier;

// The rows of the year list: one per catalogue date, ascending, each saying whether it is the
// selected date. Keeps no selection of its own: it reads the current date's, and selecting
// selects there.
#ifdef Q_MOC_RUN // the template adds no meta-object: moc and qmllint see the Qt base class
class DatePickerListModel : public QAbstractListModel
#else
class DatePickerListModel : public RowListModel<int>
#endif
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(CoinStaticInfoNotifier *catalogue READ catalogue WRITE setCatalogue NOTIFY catalogueChanged)
    Q_PROPERTY(CoinCurrentYearNotifier *current READ current WRITE setCurrent NOTIFY currentChanged)
    // The row of the selected date, -1 when it is not in the list: the list keeps it in view.
    Q_PROPERTY(int selectedRow READ selectedRow NOTIFY selectedRowChanged)
public:
    enum Role { YearRole = Qt::UserRole + 1, IsSelectedRole };
    Q_ENUM(Role)

    explicit DatePickerListModel(QObject *parent = nullptr);

    CoinStaticInfoNotifier *catalogue() const { return m_catalogue; }
    void setCatalogue(CoinStaticInfoNotifier *catalogue);
    CoinCurrentYearNotifier *current() const { return m_current; }
    void setCurrent(CoinCurrentYearNotifier *current);
    int selectedRow() const;

    // Selects `year`, also when it is the date already selected, so its working state starts
    // afresh.
    Q_INVOKABLE void selectYear(int year);

signals:
    void catalogueChanged();
    void currentChanged();
    void selectedRowChanged();

private:
    void reloadYears();
    void selectionMoved();

    QPointer<CoinStaticInfoNotifier> m_catalogue;
    QPointer<CoinCurrentYearNotifier> m_current;
};
