#include "state/main_page_state.h"

#include "core/view_buttons.h"
#include "state/app_state.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

MainPageState::MainPageState(AppState *app)
    : QObject(app), m_app(app), m_angle(new RealHolder(0, this)),
      m_varieties(new VarietyListModel(
          app->currentYearProvider(), [app] { return app->userCollectionProvider(); }, this)),
      m_photoListMessage(currentPhotoListMessage())
{
    CoinCurrentYearNotifier *current = app->currentYearProvider();
    connect(current, &CoinCurrentYearNotifier::numCoinsMatchingDRNFilterChanged, this,
            &MainPageState::refreshPhotoListMessage);
    connect(current, &CoinCurrentYearNotifier::varietyFilteredListChanged, this,
            &MainPageState::refreshPhotoListMessage);
    // A newly selected date starts unturned.
    connect(app->selectedYearProvider(), &IntHolder::valueChanged, m_angle, [angle = m_angle] { angle->setValue(0); });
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
