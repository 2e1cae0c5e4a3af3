/*
 * Keeps the page's tab, folding and finest-known choice as its own members, and passes settings
 * and grade answers on to the objects that hold them. A settings switch is only written to
 * PersistentSettings; its changed signal then leads to refresh(), which compares the values with
 * those last shown and emits what differs. Summary models are made on first request and kept in a
 * hash.
 */
#include "state/collections_page_state.h"

#include "core/collection_score.h"
#include "state/coin_static_info_notifier.h"
#include "state/persistent_settings.h"
#include "state/user_collection_notifier.h"

#include <QQmlEngine>

#include <utility>

using namespace Qt::StringLiterals;

namespace {
QString key(const char *name)
{
    return QString::fromLatin1(name);
}
} // namespace

CollectionsPageState::CollectionsPageState(PersistentSettings *settings, CoinStaticInfoNotifier *catalogue,
                                           UserCollectionNotifier *collection, QObject *parent)
    : QObject(parent), m_settings(settings), m_catalogue(catalogue), m_collection(collection),
      m_folded(new FoldedDates(this))
{
    // Shown has no default values, so this reading gives refresh() something valid to compare
    // with.
    m_shown = shown();
    connect(m_settings, &PersistentSettings::changed, this, &CollectionsPageState::refresh);
}

CollectionsPageState::Shown CollectionsPageState::shown() const
{
    return {isCollectionsActive(), showGradesOnMainPage(), defaultToGridView()};
}

// Two properties read the same key with different defaults. With the key absent,
// isCollectionsActive is true and showGradesOnMainPage false, so storing true announces only the
// second and storing false only the first.
void CollectionsPageState::refresh()
{
    const Shown now = shown();
    const Shown before = std::exchange(m_shown, now);
    if (now.isCollectionsActive != before.isCollectionsActive)
        emit isCollectionsActiveChanged();
    if (now.showGradesOnMainPage != before.showGradesOnMainPage)
        emit showGradesOnMainPageChanged();
    if (now.defaultToGridView != before.defaultToGridView)
        emit defaultToGridViewChanged();
}

bool CollectionsPageState::isCollectionsActive() const
{
    return !m_settings->isOpen() || m_settings->readBool(key(PersistentSettings::kIsCollectionsActive), true);
}

bool CollectionsPageState::showGradesOnMainPage() const
{
    return m_settings->isOpen() && m_settings->getPersistentBoolCm(key(PersistentSettings::kIsCollectionsActive));
}

bool CollectionsPageState::defaultToGridView() const
{
    return m_settings->isOpen() && m_settings->getPersistentBoolCm(key(PersistentSettings::kIsDefaultGridView));
}

int CollectionsPageState::methodCount() const
{
    return int(collectionScoreMethodList().size());
}

void CollectionsPageState::openPage()
{
    // With the setting off, the tab of the last visit stays; the folding is cleared either way.
    if (defaultToGridView())
        selectTab(Grid);
    m_folded->setMap({});
    setAllCollapsed(false);
}

void CollectionsPageState::selectTab(int tab)
{
    if (tab < Summary || tab > Settings || tab == m_tab)
        return;
    m_tab = tab;
    emit tabChanged();
}

// Leaves isAllCollapsed as it was, so after collapseAll() it stays true even when single years are
// opened again.
void CollectionsPageState::toggleExpanded(int position)
{
    m_folded->setMap(CollectionPage::toggled(m_folded->map(), position));
}

void CollectionsPageState::collapseAll()
{
    setAllCollapsed(true);
    // The map is sized by the year list of this moment and is not rebuilt here when the catalogue
    // changes.
    m_folded->setMap(CollectionPage::allCollapsed(int(m_catalogue->yearList().size())));
}

void CollectionsPageState::expandAll()
{
    setAllCollapsed(false);
    m_folded->setMap({});
}

void CollectionsPageState::setAllCollapsed(bool collapsed)
{
    if (collapsed == m_isAllCollapsed)
        return;
    m_isAllCollapsed = collapsed;
    emit isAllCollapsedChanged();
}

void CollectionsPageState::toggleShowFinestKnown()
{
    m_showFinestKnown = !m_showFinestKnown;
    emit showFinestKnownChanged();
    // The width is computed from the flag, so its bindings need a signal of their own.
    emit listCardWidthChanged();
}

void CollectionsPageState::setShowGradesOnMainPage(bool on)
{
    m_settings->setPersistentCm(key(PersistentSettings::kIsCollectionsActive), on);
}

void CollectionsPageState::setDefaultToGridView(bool on)
{
    m_settings->setPersistentCm(key(PersistentSettings::kIsDefaultGridView), on);
}

CollectionSummaryModel *CollectionsPageState::summaryCard(int methodIndex)
{
    if (methodIndex < 0 || methodIndex >= methodCount())
        return nullptr;
    // A reference into the hash: a missing index gets a null entry, and the assignment below fills
    // it in place.
    CollectionSummaryModel *&model = m_summaries[methodIndex];
    if (!model) {
        model = new CollectionSummaryModel(methodIndex, m_catalogue, m_collection, this);
        // Keeps the QML engine from ever deleting a model that the hash still points to.
        QQmlEngine::setObjectOwnership(model, QQmlEngine::CppOwnership);
    }
    return model;
}

int CollectionsPageState::initialGradeFor(int year, const QString &variety) const
{
    return CollectionPage::initialPickerGrade(m_collection->collection().getGrade(year, variety));
}

// Changes nothing in this object; the summary cards follow through the collection's gradesChanged
// signal.
void CollectionsPageState::applyGradeAnswer(int year, const QString &variety, int answer)
{
    UserCollectionNotifier *collection = m_collection;
    if (answer == 0)
        collection->removeGrade(year, variety);
    else
        collection->addGrade(year, variety, answer);
}
