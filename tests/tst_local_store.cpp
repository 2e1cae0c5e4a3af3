/*
 * Exercises a document store kept in an SQLite file: typed values, listing order and limits,
 * refused names, schema versions, foreign files, seeding and late answers. Before a test runs,
 * init() opens a fresh store in a temporary directory, and cleanup() closes it before deleting
 * that directory. Requests go mostly through the StoreTest helpers, which hand back a reply
 * holding either a value or an error code with a message. Tests that need an old, damaged or
 * foreign file write it over a separate SQL connection and then open a second LocalStore on it.
 */
#include "store/local_store.h"
#include "store/not_open_store.h"
#include "support/firestore_test_server.h"
#include "support/hostile_names.h"
#include "support/store_warnings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace Qt::StringLiterals;

namespace {

// CM_TEST_SOURCE_DIR must be a string literal, since it is joined to the next one at compile time.
// Nothing checks that the file exists; a wrong name shows up only when the caller reads it.
QString fixture(const QString &name)
{
    return QStringLiteral(CM_TEST_SOURCE_DIR "/fixtures/") + name;
}

} // namespace

// Qt Test calls init() and cleanup() around every slot and every data row, so no test sees
// documents left by another.
class TestLocalStore : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void updateCreatesThenReplacesTopLevelFields();
    void valuesKeepTheirKinds();
    void emptyUpdateWritesNothing();
    void missingDocumentIsNotFound();
    void collectionInUtf8IdOrder();
    void collectionStopsAt1024();
    void refusesHostileNames_data();
    void refusesHostileNames();
    void reopeningKeepsData();
    void unreadableDocumentCostsOnlyItself();
    void refusesNewerSchema();
    void upgradesFirstSchema();
    void refusesAnotherProgramsFile_data();
    void refusesAnotherProgramsFile();
    void refusesSpecialFiles();
    void seedsOnlyAnEmptyStore();
    void brokenSeedLeavesStoreEmpty();
    void answersOnlyLivingContexts();
    void unopenedStoresFailWithoutStatus();

private:
    // Valid only while m_dir exists. It gives the same name on each call, which is how a test
    // reopens the file that m_store has just closed.
    QString path() const { return m_dir->filePath(u"store.sqlite"_s); }

    // Declared before m_store so that it is destroyed after it: the database is closed before its
    // directory goes.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<LocalStore> m_store;
};

// A failed check here makes Qt Test skip the test function, so the tests may use m_store without
// asking again whether it opened.
void TestLocalStore::init()
{
    failOnStoreWarnings();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_store = std::make_unique<LocalStore>(path());
    QVERIFY2(m_store->isOpen(), qPrintable(m_store->errorString()));
}

void TestLocalStore::cleanup()
{
    // The store goes first, because some platforms will not delete a file that is still open.
    // Tests that have already reset m_store are fine, as resetting a null pointer does nothing.
    m_store.reset();
    m_dir.reset();
}

void TestLocalStore::updateCreatesThenReplacesTopLevelFields()
{
    const QVariantMap first{{u"1794"_s, QVariantMap{{u"S-17b"_s, u"VF20"_s}, {u"S-18"_s, u"G4"_s}}},
                            {u"name"_s, u"kept"_s},
                            {u"count"_s, qint64(2)}};
    QVERIFY(StoreTest::updateFields(*m_store, u"collections"_s, u"ann"_s, first).ok());
    auto read = StoreTest::getDocument(*m_store, u"collections"_s, u"ann"_s);
    QVERIFY2(read.ok(), qPrintable(read.error.message));
    QCOMPARE(read.value->id, u"ann"_s);
    // sameTyped is used because QVariant's own comparison converts between number types, so an
    // integer 2 read back as 2.0 would pass as equal.
    QVERIFY(StoreTest::sameTyped(read.value->fields, first));

    // The map is replaced whole: S-18 must not survive from the stored map.
    QVERIFY(StoreTest::updateFields(*m_store, u"collections"_s, u"ann"_s,
                                    {{u"1794"_s, QVariantMap{{u"S-21"_s, u"AU50"_s}}}, {u"count"_s, u"many"_s}})
                .ok());
    read = StoreTest::getDocument(*m_store, u"collections"_s, u"ann"_s);
    QVERIFY(read.ok());
    // All three cases of one update: "1794" was given and is replaced, "name" was not given and
    // stays, and "count" changes its kind from integer to text.
    const QVariantMap expected{
        {u"1794"_s, QVariantMap{{u"S-21"_s, u"AU50"_s}}}, {u"name"_s, u"kept"_s}, {u"count"_s, u"many"_s}};
    QVERIFY2(StoreTest::sameTyped(read.value->fields, expected), qPrintable(StoreTest::describe(read.value->fields)));
}

