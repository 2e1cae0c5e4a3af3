/*
 * Tests picking a grade at three levels: the pure step function, the state object that steps on
 * press and repeats on a timer until release, and the QML dialog driven with real mouse and key
 * events. One application frame is loaded before the first test and shared by the dialog tests,
 * which open their dialogs in its window. A dialog test opens a dialog at a grade, plays its
 * steps, closes it, and then compares what was shown with what was answered.
 */
#include "core/grade_picker.h"
#include "state/grade_picker_state.h"
#include "support/app_harness.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

// The grade picker: its steps along the scale, the press-and-hold repeat, and the real dialog.
class TestGradePicker : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void steps_data();
    void steps();
    void holdRepeatsAfterAFirstLongerWait();
    void clickStepsOnceAndAnEndHoldsStill();
    void dialogStepsAndAnswers_data();
    void dialogStepsAndAnswers();
    void dialogFollowsTheTheme();

private:
    // Gives back a fully opened dialog that the caller owns, or null if it could not be made or
    // did not open in time.
    QObject *openDialog(int initialGrade);
    void click(QQuickItem *item, Qt::MouseButton button = Qt::LeftButton);

    // Declared before m_dialog so that it is destroyed after it: the dialog is shown in this
    // application's window and runs in its QML engine.
    std::unique_ptr<AppHarness> m_app;
    std::unique_ptr<QObject> m_dialog;
};

void TestGradePicker::initTestCase()
{
    prepareTestEnvironment();
    m_app = std::make_unique<AppHarness>();
    m_app->open();
    // A failure here makes Qt Test skip all the tests, so they may rely on the window being there.
    QVERIFY(m_app->loadFrame());
}

void TestGradePicker::steps_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<bool>("up");
    QTest::addColumn<int>("to");
    QTest::newRow("4 up") << 4 << true << 5;
    QTest::newRow("5 down") << 5 << false << 4;
    QTest::newRow("over the gap at 9") << 8 << true << 10;
    QTest::newRow("down over 59") << 60 << false << 58;
    QTest::newRow("top end") << 70 << true << 70;
    QTest::newRow("bottom end") << 1 << false << 1;
    // A grade off the scale steps up to 1, the lowest grade, even from 71; stepping down leaves it
    // as it is.
    QTest::newRow("off the scale, up") << 9 << true << 1;
    QTest::newRow("off the scale, down") << 9 << false << 9;
    QTest::newRow("0 up") << 0 << true << 1;
    QTest::newRow("above the scale, up") << 71 << true << 1;
}

void TestGradePicker::steps()
{
    QFETCH(int, from);
    QFETCH(bool, up);
    QFETCH(int, to);
    QCOMPARE(GradePicker::bumpGrade(from, up), to);

    GradePickerState picker;
    // The same row goes through the state object, where the press itself makes the step and the
    // release at once after it must add none.
    picker.setInitialGrade(from);
    up ? picker.pressHigher() : picker.pressLower();
    picker.release();
    QCOMPARE(picker.grade(), to);
}

void TestGradePicker::holdRepeatsAfterAFirstLongerWait()
{
    GradePickerState picker;
    picker.setInitialGrade(1);
    // Watched from after the initial grade is set, so that just the steps are counted.
    QSignalSpy steps(&picker, &GradePickerState::gradeChanged);

    picker.pressHigher();
    QCOMPARE(picker.grade(), 2); // at once, not on release
    QCOMPARE(picker.pendingWaitMs(), GradePicker::kFirstWaitMs);
    // Held, it keeps stepping, each time after the shorter wait (however late the steps come).
    QTRY_VERIFY(picker.grade() >= 4);
    QCOMPARE(picker.pendingWaitMs(), GradePicker::kRepeatWaitMs);

    // Released, no step is left waiting: nothing can change the grade any more.
    picker.release();
    QCOMPARE(picker.pendingWaitMs(), 0);
    const int released = picker.grade();
    // From 1 to 8 the scale has no gap, so the number of changes is the distance from 1: released
    // at 4, it has signalled 3 times.
    QCOMPARE(steps.size(), released - 1);

    // A new press starts its own schedule with the long wait.
    picker.pressLower();
    QCOMPARE(picker.grade(), released - 1);
    QCOMPARE(picker.pendingWaitMs(), GradePicker::kFirstWaitMs);
    picker.release();
}

