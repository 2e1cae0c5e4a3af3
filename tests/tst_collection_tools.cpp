/*
 * Runs the collection page inside one application that all the tests share, with real mouse and
 * key events where the interface itself is under test. The file tools are called by name on the
 * collectionFileState object, and their outcome is read back from its properties, from the preview
 * dialog and from the grades in the user collection provider. The fixed catalogue and the three
 * grades set before each test determine the counts expected in messages and chart bars. Tests open
 * the tab they need and close the dialogs they opened, since the page stays open from one test to
 * the next.
 */
#include "core/collection_csv.h"
#include "state/theme_notifier.h"
#include "support/app_harness.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQuickItem>
#include <QScopeGuard>
#include <QTest>

#include <functional>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace Qt::StringLiterals;

namespace {
// Gives each variety the same rarity and finest grade, which is why the exported rows checked
// later end in "R2,62".
Document yearDoc(int year, const QStringList &names)
{
    QVariantMap varieties;
    for (const QString &name : names)
        varieties.insert(name,
                         QVariantMap{{u"obv"_s, u"obv01.jpg"_s},
                                     {u"rev"_s, u"rev01.jpg"_s},
                                     {u"rarity"_s, u"R2"_s},
                                     {u"finest"_s, qint64(62)}});
    return Document{QString::number(year), {{u"varieties"_s, varieties}}};
}
} // namespace

// The collection page's file tools and completeness chart, driven through the real frame: export
// from the Settings tab, an edited file previewed and applied, a broken one refused, and the
// Summary tab's chart following the grades.
class TestCollectionTools : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void exportEditPreviewApply();
    void aFileWithProblemsCannotBeApplied();
    void hostileFiles();
    void previewInTheDarkWithALongName();
    void fileDialogsSaveAndStartWhereTheLastExportWent();
    void chartFollowsTheGradesAndOpensARange();

private:
    // Looked up afresh on each call, so it follows the navigator; it is null when the current page
    // is not a QQuickItem.
    QQuickItem *page() const { return qobject_cast<QQuickItem *>(m_app->currentPage()); }
    QQuickItem *inPage(const QString &name) const { return AppHarness::findIn(page(), name); }
    void click(QQuickItem *item);
    void openTab(const QString &label);
    // Not kept in a member, because the object may not be there until the Settings tab is open;
    // tests wait for it with QTRY_VERIFY.
    QObject *fileState() const { return m_app->findObject(u"collectionFileState"_s); }
    QObject *previewDialog() const { return m_app->findObject(u"importPreviewDialog"_s); }
    QString url(const QString &name) const { return QUrl::fromLocalFile(m_app->dir() + u'/' + name).toString(); }

    // Created once in initTestCase and shared, so a changed theme or an open dialog would carry
    // over into the next test.
    std::unique_ptr<AppHarness> m_app;
};

void TestCollectionTools::initTestCase()
{
    prepareTestEnvironment();
    m_app = std::make_unique<AppHarness>();
    m_app->open();
    // One date for each of the early, middle and late ranges, with 3, 2 and 1 varieties. The chart
    // test relies on these counts, and the import tests on S-64 and 1799 being absent.
    QVERIFY(m_app->loadCatalogue({yearDoc(1794, {u"S-45/S-46"_s, u"S-63"_s, u"NC-3"_s}),
                                  yearDoc(1817, {u"N1"_s, u"N2"_s}), yearDoc(1843, {u"N10"_s})}));
    QVERIFY(m_app->loadFrame());
    // Tall enough that the chart below the score cards needs no scrolling to be clicked.
    m_app->window()->resize(1100, 1600);
    m_app->state().navigatorKey()->replaceNamed(u"/home"_s);
    QTRY_COMPARE(m_app->state().navigatorKey()->routes(), QStringList{u"/home"_s});
    m_app->state().navigatorKey()->pushNamed(u"collections"_s);
    QTRY_COMPARE(page()->objectName(), u"collectionsPage"_s);
    auto *stack = m_app->find<QQuickItem>(u"navigator"_s);
    // Waits until the page change is over, because click() aims at the place an item has at that
    // moment.
    QTRY_VERIFY(!stack->property("busy").toBool());
}

// Runs before each test and clears whatever the previous one left, such as the 1817 N2 grade that
// exportEditPreviewApply imports, then sets the same three grades. Just the grades are reset, not
// the tab or the theme.
void TestCollectionTools::init()
{
    UserCollectionNotifier *c = m_app->state().userCollectionProvider();
    for (int year : c->years())
        for (const QString &variety : c->gradedVarieties(year))
            c->removeGrade(year, variety);
    c->addGrade(1794, u"S-63"_s, 45);
    c->addGrade(1794, u"S-45/S-46"_s, 20);
    c->addGrade(1843, u"N10"_s, 12);
}

