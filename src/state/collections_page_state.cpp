#include "state/collections_page_state.h"

#include "core/collection_score.h"
#include "core/grade_map.h"
#include "state/app_state.h"

using namespace Qt::StringLiterals;

namespace {
QString key(const char *name) { return QString::fromLatin1(name); }
} // namespace

CollectionsPageState::CollectionsPageState(AppState *app)
    : QObject(app),
      m_app(app),
      m_page(new IntHolder(List, this)),
      m_showFinestKnown(new BoolHolder(false, this)),
      m_isExpanded(new ExpansionHolder(this))
{
    connect(app->persistentProvider(), &StringHolder::valueChanged, this, &CollectionsPageState::settingsChanged);
    connect(m_showFinestKnown, &BoolHolder::valueChanged, this, &CollectionsPageState::listCardWidthChanged);
    connect(app->themeProvider(), &ThemeNotifier::themeChanged, this, &CollectionsPageState::colorsChanged);
    connect(app->userCollectionProvider(), &UserCollectionNotifier::gradesChanged, this, &CollectionsPageState::bumpRevision);
    connect(app->coinStaticInfoProvider(), &CoinStaticInfoNotifier::yearListChanged, this,
            &CollectionsPageState::bumpRevision);
    connect(app->coinStaticInfoProvider(), &CoinStaticInfoNotifier::dataChanged, this,
            &CollectionsPageState::bumpRevision);
}

void CollectionsPageState::bumpRevision()
{
    ++m_revision;
    emit revisionChanged();
}

bool CollectionsPageState::isCollectionsActive() const
{
    PersistentSettings *settings = m_app->settings();
    return !settings->isOpen() || settings->readBool(key(PersistentSettings::kIsCollectionsActive), true);
}

bool CollectionsPageState::showGradesOnMainPage() const
{
    PersistentSettings *settings = m_app->settings();
    return settings->isOpen() && settings->getPersistentBoolCm(key(PersistentSettings::kIsCollectionsActive));
}

bool CollectionsPageState::defaultToGridView() const
{
    PersistentSettings *settings = m_app->settings();
    return settings->isOpen() && settings->getPersistentBoolCm(key(PersistentSettings::kIsDefaultGridView));
}

QColor CollectionsPageState::cardColor() const
{
    return m_app->themeProvider()->cardFgColor();
}

QColor CollectionsPageState::dividerColor() const
{
    return m_app->themeProvider()->cardBkgColor();
}

int CollectionsPageState::methodCount() const { return int(collectionScoreMethodList().size()); }

void CollectionsPageState::openPage()
{
    if (defaultToGridView())
        m_page->setValue(Grid);
    m_isExpanded->setValue({});
    setAllCollapsed(false);
}

void CollectionsPageState::selectTab(int tab)
{
    if (tab >= Summary && tab <= Settings)
        m_page->setValue(tab);
}

void CollectionsPageState::toggleExpanded(int position)
{
    m_isExpanded->setValue(CollectionPage::toggled(m_isExpanded->value(), position));
}

void CollectionsPageState::collapseAll()
{
    setAllCollapsed(true);
    m_isExpanded->setValue(CollectionPage::allCollapsed(int(m_app->coinStaticInfoProvider()->yearList().size())));
}

void CollectionsPageState::expandAll()
{
    setAllCollapsed(false);
    m_isExpanded->setValue({});
}

void CollectionsPageState::setAllCollapsed(bool collapsed)
{
    if (collapsed == m_isAllCollapsed)
        return;
    m_isAllCollapsed = collapsed;
    emit isAllCollapsedChanged();
}

void CollectionsPageState::toggleShowFinestKnown() { m_showFinestKnown->setValue(!m_showFinestKnown->value()); }

void CollectionsPageState::setShowGradesOnMainPage(bool on)
{
    m_app->settings()->setPersistentCm(key(PersistentSettings::kIsCollectionsActive), on);
}

void CollectionsPageState::setDefaultToGridView(bool on)
{
    m_app->settings()->setPersistentCm(key(PersistentSettings::kIsDefaultGridView), on);
}

QVariantMap CollectionsPageState::summaryCard(int methodIndex) const
{
    const QList<CollectionScore *> &methods = collectionScoreMethodList();
    if (methodIndex < 0 || methodIndex >= methods.size())
        return {};
    CollectionScore &method = *methods.at(methodIndex);
    bool ok = true;
    QVariantList lines;
    for (const CollectionPage::SummaryLine &line :
         CollectionPage::summaryLines(m_app->userCollectionProvider()->collection(), method, &ok))
        lines.append(QVariantMap{{u"label"_s, line.label}, {u"value"_s, line.value}});
    return {{u"label"_s, method.label()}, {u"ok"_s, ok}, {u"lines"_s, lines}};
}

QStringList CollectionsPageState::varietyList(int year) const
{
    const CoinStaticYear *entry = m_app->coinStaticInfoProvider()->info().data.years.find(year);
    return entry ? entry->varietyList : QStringList();
}

bool CollectionsPageState::hasGrade(int year, const QString &variety) const
{
    return m_app->userCollectionProvider()->collection().getGrade(year, variety).has_value();
}

QString CollectionsPageState::gradeNumberText(int year, const QString &variety) const
{
    return CollectionPage::gradeNumberText(m_app->userCollectionProvider()->collection().getGrade(year, variety));
}

QString CollectionsPageState::gradeLabel(int year, const QString &variety) const
{
    const std::optional<qint64> grade = m_app->userCollectionProvider()->collection().getGrade(year, variety);
    return grade ? GradeMap::gradeToString(*grade) : QString();
}

QString CollectionsPageState::finestKnownText(int year, const QString &variety) const
{
    const CoinStaticYear *entry = m_app->coinStaticInfoProvider()->info().data.years.find(year);
    return CollectionPage::finestKnownText(entry ? entry->record(variety) : VarietyRecord());
}

int CollectionsPageState::initialGradeFor(int year, const QString &variety) const
{
    return CollectionPage::initialPickerGrade(m_app->userCollectionProvider()->collection().getGrade(year, variety));
}

void CollectionsPageState::applyGradeAnswer(int year, const QString &variety, int answer)
{
    UserCollectionNotifier *collection = m_app->userCollectionProvider();
    if (answer == 0)
        collection->removeGrade(year, variety);
    else
        collection->addGrade(year, variety, answer);
}