void TestGradePicker::clickStepsOnceAndAnEndHoldsStill()
{
    GradePickerState picker;
    picker.setInitialGrade(58);
    // Released before the first wait is over: one step, and the pending wait is dropped.
    picker.pressHigher();
    picker.release();
    QCOMPARE(picker.grade(), 60);
    QCOMPARE(picker.pendingWaitMs(), 0);
    QCOMPARE(picker.isPressed(), false);

    // Held at the top, the loop keeps running without change until release.
    picker.setInitialGrade(70);
    QSignalSpy steps(&picker, &GradePickerState::gradeChanged);
    picker.pressHigher();
    // The shorter wait shows up once the first one has run out, so by now a timed step has been
    // tried at the top and the next two checks mean something.
    QTRY_COMPARE(picker.pendingWaitMs(), GradePicker::kRepeatWaitMs);
    QCOMPARE(picker.grade(), 70);
    QCOMPARE(steps.size(), 0);
    picker.release();
    QCOMPARE(picker.pendingWaitMs(), 0);
}

QObject *TestGradePicker::openDialog(int initialGrade)
{
    QQmlComponent component(qmlEngine(m_app->window()), QUrl(u"qrc:/qt/qml/Coppermark/GradePickerDialog.qml"_s));
    // The parent item is given at creation because a popup needs one to be shown in a window. The
    // object made outlives the component, which is local.
    QObject *dialog = component.createWithInitialProperties(
        {{u"initialGrade"_s, initialGrade}, {u"parent"_s, QVariant::fromValue(m_app->window()->contentItem())}});
    if (!dialog) {
        qWarning() << component.errorString();
        return nullptr;
    }
    QMetaObject::invokeMethod(dialog, "open");
    // "opened" turns true when the opening transition has ended; before that a click could land on
    // a button still moving.
    if (!QTest::qWaitFor([dialog] { return dialog->property("opened").toBool(); }))
        return nullptr;
    return dialog;
}

void TestGradePicker::click(QQuickItem *item, Qt::MouseButton button)
{
    // The event goes to the window at the item's centre, so the item gets it just as it would from
    // a user, through whatever lies on top.
    const QPoint at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    QTest::mouseClick(m_app->window(), button, {}, at);
}

void TestGradePicker::dialogStepsAndAnswers_data()
{
    QTest::addColumn<int>("initial");
    // "lower" / "higher" clicked, "+" / "-" typed, "higher space" / "lower enter" a key on the button
    // the keyboard is on, in order
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("close"); // "Set", "Clear", "outside", "escape" or "enter"
    QTest::addColumn<int>("shown");
    QTest::addColumn<QVariant>("answer"); // invalid: no answer
    QTest::newRow("up and back, set") << 4 << QStringList{u"higher"_s, u"lower"_s} << u"Set"_s << 4 << QVariant(4);
    QTest::newRow("one up, set") << 4 << QStringList{u"higher"_s} << u"Set"_s << 5 << QVariant(5);
    QTest::newRow("quick double click") << 4 << QStringList{u"higher"_s, u"higher"_s} << u"Set"_s << 6 << QVariant(6);
    QTest::newRow("off the scale, untouched") << 9 << QStringList{} << u"Set"_s << 9 << QVariant(9);
    QTest::newRow("off the scale, lower") << 9 << QStringList{u"lower"_s} << u"Set"_s << 9 << QVariant(9);
    QTest::newRow("clear answers 0") << 45 << QStringList{u"higher"_s} << u"Clear"_s << 50 << QVariant(0);
    QTest::newRow("click outside") << 45 << QStringList{u"higher"_s} << u"outside"_s << 50 << QVariant();
    QTest::newRow("escape") << 45 << QStringList{} << u"escape"_s << 45 << QVariant();
    // Traced along the scale: 45 up to 50, down to 45, up to 50 and up to 53.
    QTest::newRow("keys up, down, up, enter")
        << 45 << QStringList{u"+"_s, u"-"_s, u"+"_s, u"+"_s} << u"enter"_s << 53 << QVariant(53);
    QTest::newRow("minus key at the bottom") << 1 << QStringList{u"-"_s} << u"enter"_s << 1 << QVariant(1);
    QTest::newRow("keys, then escape") << 45 << QStringList{u"-"_s} << u"escape"_s << 40 << QVariant();
    QTest::newRow("space and enter on the buttons")
        << 45 << QStringList{u"higher space"_s, u"higher space"_s, u"lower enter"_s} << u"Set"_s << 50 << QVariant(50);
}