// Sends a press and release to the window at the centre of the item, in scene coordinates, so the
// event takes the same way as a user's click. The item has to lie within the window and not be
// covered there.
void TestCollectionTools::click(QQuickItem *item)
{
    QVERIFY(item);
    QTRY_VERIFY(item->isVisible());
    const QPoint at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    QTest::mouseClick(m_app->window(), Qt::LeftButton, {}, at);
}

void TestCollectionTools::openTab(const QString &label)
{
    click(inPage(u"tab_"_s + label));
}

void TestCollectionTools::exportEditPreviewApply()
{
    openTab(u"Settings"_s);
    QTRY_VERIFY(fileState());
    // Starts as the opposite of the expected result, so a call that never reaches the method
    // cannot pass the check. The tests that expect a refusal start with true for the same reason.
    bool ok = false;
    // The method is called by name through the meta-object, so the argument and return types given
    // here must match its declaration.
    QMetaObject::invokeMethod(fileState(), "exportTo", Q_RETURN_ARG(bool, ok), Q_ARG(QUrl, QUrl(url(u"mine.csv"_s))));
    QVERIFY(ok);
    auto *message = m_app->find<QQuickItem>(u"collectionFileMessage"_s);
    QTRY_VERIFY(message->property("text").toString().startsWith(u"Exported 3 grades to "_s));

    QFile file(m_app->dir() + u"/mine.csv"_s);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    file.close();
    // Rows hold date, variety, grade, grade label, rarity and finest, and end in CR LF.
    QVERIFY(bytes.contains("1794,S-63,45,XF45,R2,62\r\n"));
    // Changes the number and its label together, so that the two columns still agree.
    bytes.replace("1794,S-63,45,XF45", "1794,S-63,58,AU58");
    // Leaves the last three columns blank: the label, rarity and finest grade are not needed to
    // import a row.
    bytes.append("1817,N2,4,,,\r\n");
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();

    QMetaObject::invokeMethod(fileState(), "preview", Q_RETURN_ARG(bool, ok), Q_ARG(QUrl, QUrl(url(u"mine.csv"_s))));
    QVERIFY(ok);
    QTRY_VERIFY(previewDialog() && previewDialog()->property("opened").toBool());
    auto *content = previewDialog()->property("contentItem").value<QQuickItem *>();
    // N2 is added and S-63 changed; S-45/S-46 and N10 are the 2 unchanged.
    QCOMPARE(AppHarness::findIn(content, u"importSummary"_s)->property("text").toString(),
             u"1 added, 1 changed, 0 cleared, 2 unchanged"_s);
    QCOMPARE(fileState()->property("changes").toStringList(),
             (QStringList{u"Change 1794 S-63 XF45 to AU58"_s, u"Add 1817 N2 G4"_s}));
    // Nothing is applied by the preview itself.
    UserCollectionNotifier *c = m_app->state().userCollectionProvider();
    QCOMPARE(c->getGrade(1794, u"S-63"_s), 45);

    click(AppHarness::findIn(content, u"importApplyButton"_s));
    // Waits for the dialog to go before reading the grades, which must now hold the file's values,
    // with N10 untouched at 12.
    QTRY_VERIFY(!previewDialog()->property("visible").toBool());
    QCOMPARE(c->getGrade(1794, u"S-63"_s), 58);
    QCOMPARE(c->getGrade(1817, u"N2"_s), 4);
    QCOMPARE(c->getGrade(1843, u"N10"_s), 12);
    QTRY_COMPARE(message->property("text").toString(), u"Imported: 1 added, 1 changed, 0 cleared, 2 unchanged"_s);

    // The same file again changes nothing and offers nothing to apply.
    QMetaObject::invokeMethod(fileState(), "preview", Q_RETURN_ARG(bool, ok), Q_ARG(QUrl, QUrl(url(u"mine.csv"_s))));
    QTRY_VERIFY(previewDialog()->property("opened").toBool());
    // The grades now equal the file, so there are no changes left; both the state and the button
    // have to say so.
    QVERIFY(!fileState()->property("canApply").toBool());
    QVERIFY(!AppHarness::findIn(content, u"importApplyButton"_s)->isEnabled());
    QTest::keyClick(m_app->window(), Qt::Key_Escape);
    QTRY_VERIFY(!previewDialog()->property("visible").toBool());
    // Escape must close the dialog alone; if the key also reached the page behind it, the route
    // would have gone back.
    QCOMPARE(m_app->state().navigatorKey()->currentRoute(), u"collections"_s);
}

