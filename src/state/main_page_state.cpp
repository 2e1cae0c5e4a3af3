#include "state/main_page_state.h"

#include "core/view_buttons.h"
#include "state/app_state.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

MainPageState::MainPageState(AppState *app) : QObject(app), m_app(app), m_angle(new RealHolder(0, this))
{
    connect(app->currentYearProvider(), &CoinCurrentYearNotifier::changed, this,
            &MainPageState::photoListMessageChanged);
    // A newly selected date starts unturned.
    connect(app->selectedYearProvider(), &IntHolder::valueChanged, m_angle, [angle = m_angle] { angle->setValue(0); });
}

QString MainPageState::photoListMessage() const
{
    const CoinCurrentYearNotifier *current = m_app->currentYearProvider();
    if (current->numCoinsMatchingDRNFilter() == 0)
        return u"No coins match the DRN filter."_s;
    if (current->varietyFilteredList().isEmpty())
        return u"No matching coins."_s;
    return {};
}

void MainPageState::_appBarButtonHandler(const QString &viewName)
{
    IntHolder *side = m_app->selectedViewSideProvider();
    IntHolder *clip = m_app->selectedViewClipProvider();
    const ViewButtons::View next = ViewButtons::apply(
        viewName, {static_cast<ViewSide::Value>(side->value()), static_cast<ViewClip::Value>(clip->value())});
    side->setValue(next.side);
    clip->setValue(next.clip);
}

QString MainPageState::firstDRN(const QString &variety) const
{
    const QStringList drns = m_app->currentYearProvider()->currentYear().yearStaticRef.getDRNs(variety);
    return drns.isEmpty() ? QString() : drns.constFirst();
}

void MainPageState::stepDate(int delta)
{
    const QList<int> years = m_app->coinStaticInfoProvider()->yearList();
    if (years.isEmpty())
        return;
    const qsizetype at = years.indexOf(m_app->selectedYearProvider()->value());
    const qsizetype next = at < 0 ? 0 : std::clamp<qsizetype>(at + delta, 0, years.size() - 1);
    if (next != at)
        m_app->selectedYearProvider()->reset(years.at(next));
}

void MainPageState::turn(double degrees)
{
    double a = std::fmod(m_angle->value() + degrees + 180.0, 360.0);
    if (a < 0)
        a += 360.0;
    m_angle->setValue(a - 180.0);
}
