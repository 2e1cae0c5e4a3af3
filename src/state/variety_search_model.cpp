/*
 * Fills the find field's suggestions from the catalogue and acts on the one chosen. A new text, a
 * new catalogue or a change inside the catalogue leads to refresh(), which searches again and
 * replaces the rows. choose() then selects the match's date where needed, words the status and
 * emits chosen().
 */
#include "state/variety_search_model.h"

#include "state/coin_current_year_notifier.h"
#include "state/coin_static_info_notifier.h"

using namespace Qt::StringLiterals;

namespace {

QString label(const VarietySearch::Match &match)
{
    // Year 1796 and variety "X-1" give "1796 X-1". The year goes in first because digits cannot
    // form a place marker; a "%" in the variety is inserted last and stays as it is.
    return u"%1 %2"_s.arg(match.year).arg(match.variety);
}

} // namespace

VarietySearchModel::VarietySearchModel(QObject *parent)
    : RowListModel({field(YearRole, "year", &VarietySearch::Match::year),
                    field(VarietyRole, "variety", &VarietySearch::Match::variety),
                    field(RarityRole, "rarity", &VarietySearch::Match::rarity), field(LabelRole, "label", label)},
                   parent, LabelRole)
{ }

void VarietySearchModel::setCatalogue(CoinStaticInfoNotifier *catalogue)
{
    if (m_catalogue == catalogue)
        return;
    if (m_catalogue)
        disconnect(m_catalogue, nullptr, this, nullptr);
    m_catalogue = catalogue;
    // Suggestions follow a catalogue that loads or is replaced while the field is open.
    if (m_catalogue) {
        connect(m_catalogue, &CoinStaticInfoNotifier::yearListChanged, this, &VarietySearchModel::refresh);
        connect(m_catalogue, &CoinStaticInfoNotifier::dataChanged, this, &VarietySearchModel::refresh);
    }
    emit catalogueChanged();
    refresh();
}

void VarietySearchModel::setText(const QString &text)
{
    if (m_text == text)
        return;
    m_text = text;
    emit textChanged();
    refresh();
}

QString VarietySearchModel::message() const
{
    if (!rows().isEmpty() || m_text.trimmed().isEmpty())
        return {};
    return u"No variety matches '%1'"_s.arg(m_text.trimmed());
}

void VarietySearchModel::refresh()
{
    resetRows(m_catalogue ? VarietySearch::find(m_catalogue->info().data, m_text) : QList<VarietySearch::Match>());
    // Sent even when the rows come out the same, because message() also depends on the text, which
    // may have changed.
    emit suggestionsChanged();
}

void VarietySearchModel::setStatus(const QString &status)
{
    if (m_status == status)
        return;
    m_status = status;
    emit statusChanged();
}

bool VarietySearchModel::choose(int row)
{
    if (row < 0 || row >= count() || !m_currentYear)
        return false;
    // Copied, not referenced: handlers of the signals sent below may change the text, and
    // refresh() would then replace the rows.
    const VarietySearch::Match m = rows().at(row);
    const QString shown = label(m);

    if (m_currentYear->selectedYear() != m.year) {
        // A newly selected date starts with nothing narrowed.
        m_currentYear->select(m.year);
        setStatus(u"Showing %1"_s.arg(shown));
    } else if (!m_currentYear->isDisplayVariety(m.variety)) {
        const CoinCurrentYear &state = m_currentYear->currentYear();
        // Collected before select() runs, while the narrowing is still there to read. With
        // dismissed cards and user filters set, the status ends "cleared the hidden cards and
        // filters that hid it".
        QStringList cleared;
        if (!state.dismissedVarieties.isEmpty())
            cleared << u"hidden cards"_s;
        if (state.isAnyDRNSelected())
            cleared << u"DRN picks"_s;
        if (!state.userFilters.isEmpty())
            cleared << u"filters"_s;
        m_currentYear->select(m.year);
        setStatus(u"Showing %1: cleared the %2 that hid it"_s.arg(shown, cleared.join(u" and "_s)));
    } else {
        setStatus(u"Showing %1"_s.arg(shown));
    }
    // Sent last, so its handlers find the date selected and the status already set.
    emit chosen(m.year, m.variety);
    return true;
}