void TestLocalStore::valuesKeepTheirKinds()
{
    // Each value is one that a careless round trip would change. 9007199254740993 is 2^53 + 1,
    // which a double cannot hold, so passing through one would give ...992. 2.0 must not come back
    // as an integer, nor the text "65" as a number, and the empty list, the empty map and the null
    // must not vanish.
    const QVariantMap fields{
        {u"big"_s, qint64(9007199254740993LL)},
        {u"negative"_s, qint64(-5)},
        {u"real"_s, 2.0},
        {u"flag"_s, false},
        {u"text"_s, u"65"_s},
        {u"list"_s, QVariantList{qint64(1), 1.5, u"x"_s, QVariantList{}}},
        {u"map"_s, QVariantMap{{u"inner"_s, QVariantMap{}}}},
        {u"nothing"_s, QVariant::fromValue(nullptr)},
    };
    QVERIFY(StoreTest::updateFields(*m_store, u"coins"_s, u"1793"_s, fields).ok());
    const auto read = StoreTest::getDocument(*m_store, u"coins"_s, u"1793"_s);
    QVERIFY(read.ok());
    QVERIFY2(StoreTest::sameTyped(read.value->fields, fields), qPrintable(StoreTest::describe(read.value->fields)));
}

void TestLocalStore::emptyUpdateWritesNothing()
{
    // Updating with no fields succeeds but creates no document, so the read that follows finds
    // nothing.
    QVERIFY(StoreTest::updateFields(*m_store, u"users"_s, u"ann"_s, {}).ok());
    QCOMPARE(StoreTest::getDocument(*m_store, u"users"_s, u"ann"_s).error.code, int(GrpcCode::NotFound));
}

void TestLocalStore::missingDocumentIsNotFound()
{
    // With users/ann stored, the first miss below is due to the id alone and the second to the
    // collection alone.
    QVERIFY(StoreTest::updateFields(*m_store, u"users"_s, u"ann"_s, {{u"x"_s, true}}).ok());
    const auto read = StoreTest::getDocument(*m_store, u"users"_s, u"bob"_s);
    QVERIFY(!read.ok());
    QCOMPARE(read.error.code, int(GrpcCode::NotFound));
    // Same id, other collection.
    QCOMPARE(StoreTest::getDocument(*m_store, u"login"_s, u"ann"_s).error.code, int(GrpcCode::NotFound));
}

void TestLocalStore::collectionInUtf8IdOrder()
{
    // U+FF5E sorts before U+1F600 in UTF-8 but after it in UTF-16; digits are text, not numbers.
    const QStringList ids{u"😀"_s, u"～"_s, u"é"_s, u"a"_s, u"_x"_s, u"Zz"_s, u"95"_s, u"18"_s, u"1794"_s, u"01794"_s};
    for (const QString &id : ids)
        QVERIFY(StoreTest::updateFields(*m_store, u"coins"_s, id, {{u"id"_s, id}}).ok());
    // The same id in another collection must not turn up in the listing of "coins".
    QVERIFY(StoreTest::updateFields(*m_store, u"coinNotes"_s, u"1794"_s, {{u"x"_s, true}}).ok());

    const auto read = StoreTest::getCollection(*m_store, u"coins"_s);
    QVERIFY(read.ok());
    // Compared byte by byte, "1794" comes before "18" because 7 is less than 8 in the second
    // place, though the number is larger. Capitals come before the underscore, and the underscore
    // before small letters.
    const QStringList expected{u"01794"_s, u"1794"_s, u"18"_s, u"95"_s, u"Zz"_s,
                               u"_x"_s,    u"a"_s,    u"é"_s,  u"～"_s, u"😀"_s};
    QCOMPARE(StoreTest::idsOf(*read.value), expected);
    QCOMPARE(read.value->first().fields.value(u"id"_s), QVariant(u"01794"_s));

    // A collection nobody wrote to is an empty list and a success, unlike a single missing
    // document, which is NotFound.
    const auto empty = StoreTest::getCollection(*m_store, u"nothing"_s);
    QVERIFY(empty.ok());
    QVERIFY(empty.value->isEmpty());
}

