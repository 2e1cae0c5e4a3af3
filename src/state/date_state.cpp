/*
 * Holds the catalogue data and the working state of the selected year, and signals changes to
 * both. The two classes share an IntHolder with the selected year: loading documents resets it,
 * and its valueChanged makes the current-year object rebuild from the catalogue. The other methods
 * of that object forward to m_state and then emit changed, so watchers read the state after it has
 * moved.
 */
#include "state/date_state.h"

#include "core/url_policy.h"
#include "state/holders.h"

using namespace Qt::StringLiterals;

// ---------------------------------------------------------------------------------------------
// CoinStaticInfoNotifier

CoinStaticInfoNotifier::CoinStaticInfoNotifier(IntHolder *selectedYearProvider, QObject *parent)
    : QObject(parent), m_selectedYear(selectedYearProvider)
{
}

void CoinStaticInfoNotifier::setGeneralSettings(const Document &document)
{
    CoinStaticSettings next;
    next.urlBase = UrlPolicy::urlBaseOrDefault(document.fields.value(u"urlBase"_s), m_allowLocalUrlBase);
    const QVariant splash = document.fields.value(u"splashFile"_s);
    // A value of any type other than string counts as absent instead of being converted, so a
    // number does not become a file name.
    next.splashFile = splash.metaType().id() == QMetaType::QString ? splash.toString() : QString();

    const bool differs = next.urlBase != m_info.settings.urlBase || next.splashFile != m_info.settings.splashFile;
    m_info.settings = next;
    if (differs)
        emit settingsChanged();
}

bool CoinStaticInfoNotifier::setCoinData(const DocumentList &documents)
{
    const int taken = m_info.data.addDocuments(documents);
    if (taken > 0)
        emit yearListChanged();
    // Tests all years held, not just this batch: a call that adds nothing still returns true if
    // earlier years exist. It also guards firstKey(), which needs a non-empty map.
    if (m_info.data.years.isEmpty())
        return false;
    // reset() notifies even if the first year was already selected, so the working state is
    // rebuilt on the new data. setValue() would stay silent then.
    if (m_selectedYear)
        m_selectedYear->reset(m_info.data.years.firstKey());
    return true;
}

void CoinStaticInfoNotifier::replaceData(const CoinStaticData &data)
{
    // The selected year is left alone here; dataChanged is what makes the current-year object
    // rebuild.
    m_info.data = data;
    emit yearListChanged();
    emit dataChanged();
}

// ---------------------------------------------------------------------------------------------
// CoinCurrentYearNotifier

CoinCurrentYearNotifier::CoinCurrentYearNotifier(CoinStaticInfoNotifier *staticInfo,
                                                 IntHolder *selectedYearProvider, QObject *parent)
    : QObject(parent), m_staticInfo(staticInfo), m_selectedYear(selectedYearProvider)
{
    if (m_selectedYear)
        connect(m_selectedYear, &IntHolder::valueChanged, this, &CoinCurrentYearNotifier::rebuild);
    if (m_staticInfo)
        connect(m_staticInfo, &CoinStaticInfoNotifier::dataChanged, this, &CoinCurrentYearNotifier::rebuild);
    // Assigned directly rather than through rebuild(), as nothing can be connected to changed
    // during construction.
    m_state = freshState();
}

CoinCurrentYear CoinCurrentYearNotifier::freshState() const
{
    const int selected = m_selectedYear ? m_selectedYear->value() : 0;
    return CoinCurrentYear(m_staticInfo ? m_staticInfo->info().data.staticYear(selected) : CoinStaticYear());
}

QStringList CoinCurrentYearNotifier::filterItemKeys() const
{
    const CoinFilter &filter = m_state.yearStaticRef.coinFilter;
    QStringList keys;
    // Walks order so the keys come out in display order, and skips those without an entry in
    // filterNames.
    for (const QString &key : filter.order)
        if (filter.filterNames.contains(key))
            keys << key;
    return keys;
}

void CoinCurrentYearNotifier::rebuild()
{
    m_state = freshState();
    emit changed();
}

void CoinCurrentYearNotifier::selectDRN(int column, int value, bool isSelected)
{
    // Emits only when the state reports a change, unlike the methods below, which always emit.
    if (m_state.selectDRN(column, value, isSelected))
        emit changed();
}

void CoinCurrentYearNotifier::clearAllDRN()
{
    m_state.clearAllDRN();
    emit changed();
}

void CoinCurrentYearNotifier::setDRNCount(int count)
{
    m_state.setDRNCount(count);
    emit changed();
}

void CoinCurrentYearNotifier::dismissVariety(const QString &variety)
{
    m_state.dismissVariety(variety);
    emit changed();
}

void CoinCurrentYearNotifier::toggleUserFilter(const QString &key)
{
    m_state.toggleUserFilter(key);
    emit changed();
}

void CoinCurrentYearNotifier::clearUserFilters()
{
    m_state.clearUserFilters();
    emit changed();
}
