#pragma once

#include "core/collection_page.h"
#include "state/collection_models.h"
#include "state/folded_dates.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class CoinStaticInfoNotifier;
class PersistentSettings;
class UserCollectionNotifier;

// The collection page's state, which outlives a visit of the page, and its rules: the opening
// steps, folding, the summary figures, the two settings and the grade change flow.
class CollectionsPageState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by AppState")
    Q_PROPERTY(int tab READ tab NOTIFY tabChanged)
    Q_PROPERTY(bool showFinestKnown READ showFinestKnown NOTIFY showFinestKnownChanged)
    Q_PROPERTY(FoldedDates *foldedDates READ foldedDates CONSTANT)
    Q_PROPERTY(bool isAllCollapsed READ isAllCollapsed NOTIFY isAllCollapsedChanged)
    Q_PROPERTY(bool isCollectionsActive READ isCollectionsActive NOTIFY isCollectionsActiveChanged)
    Q_PROPERTY(bool showGradesOnMainPage READ showGradesOnMainPage NOTIFY showGradesOnMainPageChanged)
    Q_PROPERTY(bool defaultToGridView READ defaultToGridView NOTIFY defaultToGridViewChanged)
    Q_PROPERTY(int listCardWidth READ listCardWidth NOTIFY listCardWidthChanged)
    Q_PROPERTY(int methodCount READ methodCount CONSTANT)
public:
    enum Tab { Summary = 0, List = 1, Grid = 2, Settings = 3 };
    Q_ENUM(Tab)

    CollectionsPageState(PersistentSettings *settings, CoinStaticInfoNotifier *catalogue,
                         UserCollectionNotifier *collection, QObject *parent = nullptr);

    int tab() const { return m_tab; }
    bool showFinestKnown() const { return m_showFinestKnown; }
    FoldedDates *foldedDates() const { return m_folded; }
    bool isAllCollapsed() const { return m_isAllCollapsed; }
    // The main page's grade lines: an absent key counts as on.
    bool isCollectionsActive() const;
    // The Settings tab's switches: an absent key shows off.
    bool showGradesOnMainPage() const;
    bool defaultToGridView() const;
    int listCardWidth() const { return CollectionPage::listCardWidth(m_showFinestKnown); }
    int methodCount() const;

    // Run once per visit, after the page is first built.
    Q_INVOKABLE void openPage();
    Q_INVOKABLE void selectTab(int tab);
    Q_INVOKABLE void toggleExpanded(int position);
    Q_INVOKABLE void collapseAll();
    Q_INVOKABLE void expandAll();
    Q_INVOKABLE void toggleShowFinestKnown();
    Q_INVOKABLE void setShowGradesOnMainPage(bool on);
    Q_INVOKABLE void setDefaultToGridView(bool on);

    // The summary card of one scoring method, made once and kept for the run, so a binding holds
    // the same model throughout; an index outside the methods gives nullptr.
    Q_INVOKABLE CollectionSummaryModel *summaryCard(int methodIndex);

    // The grade change flow: the picker starts at the held grade (4 without one); its answer,
    // 0 for "Clear" and a grade for "Set", goes to the collection. A dismissed picker calls nothing.
    Q_INVOKABLE int initialGradeFor(int year, const QString &variety) const;
    Q_INVOKABLE void applyGradeAnswer(int year, const QString &variety, int answer);

signals:
    void tabChanged();
    void showFinestKnownChanged();
    void isAllCollapsedChanged();
    void isCollectionsActiveChanged();
    void showGradesOnMainPageChanged();
    void defaultToGridViewChanged();
    void listCardWidthChanged();

private:
    struct Shown
    {
        bool isCollectionsActive;
        bool showGradesOnMainPage;
        bool defaultToGridView;
    };
    Shown shown() const;
    // Announces each of the settings whose value differs from what was shown.
    void refresh();
    void setAllCollapsed(bool collapsed);

    PersistentSettings *m_settings;
    CoinStaticInfoNotifier *m_catalogue;
    UserCollectionNotifier *m_collection;
    int m_tab = List;
    bool m_showFinestKnown = false;
    FoldedDates *m_folded;
    bool m_isAllCollapsed = false;
    Shown m_shown;
    QHash<int, CollectionSummaryModel *> m_summaries;
};