void TestCollectionTools::aFileWithProblemsCannotBeApplied()
{
    QFile file(m_app->dir() + u"/bad.csv"_s);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The first data row is valid and would raise S-63 to 50. It is there to show that one bad row
    // stops the whole import.
    file.write("date,variety,grade\n1794,S-63,50\n1794,S-64,45\n1799,S-1,4\n");
    file.close();
    openTab(u"Settings"_s);
    QTRY_VERIFY(fileState());
    bool ok = true;
    QMetaObject::invokeMethod(fileState(), "preview", Q_RETURN_ARG(bool, ok), Q_ARG(QUrl, QUrl(url(u"bad.csv"_s))));
    // A refused file still opens the dialog, because that is where the problems are listed.
    QVERIFY(!ok);
    QTRY_VERIFY(previewDialog() && previewDialog()->property("opened").toBool());
    auto *content = previewDialog()->property("contentItem").value<QQuickItem *>();
    QCOMPARE(AppHarness::findIn(content, u"importSummary"_s)->property("text").toString(),
             u"2 problems: nothing will be imported"_s);
    QCOMPARE(fileState()->property("issues").toStringList(),
             (QStringList{u"line 3: unknown variety 'S-64' of 1794"_s, u"line 4: unknown date '1799'"_s}));
    QVERIFY(!AppHarness::findIn(content, u"importApplyButton"_s)->isEnabled());
    click(AppHarness::findIn(content, u"importCancelButton"_s));
    QTRY_VERIFY(!previewDialog()->property("visible").toBool());
    // Still 45 and not 50: the valid row was not applied on its own.
    QCOMPARE(m_app->state().userCollectionProvider()->getGrade(1794, u"S-63"_s), 45);
}

// Many problems make a short list; a long field is quoted short; a pipe is not replaced.
void TestCollectionTools::hostileFiles()
{
    openTab(u"Settings"_s);
    QTRY_VERIFY(fileState());
    // One variety name of 1 MiB checks that a message does not repeat the whole field. Together
    // with the 250 unknown dates below, it makes 251 problems.
    QByteArray bytes = "date,variety,grade\n1794," + QByteArray(1024 * 1024, 'x') + ",45\n";
    for (int i = 0; i < 250; ++i)
        bytes += "1799,S-1,4\n";
    QFile file(m_app->dir() + u"/many.csv"_s);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    bool ok = true;
    QMetaObject::invokeMethod(fileState(), "preview", Q_RETURN_ARG(bool, ok), Q_ARG(QUrl, QUrl(url(u"many.csv"_s))));
    QVERIFY(!ok);
    QTRY_VERIFY(previewDialog() && previewDialog()->property("opened").toBool());
    auto *content = previewDialog()->property("contentItem").value<QQuickItem *>();
    QCOMPARE(AppHarness::findIn(content, u"importSummary"_s)->property("text").toString(),
             u"251 problems: nothing will be imported"_s);
    const QStringList issues = fileState()->property("issues").toStringList();
    // The list holds the first MaxIssues problems and one closing line for the rest. The closing
    // line says 151, which fits 251 problems when 100 are listed.
    QCOMPARE(issues.size(), CollectionCsv::MaxIssues + 1);
    // The name is cut after MaxQuotedChars characters and ends in an ellipsis, so the message
    // stays short however long the field is.
    QCOMPARE(issues.first(),
             u"line 2: unknown variety '%1\u2026' of 1794"_s.arg(QString(CollectionCsv::MaxQuotedChars, u'x')));
    QCOMPARE(issues.at(1), u"line 3: unknown date '1799'"_s);
    QCOMPARE(issues.last(), u"and 151 more problems"_s);
    QTest::keyClick(m_app->window(), Qt::Key_Escape);
    QTRY_VERIFY(!previewDialog()->property("visible").toBool());

#ifdef Q_OS_UNIX
    const QString pipe = m_app->dir() + u"/pipe.csv"_s;
    // A pipe exists under the name but is not a regular file. Opening one for writing normally
    // blocks until a reader comes, so the export has to check the kind of file first or this test
    // would hang.
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QMetaObject::invokeMethod(fileState(), "exportTo", Q_RETURN_ARG(bool, ok), Q_ARG(QUrl, QUrl::fromLocalFile(pipe)));
    QVERIFY(!ok);
    QCOMPARE(fileState()->property("message").toString(),
             u"Could not write %1: it exists and is not a regular file"_s.arg(pipe));
    // The refusal must also leave the pipe in place, neither deleted nor replaced by a file of
    // that name.
    QVERIFY(QFileInfo(pipe).exists() && !QFileInfo(pipe).isFile());
#endif
}

