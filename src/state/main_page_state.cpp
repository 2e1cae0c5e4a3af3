/*
 * Holds the main page's view, notes and angle state and turns button and key presses into changes
 * of it. Each setter returns early when nothing changes, so a change signal means a real change.
 * The photo list message is derived from the current-year notifier and cached, and stepping the
 * date goes out through that same notifier, whose selected signal then resets the angle.
 */
#include "state/main_page_state.h"

#include "core/view_buttons.h"
#include "state/coin_current_year_notifier.h"
#include "state/coin_static_info_notifier.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

MainPageState::MainPageState(CoinStaticInfoNotifier *catalogue, CoinCurrentYearNotifier *current,
                             UserCollectionNotifier *collection, QObject *parent)
    : QObject(parent), m_catalogue(catalogue), m_current(current),
      m_varieties(new VarietyListModel(current, collection, this)), m_photoListMessage(currentPhotoListMessage())
{
    // Either signal can change the message, and refreshPhotoListMessage compares texts, so two
    // signals with the same outcome notify the page once.
    connect(current, &CoinCurrentYearNotifier::numCoinsMatchingDRNFilterChanged, this,
            &MainPageState::refreshPhotoListMessage);
    connect(current, &CoinCurrentYearNotifier::varietyFilteredListChanged, this,
            &MainPageState::refreshPhotoListMessage);
    // A newly selected date starts unturned.
    connect(current, &CoinCurrentYearNotifier::selected, this, [this] { setAngle(0); });
}

void MainPageState::refreshPhotoListMessage()
{
    QString next = currentPhotoListMessage();
    if (next == m_photoListMessage)
        return;
    m_photoListMessage = std::move(next);
    emit photoListMessageChanged();
}

QString MainPageState::currentPhotoListMessage() const
{
    // Tested first, so an empty list caused by the DRN filter names that filter as the reason.
    if (m_current->numCoinsMatchingDRNFilter() == 0)
        return u"No coins match the DRN filter."_s;
    if (m_current->varietyFilteredList().isEmpty())
        return u"No matching coins."_s;
    return {};
}

void MainPageState::setView(ViewSide::Value side, ViewClip::Value clip)
{
    const ViewButtons::View next{side, clip};
    if (next == m_view)
        return;
    m_view = next;
    emit viewChanged();
}

void MainPageState::setShowInfo(bool show)
{
    if (show == m_showInfo)
        return;
    m_showInfo = show;
    emit showInfoChanged();
}

void MainPageState::setAngle(double angle)
{
    if (angle == m_angle)
        return;
    m_angle = angle;
    emit angleChanged();
}

void MainPageState::pressViewButton(int button)
{
    if (button < ViewButtons::Single || button > ViewButtons::Lower)
        return;
    const ViewButtons::View next = ViewButtons::apply(ViewButtons::Button(button), m_view);
    setView(next.side, next.clip);
}

void MainPageState::stepDate(int delta)
{
    const QList<int> years = m_catalogue->yearList();
    if (years.isEmpty())
        return;
    const qsizetype at = years.indexOf(m_current->selectedYear());
    // A selected year missing from the list gives -1 and goes to the first date. With five dates,
    // index 4 plus 1 clamps back to 4 and selects nothing.
    const qsizetype next = at < 0 ? 0 : std::clamp<qsizetype>(at + delta, 0, years.size() - 1);
    if (next != at)
        m_current->select(years.at(next));
}

void MainPageState::turn(double degrees)
{
    // Shifts by 180 so the wrap happens at the range's ends: 170 + 20 gives 370, then 10, then
    // -170. fmod keeps the sign, so -170 - 20 gives -10, which is lifted to 350 and ends as 170.
    double a = std::fmod(m_angle + degrees + 180.0, 360.0);
    if (a < 0)
        a += 360.0;
    setAngle(a - 180.0);
}
