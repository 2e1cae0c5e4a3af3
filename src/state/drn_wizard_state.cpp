/*
 * Turns the current year's DRN state into what one wizard page shows: a column, its description
 * and its cells. Taps and count switches go to the current-year object, whose changed signal leads
 * back to refresh(). There the new values are compared with the last shown ones, and only
 * differing properties are announced. The one value changed directly here is the column.
 */
#include "state/drn_wizard_state.h"

#include "core/drn_wizard.h"
#include "state/coin_current_year_notifier.h"

#include <QUrl>

#include <utility>

using namespace Qt::StringLiterals;

DRNWizardState::DRNWizardState(QObject *parent) : QObject(parent)
{ }

void DRNWizardState::setCurrentYear(CoinCurrentYearNotifier *currentYear)
{
    if (currentYear == m_currentYear)
        return;
    if (m_currentYear)
        disconnect(m_currentYear, nullptr, this, nullptr);
    m_currentYear = currentYear;
    if (m_currentYear)
        connect(m_currentYear, &CoinCurrentYearNotifier::changed, this, &DRNWizardState::refresh);
    emit currentYearChanged();
    refresh();
}

int DRNWizardState::drnCount() const
{
    return m_currentYear ? m_currentYear->drnCount() : 0;
}

void DRNWizardState::refresh()
{
    // After a switch from six columns to four the shown measurement may be gone.
    if (m_column >= drnCount())
        m_column = 0;
    // Must follow the column correction above, since description() and cells() both read m_column.
    Shown now{m_column, description(), cells()};
    // The new snapshot is stored before any signal goes out, so a handler that triggers another
    // refresh() compares against current values.
    const Shown before = std::exchange(m_shown, now);
    if (now.column != before.column)
        emit currentColumnChanged();
    if (now.description != before.description)
        emit descriptionChanged();
    if (now.cells != before.cells)
        emit cellsChanged();
}

void DRNWizardState::setCurrentColumn(int column)
{
    // Without a current year drnCount() is 0, so every column is refused.
    if (column == m_column || column < 0 || column >= drnCount())
        return;
    m_column = column;
    refresh();
}

QString DRNWizardState::description() const
{
    return m_currentYear ? DRNWizard::getDescription(m_column, drnCount(), m_currentYear->year()) : QString();
}

QVariantList DRNWizardState::cells() const
{
    QVariantList out;
    if (!m_currentYear)
        return out;
    const CoinCurrentYearNotifier &cy = *m_currentYear;
    const int count = cy.getNumDRNsInColumn(m_column);
    for (int k = 0; k < count; ++k) {
        const int value = cy.getOrdinalToDRN(m_column, k);
        const bool valid = cy.isValidDRN(m_column, value);
        const QString image = DRNWizard::drnImageName(m_column, drnCount(), cy.year(), value);
        // An invalid value still gets a map, disabled, unselected and without an image. Dropping
        // it would shift later cells, and tapCell() relies on a cell's index being its ordinal.
        out << QVariantMap{
            {u"value"_s, value},
            {u"valid"_s, valid},
            {u"enabled"_s, valid && cy.isDRNFieldEnabled(m_column, value)},
            {u"selected"_s, valid && cy.isDRNSelected(m_column, value)},
            {u"image"_s, valid ? u"qrc:/"_s + image : QString()},
        };
    }
    return out;
}

void DRNWizardState::tapCell(int ordinal)
{
    if (!m_currentYear || ordinal < 0 || ordinal >= m_currentYear->getNumDRNsInColumn(m_column))
        return;
    const int value = m_currentYear->getOrdinalToDRN(m_column, ordinal);
    // Applies the same two conditions as the cell's enabled entry, so a tap on a dimmed cell has
    // no effect.
    if (!m_currentYear->isValidDRN(m_column, value) || !m_currentYear->isDRNFieldEnabled(m_column, value))
        return;
    m_currentYear->selectDRN(m_column, value, !m_currentYear->isDRNSelected(m_column, value));
}

void DRNWizardState::toggleDRNCount()
{
    // A count of 6 becomes 4 and any other becomes 6. If column 5 was shown, the refresh after the
    // switch to 4 moves it back to 0.
    if (m_currentYear)
        m_currentYear->setDRNCount(drnCount() == 6 ? 4 : 6);
}

int DRNWizardState::gridColumnCount(qreal width)
{
    return DRNWizard::gridColumnCount(width);
}
