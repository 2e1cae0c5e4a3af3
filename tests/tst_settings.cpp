#include "state/persistent_settings.h"
#include "support/store_warnings.h"

#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestSettings : public QObject
{
    Q_OBJECT
private slots:
    void init() { failOnStoreWarnings(); }
    void roundTripAndRunMap();
    void typesSurviveARestart();
    void misuseBeforeOpeningIsRefused();

private:
    QTemporaryDir m_dir;
};

void TestSettings::roundTripAndRunMap()
{
    PersistentSettings prefs;
    prefs.initPersistentSettingsCm(m_dir.filePath(u"a.ini"_s));

    QCOMPARE(prefs.getPersistentCm(u"email"_s), u""_s);
    QCOMPARE(prefs.getPersistentBoolCm(u"isCollectionsActive"_s), false);
    QVERIFY(prefs.runValues().isEmpty());
    QSignalSpy changed(&prefs, &PersistentSettings::changed);

    prefs.setPersistentCm(u"splashFile"_s, u"obv-01.jpg"_s);
    QCOMPARE(prefs.getPersistentCm(u"splashFile"_s), u"obv-01.jpg"_s);
    QCOMPARE(prefs.runValues(), (QVariantMap{{u"splashFile"_s, u"obv-01.jpg"_s}}));

    prefs.setPersistentCm(u"isDefaultGridView"_s, true);
    QCOMPARE(prefs.getPersistentBoolCm(u"isDefaultGridView"_s), true);
    QCOMPARE(prefs.runValues(), (QVariantMap{{u"splashFile"_s, u"obv-01.jpg"_s}, {u"isDefaultGridView"_s, true}}));

    // A value that is neither string nor boolean is remembered for the run but not stored.
    prefs.setPersistentCm(u"isCollectionsActive"_s, 7);
    QVERIFY(!prefs.contains(u"isCollectionsActive"_s));
    QCOMPARE(prefs.runValues().value(u"isCollectionsActive"_s).toInt(), 7);
    QCOMPARE(changed.size(), 3);
    QCOMPARE(changed.last().at(0).toString(), u"isCollectionsActive"_s);

    // Direct writes reach the store without touching the run's values or announcing a change.
    prefs.writeDirect(u"email"_s, u"demo"_s);
    QCOMPARE(prefs.getPersistentCm(u"email"_s), u"demo"_s);
    QCOMPARE(prefs.runValues().size(), 3);
    QCOMPARE(changed.size(), 3);
}

void TestSettings::typesSurviveARestart()
{
    const QString file = m_dir.filePath(u"b.ini"_s);
    {
        PersistentSettings prefs;
        prefs.initPersistentSettingsCm(file);
        prefs.setPersistentCm(u"isDefaultGridView"_s, true);
        prefs.setPersistentCm(u"isCollectionsActive"_s, false);
        prefs.setPersistentCm(u"email"_s, u"true"_s);
    }
    // What another process sees: the file as text, no typed in-process cache. The values are
    // written by hand the way the INI backend stores them.
    QSettings raw(file, QSettings::IniFormat);
    raw.setValue(u"theme"_s, u"false"_s);
    raw.sync();
    QVERIFY(QFile::exists(file));
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    QVERIFY(text.contains("isDefaultGridView=true"));

    PersistentSettings again;
    again.initPersistentSettingsCm(file);
    QCOMPARE(again.getPersistentBoolCm(u"isDefaultGridView"_s), true);
    QCOMPARE(again.getPersistentBoolCm(u"isCollectionsActive"_s), false);
    QCOMPARE(again.getPersistentCm(u"email"_s), u"true"_s);
    QCOMPARE(again.getPersistentCm(u"theme"_s), u"false"_s);
    // The run's map starts empty on every run.
    QVERIFY(again.runValues().isEmpty());
}

void TestSettings::misuseBeforeOpeningIsRefused()
{
    // Before opening, what QML can call warns and changes nothing instead of throwing into it.
    PersistentSettings prefs;
    const QRegularExpression beforeOpen(u"^The settings store was (read|written) before it was opened"_s);
    QTest::ignoreMessage(QtWarningMsg, beforeOpen);
    QCOMPARE(prefs.getPersistentCm(u"email"_s), u""_s);
    QTest::ignoreMessage(QtWarningMsg, beforeOpen);
    QCOMPARE(prefs.getPersistentBoolCm(u"isDefaultGridView"_s), false);
    QTest::ignoreMessage(QtWarningMsg, beforeOpen);
    prefs.setPersistentCm(u"email"_s, u"x"_s);
    QVERIFY(prefs.runValues().isEmpty());
    QTest::ignoreMessage(QtWarningMsg, beforeOpen);
    prefs.writeDirect(u"theme"_s, u"light"_s);
    QTest::ignoreMessage(QtWarningMsg, beforeOpen);
    QVERIFY(!prefs.contains(u"theme"_s));

    // Opening twice is a start-up fault of the C++ side and still throws.
    const QString file = m_dir.filePath(u"c.ini"_s);
    prefs.initPersistentSettingsCm(file);
    QVERIFY(!prefs.contains(u"theme"_s));
    QVERIFY_THROWS_EXCEPTION(std::logic_error, prefs.initPersistentSettingsCm(file));
}

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
