#pragma once

#include "core/variety_search.h"
#include "state/row_list_model.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>

class CoinCurrentYearNotifier;
class CoinStaticInfoNotifier;

// The suggestions of the find field, rebuilt as the text changes, and the step that brings a
// chosen variety into view: its date selected and any narrowing that would hide it cleared.
#ifdef Q_MOC_RUN // the template adds no meta-object: moc and qmllint see the Qt base class
class VarietySearchModel : public QAbstractListModel
#else
class VarietySearchModel : public RowListModel<VarietySearch::Match>
#endif
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(CoinStaticInfoNotifier *catalogue READ catalogue WRITE setCatalogue NOTIFY catalogueChanged)
    Q_PROPERTY(CoinCurrentYearNotifier *currentYear MEMBER m_currentYear NOTIFY currentYearChanged)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(int count READ count NOTIFY suggestionsChanged)
    // "" while there is nothing to say about the typed text.
    Q_PROPERTY(QString message READ message NOTIFY suggestionsChanged)
    // What the last choice did, for the page's status line.
    Q_PROPERTY(QString status READ status NOTIFY statusChanged)
public:
    enum Role { YearRole = Qt::UserRole + 1, VarietyRole, RarityRole, LabelRole };

    explicit VarietySearchModel(QObject *parent = nullptr);

    CoinStaticInfoNotifier *catalogue() const { return m_catalogue; }
    void setCatalogue(CoinStaticInfoNotifier *catalogue);
    QString text() const { return m_text; }
    void setText(const QString &text);
    int count() const { return int(rows().size()); }
    QString message() const;
    QString status() const { return m_status; }

    // Brings the suggestion at `row` into view; false when there is no such row. chosen() tells
    // the page which card to show once the date's list holds it.
    Q_INVOKABLE bool choose(int row);

signals:
    void catalogueChanged();
    void currentYearChanged();
    void textChanged();
    void suggestionsChanged();
    void statusChanged();
    void chosen(int year, const QString &variety);

private:
    void refresh();
    void setStatus(const QString &status);

    QPointer<CoinStaticInfoNotifier> m_catalogue;
    QPointer<CoinCurrentYearNotifier> m_currentYear;
    QString m_text;
    QString m_status;
};