void TestLocalStore::collectionStopsAt1024()
{
    QJsonArray documents;
    // 1030 documents, six more than the limit, go in from the highest number down, so ascending
    // order in the answer cannot come from the order of insertion. Padding to four digits makes
    // text order agree with number order; unpadded, "10" would sort before "9".
    for (int i = 1029; i >= 0; --i) {
        documents.append(
            QJsonObject{{"name"_L1, u"coins/"_s + QString::number(i).rightJustified(4, u'0')},
                        {"fields"_L1, QJsonObject{{"n"_L1, QJsonObject{{"integerValue"_L1, QString::number(i)}}}}}});
    }
    QFile file(m_dir->filePath(u"many.json"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(QJsonObject{{"documents"_L1, documents}}).toJson());
    file.close();
    QVERIFY2(m_store->seedIfEmpty(file.fileName()), qPrintable(m_store->errorString()));

    const auto read = StoreTest::getCollection(*m_store, u"coins"_s);
    QVERIFY(read.ok());
    // The cut falls after sorting: ids 0000 to 1023 are kept, 1024 to 1029 are left out, and the
    // reply still counts as a success.
    QCOMPARE(read.value->size(), 1024);
    QCOMPARE(read.value->first().id, u"0000"_s);
    QCOMPARE(read.value->last().id, u"1023"_s);
    QCOMPARE(read.value->last().fields.value(u"n"_s), QVariant::fromValue(qint64(1023)));
}

void TestLocalStore::refusesHostileNames_data()
{
    // The name passed here has to match `fine` in the test below, which compares with it to see
    // which parts of a row are spoiled.
    StoreTest::addHostileNameRows(u"ok"_s);
}

void TestLocalStore::refusesHostileNames()
{
    QFETCH(QString, collection);
    QFETCH(QString, id);
    QFETCH(QString, field);
    const QString fine = u"ok"_s;
    // One good document goes in first, so the closing check can show that a refused write neither
    // added a document nor altered this one.
    QVERIFY(StoreTest::updateFields(*m_store, fine, fine, {{fine, true}}).ok());

    const auto write = StoreTest::updateFields(*m_store, collection, id, {{field, true}});
    // A refused name answers NoStatus, which lets a caller tell it from a document that is merely
    // absent.
    QCOMPARE(write.error.code, int(GrpcCode::NoStatus));
    QVERIFY2(write.error.message.startsWith(u"Refused"_s), qPrintable(write.error.message));
    // Reading takes no field name. In a row where only the field is hostile, the read would be a
    // proper one of ok/ok and succeed, so refusal is expected only when the field is fine and the
    // fault lies in the collection or the id.
    if (field == fine) {
        QCOMPARE(StoreTest::getDocument(*m_store, collection, id).error.code, int(GrpcCode::NoStatus));
        QVERIFY(!StoreTest::getDocument(*m_store, collection, id).ok());
    }
    // Listing depends on the collection name alone, so a row with a bad id or field has nothing to
    // refuse here.
    if (collection != fine)
        QVERIFY(!StoreTest::getCollection(*m_store, collection).ok());
    // Nothing was written anywhere.
    const auto all = StoreTest::getCollection(*m_store, fine);
    QVERIFY(all.ok());
    QCOMPARE(StoreTest::idsOf(*all.value), QStringList{fine});
    QCOMPARE(all.value->first().fields, (QVariantMap{{fine, true}}));
}

void TestLocalStore::reopeningKeepsData()
{
    QVERIFY(
        StoreTest::updateFields(*m_store, u"collections"_s, u"ann"_s, {{u"1794"_s, QVariantMap{{u"S-1"_s, u"MS63"_s}}}})
            .ok());
    // Closing the first store before opening the second means the document below can only have
    // come from the file.
    m_store.reset();
    LocalStore reopened(path());
    QVERIFY2(reopened.isOpen(), qPrintable(reopened.errorString()));
    const auto read = StoreTest::getDocument(reopened, u"collections"_s, u"ann"_s);
    QVERIFY(read.ok());
    QCOMPARE(read.value->fields, (QVariantMap{{u"1794"_s, QVariantMap{{u"S-1"_s, u"MS63"_s}}}}));
}

void TestLocalStore::unreadableDocumentCostsOnlyItself()
{
    for (const QString &id : {u"1793"_s, u"1794"_s, u"1795"_s})
        QVERIFY(StoreTest::updateFields(*m_store, u"coins"_s, id, {{u"year"_s, id}}).ok());
    m_store.reset();
    {
        // The inner block matters: QSqlDatabase::removeDatabase needs every database and query
        // object of the connection to be gone, or it warns that the connection is still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"damage"_s);
        db.setDatabaseName(path());
        QVERIFY(db.open());
        QSqlQuery q(db);
        // An integer no 64-bit number holds, as a damaged or foreign file may carry.
        QVERIFY(q.exec(uR"(UPDATE documents SET body = '{"fields":{"year":{"integerValue":"99999999999999999999"}}}'
                         WHERE collection = 'coins' AND id = '1794')"_s));
        // An UPDATE that matches no row also succeeds, so the count is what proves the document
        // was damaged.
        QCOMPARE(q.numRowsAffected(), 1);
    }
    QSqlDatabase::removeDatabase(u"damage"_s);

    LocalStore store(path());
    QVERIFY(store.isOpen());
    const auto list = StoreTest::getCollection(store, u"coins"_s);
    QVERIFY2(list.ok(), qPrintable(list.error.message));
    // The listing stays a success and simply leaves the damaged document out.
    QCOMPARE(StoreTest::idsOf(*list.value), (QStringList{u"1793"_s, u"1795"_s}));
    // Asked for by itself, the damaged document is a failure, not an empty document.
    QCOMPARE(StoreTest::getDocument(store, u"coins"_s, u"1794"_s).error.code, int(GrpcCode::DataLoss));
}

void TestLocalStore::refusesNewerSchema()
{
    QVERIFY(StoreTest::updateFields(*m_store, u"users"_s, u"ann"_s, {{u"x"_s, qint64(1)}}).ok());
    m_store.reset();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"future"_s);
        db.setDatabaseName(path());
        QVERIFY(db.open());
        QSqlQuery q(db);
        // user_version is a number SQLite keeps in the file header for the application's own use.
        // Counting from SchemaVersion keeps the file one step too new whenever the schema moves
        // on.
        QVERIFY(q.exec(u"PRAGMA user_version = %1"_s.arg(LocalStore::SchemaVersion + 1)));
    }
    QSqlDatabase::removeDatabase(u"future"_s);

    LocalStore store(path());
    QVERIFY(!store.isOpen());
    QVERIFY2(store.errorString().contains(u"newer"_s), qPrintable(store.errorString()));
    // A store that refused its file can still be asked; it answers with an error and never reaches
    // the document written above.
    QCOMPARE(StoreTest::getDocument(store, u"users"_s, u"ann"_s).error.code, int(GrpcCode::NoStatus));
}

