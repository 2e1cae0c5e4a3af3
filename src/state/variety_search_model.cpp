#include "state/variety_search_model.h"

#include "state/coin_current_year_notifier.h"
#include "state/coin_static_info_notifier.h"

using namespace Qt::StringLiterals;

VarietySearchModel::VarietySearchModel(QObject *parent) : QAbstractListModel(parent)
{ }

int VarietySearchModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_matches.size());
}

QVariant VarietySearchModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const VarietySearch::Match &m = m_matches.at(index.row());
    switch (role) {
    case YearRole:
        return m.year;
    case VarietyRole:
        return m.variety;
    case RarityRole:
        return m.rarity;
    case LabelRole:
    case Qt::DisplayRole:
        return u"%1 %2"_s.arg(m.year).arg(m.variety);
    default:
        return {};
    }
}

QHash<int, QByteArray> VarietySearchModel::roleNames() const
{
    return {{YearRole, "year"}, {VarietyRole, "variety"}, {RarityRole, "rarity"}, {LabelRole, "label"}};
}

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
    if (!m_matches.isEmpty() || m_text.trimmed().isEmpty())
        return {};
    return u"No variety matches '%1'"_s.arg(m_text.trimmed());
}

void VarietySearchModel::refresh()
{
    beginResetModel();
    m_matches = m_catalogue ? VarietySearch::find(m_catalogue->info().data, m_text) : QList<VarietySearch::Match>();
    endResetModel();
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
    const VarietySearch::Match m = m_matches.at(row);
    const QString label = u"%1 %2"_s.arg(m.year).arg(m.variety);

    if (m_currentYear->selectedYear() != m.year) {
        // A newly selected date starts with nothing narrowed.
        m_currentYear->select(m.year);
        setStatus(u"Showing %1"_s.arg(label));
    } else if (!m_currentYear->isDisplayVariety(m.variety)) {
        const CoinCurrentYear &state = m_currentYear->currentYear();
        QStringList cleared;
        if (!state.dismissedVarieties.isEmpty())
            cleared << u"hidden cards"_s;
        if (state.isAnyDRNSelected())
            cleared << u"DRN picks"_s;
        if (!state.userFilters.isEmpty())
            cleared << u"filters"_s;
        m_currentYear->select(m.year);
        setStatus(u"Showing %1: cleared the %2 that hid it"_s.arg(label, cleared.join(u" and "_s)));
    } else {
        setStatus(u"Showing %1"_s.arg(label));
    }
    emit chosen(m.year, m.variety);
    return true;
}
