#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// One running app per data folder, tried with the real app started more than once over one
// throw-away home.
class TestSingleInstance : public QObject
{
    Q_OBJECT
private slots:
    void secondStartDefersToTheFirst_data();
    void secondStartDefersToTheFirst();
    void lockOfACrashedAppIsTakenOver();

private:
    // Starts the app over the home in m_home (the embedded demo store, no display).
    std::unique_ptr<QProcess> start(const QStringList &arguments = {});
    // The process that holds the data folder's lock; 0 while nobody does.
    qint64 lockHolder() const;
    // Waits until `app` holds the lock (false when it ended first).
    bool holdsLock(QProcess &app) const;

    QTemporaryDir m_home;
};

std::unique_ptr<QProcess> TestSingleInstance::start(const QStringList &arguments)
{
    auto app = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *place : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        env.insert(QString::fromLatin1(place), m_home.filePath(QString::fromLatin1(place)));
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    app->setProcessEnvironment(env);
    app->start(QStringLiteral(CM_APP_PATH), QStringList{u"--store"_s, u"local"_s} + arguments);
    return app;
}

qint64 TestSingleInstance::lockHolder() const
{
    QDirIterator found(m_home.path(), {u"coppermark.lock"_s}, QDir::Files, QDirIterator::Subdirectories);
    if (!found.hasNext())
        return 0;
    QFile lock(found.next());
    if (!lock.open(QIODevice::ReadOnly))
        return 0;
    return lock.readLine().trimmed().toLongLong();
}

bool TestSingleInstance::holdsLock(QProcess &app) const
{
    return QTest::qWaitFor([&] { return lockHolder() == app.processId() || app.state() == QProcess::NotRunning; },
                           60000)
        && app.state() == QProcess::Running;
}

void TestSingleInstance::secondStartDefersToTheFirst_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("says");
    QTest::newRow("window") << QStringList() << 0 << u"Its window was brought to the front."_s;
    QTest::newRow("export") << QStringList{u"--export-collection"_s, u"demo"_s, m_home.filePath(u"out.csv"_s)} << 1
                            << u"Close it and run the command again."_s;
}

void TestSingleInstance::secondStartDefersToTheFirst()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, says);

    auto first = start();
    QVERIFY2(holdsLock(*first), first->readAllStandardError().constData());

    auto second = start(arguments);
    QVERIFY(second->waitForFinished(60000));
    const QString told = QString::fromLocal8Bit(second->readAllStandardError());
    QVERIFY2(told.contains(u"Coppermark is already running with the data folder "_s) && told.contains(says),
             qPrintable(told));
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QCOMPARE(second->exitCode(), exitCode);
    QVERIFY(!QFile::exists(m_home.filePath(u"out.csv"_s)));

    // The first app runs on, still holding the folder.
    QCOMPARE(first->state(), QProcess::Running);
    QCOMPARE(lockHolder(), first->processId());
    first->kill();
    QVERIFY(first->waitForFinished());
}

void TestSingleInstance::lockOfACrashedAppIsTakenOver()
{
    auto crashed = start();
    QVERIFY2(holdsLock(*crashed), crashed->readAllStandardError().constData());
    crashed->kill();
    QVERIFY(crashed->waitForFinished());
    QVERIFY(lockHolder() != 0); // left behind

    auto next = start();
    QVERIFY2(holdsLock(*next), next->readAllStandardError().constData());
    // And it is the one a later start defers to.
    auto third = start();
    QVERIFY(third->waitForFinished(60000));
    QVERIFY2(third->readAllStandardError().contains("already running"), "the third start did not defer");
    QCOMPARE(next->state(), QProcess::Running);
    next->kill();
    QVERIFY(next->waitForFinished());
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_single_instance.moc"