// A file of the first schema, which kept no update times, opens with its documents; each write
// from then on dates its document.
void TestLocalStore::upgradesFirstSchema()
{
    // init() has already made a file of the current schema at this path, so it is closed and
    // removed before an old one is built in its place.
    m_store.reset();
    QFile::remove(path());
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"first"_s);
        db.setDatabaseName(path());
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(u"CREATE TABLE documents (collection TEXT NOT NULL, id TEXT NOT NULL, body TEXT NOT NULL, "
                       "PRIMARY KEY (collection, id)) WITHOUT ROWID"_s));
        QVERIFY(q.exec(uR"(INSERT INTO documents VALUES ('users', 'ann', '{"fields":{"x":{"integerValue":"1"}}}'))"_s));
        QVERIFY(q.exec(u"PRAGMA user_version = 1"_s));
    }
    QSqlDatabase::removeDatabase(u"first"_s);

    LocalStore store(path());
    QVERIFY2(store.isOpen(), qPrintable(store.errorString()));
    const auto old = StoreTest::getDocument(store, u"users"_s, u"ann"_s);
    QVERIFY(old.ok());
    QCOMPARE(old.value->fields, (QVariantMap{{u"x"_s, QVariant::fromValue<qint64>(1)}}));
    // Documents from before update times were kept read as last changed at the epoch, which sorts
    // before the time of any later write.
    QCOMPARE(old.value->updateTime, u"1970-01-01T00:00:00.000000Z"_s);
    QVERIFY(
        StoreTest::commit(store, {u"users"_s, u"ann"_s, {{FieldPath{u"y"_s}, true}}, {}, old.value->updateTime}).ok());
    const auto written = StoreTest::getDocument(store, u"users"_s, u"ann"_s);
    QVERIFY(written.ok());
    // The times are text of fixed width in UTC, so comparing them as strings compares them in
    // time.
    QVERIFY(written.value->updateTime > old.value->updateTime);
}

