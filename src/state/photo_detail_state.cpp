/*
 * Holds what the photo detail page shows, with setters that signal only on a real change. Stepping
 * and hiding choose the next variety from the current-year notifier's filtered list; without a
 * notifier the list counts as empty and a step clears the variety.
 */
#include "state/photo_detail_state.h"

#include "state/app_state.h"

using namespace Qt::StringLiterals;

PhotoDetailState::PhotoDetailState(QObject *parent) : QObject(parent)
{ }

CoinCurrentYearNotifier *PhotoDetailState::current() const
{
    if (m_current)
        return m_current;
    AppState *app = AppState::of(this);
    return app ? app->currentYearProvider() : nullptr;
}

void PhotoDetailState::setVariety(const QString &variety)
{
    if (variety == m_variety)
        return;
    m_variety = variety;
    emit varietyChanged();
}

void PhotoDetailState::setSide(int side)
{
    if (side == m_side)
        return;
    m_side = side;
    emit sideChanged();
}

void PhotoDetailState::setAngle(double angle)
{
    if (angle == m_angle)
        return;
    m_angle = angle;
    emit angleChanged();
}

QString PhotoDetailState::dateVarietyText(const QString &variety) const
{
    if (variety.isEmpty())
        return {};
    const CoinCurrentYearNotifier *year = current();
    return QString::number(year ? year->year() : 0) + u' ' + variety;
}

void PhotoDetailState::stepVariety(int direction, int indexRemoved)
{
    const CoinCurrentYearNotifier *year = current();
    const QStringList list = year ? year->varietyFilteredList() : QStringList();
    const qsizetype n = list.size();
    if (indexRemoved != kNoIndex) {
        // After a removal the follower stands at the removed index: hiding 1 of A, B, C leaves A,
        // C and shows C, while hiding 2 wraps to A. An index of -1 clears the variety; kNoIndex is
        // -2, so the two stay apart.
        if (n == 0 || indexRemoved < 0)
            setVariety(QString());
        else
            setVariety(indexRemoved < n ? list.at(indexRemoved) : list.constFirst());
        return;
    }
    const qsizetype p = list.indexOf(m_variety);
    if (p < 0 || m_variety.isEmpty()) {
        setVariety(QString());
        return;
    }
    // Going back adds n - 1, as % on a negative sum would give a negative index: with n = 4 and p
    // = 0, (0 + 3) % 4 is 3, the last.
    const qsizetype step = direction == PhotoDirection::prev ? n - 1 : 1;
    setVariety(list.at((p + step) % n));
}

void PhotoDetailState::hideCoin()
{
    CoinCurrentYearNotifier *year = current();
    // Nothing is shown once every variety is hidden; a hide then changes nothing.
    if (!year || m_variety.isEmpty())
        return;
    // Read before the dismissal, which may take the variety out of the list.
    const int index = year->varietyToIndex(m_variety);
    year->dismissVariety(m_variety);
    stepVariety(PhotoDirection::next, index);
}

void PhotoDetailState::flip()
{
    setSide(m_side == ViewSide::obverse ? ViewSide::reverse : ViewSide::obverse);
}