void TestGradePicker::dialogStepsAndAnswers()
{
    QFETCH(int, initial);
    QFETCH(QStringList, steps);
    QFETCH(QString, close);
    QFETCH(int, shown);
    QFETCH(QVariant, answer);

    m_dialog.reset(openDialog(initial));
    QObject *dialog = m_dialog.get();
    QVERIFY(dialog);
    auto *content = dialog->property("contentItem").value<QQuickItem *>();
    auto *text = AppHarness::findIn(content, u"gradeText"_s);
    QVERIFY(text);
    QCOMPARE(text->property("text").toString(), QString::number(initial));
    // The signals are connected by their text because the dialog is a QML type with no C++ class
    // to name here.
    QSignalSpy answers(dialog, SIGNAL(answered(int)));
    QSignalSpy closed(dialog, SIGNAL(closed()));

    for (const QString &step : steps) {
        if (step == u"+"_s || step == u"-"_s) {
            QTest::keyClick(m_app->window(), step.at(0).toLatin1());
        } else if (step.contains(u' ')) {
            // "lower enter" becomes the button "lowerButton" and the Return key; the focus goes to
            // the icon button inside it, which handles the key.
            const QStringList parts = step.split(u' ');
            auto *button = AppHarness::findIn(AppHarness::findIn(content, parts[0] + u"Button"_s), u"iconButton"_s);
            QVERIFY(button);
            button->forceActiveFocus(Qt::TabFocusReason);
            QTest::keyClick(m_app->window(), parts[1] == u"space"_s ? Qt::Key_Space : Qt::Key_Return);
        } else
            click(AppHarness::findIn(content, step + u"Button"_s));
    }
    QCOMPARE(text->property("text").toString(), QString::number(shown));

    if (close == u"outside"_s)
        QTest::mouseClick(m_app->window(), Qt::LeftButton, {}, QPoint(5, 5));
    else if (close == u"escape"_s)
        QTest::keyClick(m_app->window(), Qt::Key_Escape);
    else if (close == u"enter"_s)
        QTest::keyClick(m_app->window(), Qt::Key_Return);
    else
        click(AppHarness::findIn(content, u"button_"_s + close));
    QTRY_COMPARE(closed.size(), 1);
    // Counted after the dialog has closed, so a dismissal that wrongly answered, or a button that
    // answered twice, is caught too.
    QCOMPARE(answers.size(), answer.isValid() ? 1 : 0);
    if (answer.isValid())
        QCOMPARE(answers.constFirst().constFirst().toInt(), answer.toInt());
}

// Dialogs lie above the pages, in the window's own layer; they take the app's theme all the same.
void TestGradePicker::dialogFollowsTheTheme()
{
    ThemeNotifier *theme = m_app->state().themeProvider();
    // The capture reads the mode before the loop changes it, and the guard also runs when a check
    // returns early, so the shared application gets its theme back.
    const auto restore = qScopeGuard([theme, mode = theme->mode()] { theme->setTheme(mode); });
    for (const auto mode : {ThemeNotifier::Dark, ThemeNotifier::Light}) {
        theme->setTheme(mode);
        m_dialog.reset(openDialog(4));
        QVERIFY(m_dialog);
        auto *background = m_dialog->property("background").value<QQuickItem *>();
        QVERIFY(background);
        const QColor color = background->property("color").value<QColor>();
        QVERIFY2((color.lightnessF() < 0.5) == (mode == ThemeNotifier::Dark), qPrintable(color.name()));
        // Freed before the next round, or the old dialog would still be open while the next one
        // opens.
        m_dialog.reset();
    }
}

QTEST_MAIN(TestGradePicker)
#include "tst_grade_picker.moc"