// A database of another program given by mistake is left exactly as it was.
void TestLocalStore::refusesAnotherProgramsFile_data()
{
    QTest::addColumn<QStringList>("statements");
    QTest::newRow("a table of its own") << QStringList{u"CREATE TABLE other (x INTEGER)"_s};
    // user_version is 0 in a new database, so a table with the right name is not enough to claim
    // the file.
    QTest::newRow("ours by name, but no schema version")
        << QStringList{u"CREATE TABLE documents (collection TEXT, id TEXT, body TEXT)"_s};
    // Version 1 is also what a genuine first-schema file carries, so the number alone cannot
    // settle whose file this is.
    QTest::newRow("a schema version and a table besides ours")
        << QStringList{u"CREATE TABLE documents (collection TEXT, id TEXT, body TEXT)"_s,
                       u"CREATE TABLE other (x INTEGER)"_s, u"PRAGMA user_version = 1"_s};
}

void TestLocalStore::refusesAnotherProgramsFile()
{
    QFETCH(QStringList, statements);
    const QString other = m_dir->filePath(u"other.sqlite"_s);
    // Lists the table names, then the schema version and the journal mode. The mode is included
    // because a switch to write-ahead logging is recorded in the file itself, and so would count
    // as a change. If the file cannot be opened the list is empty.
    auto tablesAndVersion = [&] {
        QStringList seen;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"other"_s);
            db.setDatabaseName(other);
            if (db.open()) {
                QSqlQuery q(db);
                q.exec(u"SELECT name FROM sqlite_master ORDER BY name"_s);
                while (q.next())
                    seen << q.value(0).toString();
                q.exec(u"PRAGMA user_version"_s);
                seen << (q.next() ? q.value(0).toString() : u"?"_s);
                q.exec(u"PRAGMA journal_mode"_s);
                seen << (q.next() ? q.value(0).toString() : u"?"_s);
            }
        }
        QSqlDatabase::removeDatabase(u"other"_s);
        return seen;
    };
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"other"_s);
        db.setDatabaseName(other);
        QVERIFY(db.open());
        for (const QString &sql : std::as_const(statements))
            QVERIFY(QSqlQuery(db).exec(sql));
    }
    QSqlDatabase::removeDatabase(u"other"_s);
    const QStringList before = tablesAndVersion();

    LocalStore store(other);
    QVERIFY(!store.isOpen());
    QVERIFY2(store.errorString().contains(u"not a file of Coppermark"_s), qPrintable(store.errorString()));
    QVERIFY(!store.seedIfEmpty(fixture(u"store_seed.json"_s)));
    // Closed before the second look, so that anything written on closing would be noticed too.
    store.close();
    QCOMPARE(tablesAndVersion(), before);
}

// A device or a pipe is not a store file, and nothing is made beside it.
void TestLocalStore::refusesSpecialFiles()
{
    // A folder can be tried on every platform; the named pipe is added only where mkfifo exists.
    const QString folder = m_dir->filePath(u"folder"_s);
    QVERIFY(QDir().mkpath(folder));
    QStringList special{folder};
#ifdef Q_OS_UNIX
    const QString pipe = m_dir->filePath(u"pipe"_s);
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    special << pipe;
#endif
    // Taken after the targets are made, so any further entry comes from the store. QDir::System is
    // needed for the pipe to be listed at all.
    const QStringList entries = QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &target : std::as_const(special)) {
        LocalStore store(target);
        QVERIFY(!store.isOpen());
        QVERIFY2(store.errorString().contains(u"not a regular file"_s), qPrintable(store.errorString()));
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot), entries);
        // The target must not have been replaced by an ordinary file either.
        QVERIFY(!QFileInfo(target).isFile());
    }
}