// In the dark theme the page behind the preview is darkened, not lightened; a long file name is
// shown whole in the title.
void TestCollectionTools::previewInTheDarkWithALongName()
{
    ThemeNotifier *theme = m_app->state().themeProvider();
    theme->setTheme(ThemeNotifier::Dark);
    // Restores the light theme even when a check below returns early, since the later tests use
    // the same application.
    const auto restore = qScopeGuard([theme] { theme->setTheme(ThemeNotifier::Light); });
    openTab(u"Settings"_s);
    QTRY_VERIFY(fileState());
    const QString name = u"collection exported from the spreadsheet on the other machine in December 2026 "
                         "after the show, with the grades of the new purchases.csv"_s;
    QFile file(m_app->dir() + u'/' + name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("date,variety,grade\n1794,S-63,50\n");
    file.close();

    // A point of the page that the dialog does not cover.
    const QPoint corner(4, m_app->window()->height() / 2);
    // Draws the window and reads one pixel, so it measures what is shown and not the colour a
    // property claims.
    auto lightness = [&] { return m_app->window()->grabWindow().pixelColor(corner).lightness(); };
    QTRY_VERIFY(inPage(u"collectionSettingsPage"_s));
    // Has to be measured before the preview opens, with the settings page already showing, or
    // there would be nothing to compare with.
    const int before = lightness();

    bool ok = false;
    QMetaObject::invokeMethod(fileState(), "preview", Q_RETURN_ARG(bool, ok), Q_ARG(QUrl, QUrl(url(name))));
    QVERIFY(ok);
    QTRY_VERIFY(previewDialog() && previewDialog()->property("opened").toBool());
    // Retried, because the shade behind the dialog may still be fading in when the dialog is
    // reported as open.
    QTRY_VERIFY2(lightness() < before, qPrintable(u"%1 then %2"_s.arg(before).arg(lightness())));

    // The title lives in the dialog's header and not in its contentItem, so the search starts
    // there.
    auto *title = AppHarness::findIn(previewDialog()->property("header").value<QQuickItem *>(), u"importTitle"_s);
    QVERIFY(title);
    QVERIFY(title->property("text").toString().endsWith(name));
    QVERIFY(!title->property("truncated").toBool());
    // At least two lines together with no truncation means that the name was wrapped, not cut
    // short with dots.
    QVERIFY(title->property("lineCount").toInt() >= 2);
    QTest::keyClick(m_app->window(), Qt::Key_Escape);
    QTRY_VERIFY(!previewDialog()->property("visible").toBool());
}

// The export dialog's button says what it does; after an export, both dialogs start in its folder.
void TestCollectionTools::fileDialogsSaveAndStartWhereTheLastExportWent()
{
    openTab(u"Settings"_s);
    QTRY_VERIFY(fileState());
    // A folder of its own: exportEditPreviewApply writes straight into the harness folder, so a
    // dialog that started there would fail the checks below.
    const QString folder = m_app->dir() + u"/exports"_s;
    QVERIFY(QDir().mkpath(folder));
    bool ok = false;
    QMetaObject::invokeMethod(fileState(), "exportTo", Q_RETURN_ARG(bool, ok),
                              Q_ARG(QUrl, QUrl::fromLocalFile(folder + u"/mine.csv"_s)));
    QVERIFY(ok);

    QUrl suggested;
    QObject *exportDialog = m_app->findObject(u"exportDialog"_s);
    QObject *importDialog = m_app->findObject(u"importDialog"_s);
    QVERIFY(exportDialog && importDialog);
    click(inPage(u"button_Export..."_s));
    QTRY_VERIFY(exportDialog->property("visible").toBool());
    QCOMPARE(exportDialog->property("currentFolder").toUrl(), QUrl::fromLocalFile(folder));
    QVERIFY(QMetaObject::invokeMethod(fileState(), "suggestedExportUrl", Q_RETURN_ARG(QUrl, suggested)));
    // The dialog must already name the suggested file, so that accepting it without typing exports
    // there.
    QCOMPARE(exportDialog->property("selectedFile").toUrl(), suggested);
    // Removing the file name leaves a trailing slash, which the folder's own URL lacks; both flags
    // are needed for the two to be equal.
    QCOMPARE(suggested.adjusted(QUrl::RemoveFilename | QUrl::StripTrailingSlash), QUrl::fromLocalFile(folder));
    // The button that accepts the export, in the dialog as drawn.
    QStringList labels;
    // A std::function, because the lambda has to call itself for the child items.
    std::function<void(QQuickItem *)> collect = [&](QQuickItem *item) {
        // The class is matched by name, so no private Qt Quick header is needed. Hidden buttons
        // are skipped, or those of the closed import dialog could add their labels.
        if (item->inherits("QQuickAbstractButton") && item->isVisible())
            labels << item->property("text").toString();
        for (QQuickItem *child : item->childItems())
            collect(child);
    };
    // Starts at the window's root item rather than at the page, because the dialog is drawn
    // outside the page.
    collect(m_app->window()->contentItem());
    QVERIFY2(labels.contains(u"Save"_s) && !labels.contains(u"Open"_s), qPrintable(labels.join(u", "_s)));
    QMetaObject::invokeMethod(exportDialog, "close");
    QTRY_VERIFY(!exportDialog->property("visible").toBool());

    click(inPage(u"button_Import..."_s));
    QTRY_VERIFY(importDialog->property("visible").toBool());
    // The import dialog takes its folder from the last export too, although nothing has been
    // imported in this test.
    QCOMPARE(importDialog->property("currentFolder").toUrl(), QUrl::fromLocalFile(folder));
    QMetaObject::invokeMethod(importDialog, "close");
    QTRY_VERIFY(!importDialog->property("visible").toBool());
}

void TestCollectionTools::chartFollowsTheGradesAndOpensARange()
{
    openTab(u"Summary"_s);
    QTRY_VERIFY(inPage(u"completenessChart"_s));
    const QStringList labels = m_app->state().userCollectionProvider()->scoreLabels();
    // Packs both counts of a bar into one number, so that a single comparison checks them together
    // and a failure shows both: 2 graded of 3 gives 2003. It works for totals below 1000; a bar
    // that is not there gives -1.
    auto barText = [&](const QString &label) {
        QQuickItem *bar = inPage(u"chartBar_"_s + label);
        return bar ? bar->property("graded").toInt() * 1000 + bar->property("total").toInt() : -1;
    };
    QTRY_COMPARE(barText(labels.at(0)), 2 * 1000 + 3); // Early: S-45/S-46 and S-63 of 3
    QCOMPARE(barText(labels.at(1)), 0 * 1000 + 2); // Middle: none of 1817's 2
    QCOMPARE(barText(labels.at(2)), 1 * 1000 + 1); // Late: N10

    QQuickItem *early = inPage(u"chartBar_"_s + labels.at(0));
    auto *fill = AppHarness::findIn(early, u"gradedFill"_s);
    QVERIFY(fill && fill->parentItem());
    // Two of the three early varieties are graded, so the fill takes two thirds of the bar it lies
    // in.
    QCOMPARE(fill->width(), fill->parentItem()->width() * 2 / 3);

    // A new grade shows at once.
    m_app->state().userCollectionProvider()->addGrade(1817, u"N1"_s, 30);
    // N1 is the first grade in the middle range, so its bar goes from 0 of 2 to 1 of 2 without the
    // tab being opened again.
    QTRY_COMPARE(barText(labels.at(1)), 1 * 1000 + 2);

    // A range opens on its dates and closes again.
    click(inPage(u"chartBar_"_s + labels.at(0)));
    QTRY_COMPARE(inPage(u"chartTitle"_s)->property("text").toString(), u"Completeness: "_s + labels.at(0));
    // Inside a range the bars are named by date. 1794 is the only early date in the catalogue, so
    // its bar shows the same 2 of 3 as the whole range did.
    QTRY_COMPARE(barText(u"1794"_s), 2 * 1000 + 3);
    // 1843 belongs to the late range and must not appear among the early dates.
    QVERIFY(!inPage(u"chartBar_1843"_s));
    click(inPage(u"chartBackButton"_s));
    QTRY_COMPARE(inPage(u"chartTitle"_s)->property("text").toString(), u"Completeness"_s);
}

// These tests need a window and real input events, so they use the main function that sets up a
// GUI application.
QTEST_MAIN(TestCollectionTools)
#include "tst_collection_tools.moc"