void TestLocalStore::seedsOnlyAnEmptyStore()
{
    QVERIFY2(m_store->seedIfEmpty(fixture(u"store_seed.json"_s)), qPrintable(m_store->errorString()));
    const auto coins = StoreTest::getCollection(*m_store, u"coins"_s);
    QVERIFY(coins.ok());
    // This check also guards the at(0) and at(1) below, since a failed QCOMPARE leaves the test.
    // Ids are in order, so 1793 is first.
    QCOMPARE(StoreTest::idsOf(*coins.value), (QStringList{u"1793"_s, u"1794"_s}));
    const QVariantMap expected1794{
        {u"varieties"_s,
         QVariantMap{
             {u"S-17b"_s,
              QVariantMap{{u"obv"_s, u"1794-S17b-O.jpg"_s}, {u"rarity"_s, u"R2"_s}, {u"finest"_s, qint64(65)}}}}},
        {u"order"_s, QVariantList{u"head"_s, u"edge"_s}},
        {u"filters"_s, QVariantList{}},
        {u"weight"_s, 10.0}};
    QVERIFY2(StoreTest::sameTyped(coins.value->at(1).fields, expected1794),
             qPrintable(StoreTest::describe(coins.value->at(1).fields)));
    QVERIFY(StoreTest::sameTyped(
        coins.value->at(0).fields,
        QVariantMap{{u"varieties"_s, QVariantMap{}}, {u"struck"_s, true}, {u"note"_s, QVariant::fromValue(nullptr)}}));

    // A store with documents is left alone, even by another file.
    QVERIFY(StoreTest::updateFields(*m_store, u"general"_s, u"settings"_s, {{u"splashFile"_s, u"mine.png"_s}}).ok());
    // True here means that nothing went wrong, not that documents were loaded.
    QVERIFY(m_store->seedIfEmpty(fixture(u"store_seed.json"_s)));
    const auto settings = StoreTest::getDocument(*m_store, u"general"_s, u"settings"_s);
    QVERIFY(settings.ok());
    QCOMPARE(settings.value->fields.value(u"splashFile"_s), QVariant(u"mine.png"_s));
}

void TestLocalStore::brokenSeedLeavesStoreEmpty()
{
    // A seed file that is not there is a failure with a message, even though the store itself is
    // open and empty.
    QVERIFY(!m_store->seedIfEmpty(m_dir->filePath(u"absent.json"_s)));
    QVERIFY(!m_store->errorString().isEmpty());

    // The first document is fine; the second has a hostile name, so neither may be stored.
    QFile file(m_dir->filePath(u"broken.json"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(R"({"documents":[{"name":"coins/1794","fields":{"a":{"integerValue":"1"}}},
                                {"name":"coins/../users","fields":{}}]})");
    file.close();
    QVERIFY(!m_store->seedIfEmpty(file.fileName()));
    QVERIFY(StoreTest::getCollection(*m_store, u"coins"_s).value->isEmpty());
}

void TestLocalStore::answersOnlyLivingContexts()
{
    QVERIFY(StoreTest::updateFields(*m_store, u"users"_s, u"ann"_s, {{u"x"_s, true}}).ok());
    int answered = 0;
    auto *gone = new QObject;
    // One request that would succeed and one with a refused id, as both kinds of answer must wait
    // for the event loop. A refusal given inside the call itself would arrive before the delete
    // and leave the count at 1.
    m_store->getDocument(u"users"_s, u"ann"_s, gone, [&](const StoreReply<Document> &) { ++answered; });
    m_store->getDocument(u"users"_s, u"a/b"_s, gone, [&](const StoreReply<Document> &) { ++answered; });
    delete gone;
    // A later request on a living context is answered, so the earlier answers have had their turn.
    QVERIFY(StoreTest::getDocument(*m_store, u"users"_s, u"ann"_s).ok());
    // One more turn for anything still queued; a callback run for the deleted context would raise
    // the count.
    QCoreApplication::processEvents();
    QCOMPARE(answered, 0);
}

void TestLocalStore::unopenedStoresFailWithoutStatus()
{
    NotOpenStore notOpen;
    LocalStore unopened;
    // The list type is spelled out because the two pointers have different types, from which a
    // plain braced list could not deduce one. Both stores are used only through their common base
    // here.
    for (DocumentStore *store : std::initializer_list<DocumentStore *>{&notOpen, &unopened}) {
        const auto read = StoreTest::getDocument(*store, u"users"_s, u"ann"_s);
        const auto list = StoreTest::getCollection(*store, u"coins"_s);
        const auto write = StoreTest::updateFields(*store, u"users"_s, u"ann"_s, {{u"x"_s, true}});
        for (const StoreError &error : {read.error, list.error, write.error}) {
            QCOMPARE(error.code, int(GrpcCode::NoStatus));
            QVERIFY(!error.message.isEmpty());
        }
        QVERIFY(!read.ok() && !list.ok() && !write.ok());
    }
    QCOMPARE(StoreTest::getDocument(notOpen, u"users"_s, u"ann"_s).error.message,
             u"The document store has not been initialised."_s);
}

// The guiless main sets up a QCoreApplication, which gives these tests the event loop they need
// without a display.
QTEST_GUILESS_MAIN(TestLocalStore)
#include "tst_local_store.moc"
