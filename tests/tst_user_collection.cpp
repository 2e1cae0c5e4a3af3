#include "core/save_state.h"
#include "core/user_collection.h"
#include "state/collection_file_state.h"
#include "state/user_collection_notifier.h"
#include "store/firestore_store.h"
#include "store/local_store.h"
#include "store/pending_journal.h"
#include "support/firestore_test_server.h"
#include "support/journal_fault.h"
#include "support/store_warnings.h"

#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <limits>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

QVariant i64(qint64 v)
{
    return QVariant::fromValue<qint64>(v);
}

// A store whose answers the test hands out by hand, in any order. It delivers even when the
// asker's context is gone, the worst a store could do, so the holder's own guard is what is tested.
class ManualStore : public DocumentStore
{
    Q_OBJECT
public:
    struct Read
    {
        QString id;
        DocumentCallback done;
    };
    struct Write
    {
        DocumentWrite write;
        WriteCallback done;
    };
    QList<Read> reads;
    QList<Write> writes;

    void getDocument(const QString &, const QString &id, QObject *, DocumentCallback done) override
    {
        reads.append({id, std::move(done)});
        emit asked();
    }
    void getCollection(const QString &, QObject *, CollectionCallback done) override
    {
        done(StoreReply<DocumentList>::failure({GrpcCode::Unimplemented, {}}));
    }
    void commit(const DocumentWrite &write, QObject *, WriteCallback done) override
    {
        writes.append({write, std::move(done)});
        emit asked();
    }
    void answerRead(int i, const QVariantMap &fields)
    {
        reads.at(i).done(StoreReply<Document>::success(Document{reads.at(i).id, fields}));
    }
    void failRead(int i, int code) { reads.at(i).done(StoreReply<Document>::failure({code, u"x"_s})); }
    void answerWrite(int i) { writes.at(i).done(StoreReply<WriteDone>::success({})); }
    void failWrite(int i, int code) { writes.at(i).done(StoreReply<WriteDone>::failure({code, u"refused"_s})); }

    // A write as a list of "set <path>=<value>" and "delete <path>", in the order given.
    QStringList describe(int i) const
    {
        QStringList out;
        const DocumentWrite &w = writes.at(i).write;
        for (const FieldWrite &f : w.fields) {
            const QString path = f.path.join(u'.');
            out << (f.value ? u"set %1=%2"_s.arg(path, StoreTest::describe(*f.value)) : u"delete "_s + path);
        }
        return out;
    }

signals:
    void asked();
};

// Changes the journal's file behind its back, as a full disk or a damaged file would.
bool tamper(const QString &file, const QString &sql)
{
    bool done = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"tamper"_s);
        db.setDatabaseName(file);
        done = db.open() && QSqlQuery(db).exec(sql);
        db.close();
    }
    QSqlDatabase::removeDatabase(u"tamper"_s);
    return done;
}

QVariantMap sampleFields()
{
    return {{u"_1794"_s, QVariantMap{{u"S-1"_s, i64(45)}, {u"S-2"_s, i64(20)}}},
            {u"_1800"_s, QVariantMap{{u"S-9"_s, i64(12)}}}};
}

} // namespace

class TestUserCollection : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    StoreTest::Backend m_backend; // the store under test and the data it reads and writes

    void openBackend(bool rest)
    {
        static int n = 0;
        QVERIFY(m_backend.open(rest, m_dir.filePath(u"store%1.sqlite"_s.arg(++n))));
    }

    QVariantMap storedFields(const QString &user)
    {
        const auto reply = StoreTest::getDocument(*m_backend.data, u"collections"_s, user);
        return reply.ok() ? reply.value->fields : QVariantMap{{u"missing"_s, reply.error.code}};
    }

    std::unique_ptr<PendingJournal> m_journal;

    std::unique_ptr<UserCollectionNotifier> makeNotifier(const QString &user)
    {
        auto notifier = std::make_unique<UserCollectionNotifier>([this] { return m_backend.store.get(); },
                                                                 [] { return nullptr; }, m_journal.get());
        notifier->setRetryRange(5, 20);
        notifier->setUser(user);
        return notifier;
    }

    // The REST backend holding sampleFields() for alice, and a holder that has loaded them.
    std::unique_ptr<UserCollectionNotifier> aliceOverRest()
    {
        if (!m_backend.open(true, {})
            || !StoreTest::updateFields(*m_backend.data, u"collections"_s, u"alice"_s, sampleFields()).ok())
            return nullptr;
        auto notifier = makeNotifier(u"alice"_s);
        if (!QTest::qWaitFor(
                [&] { return !notifier->loading() && notifier->saveStateText() == u"All changes saved"_s; }))
            return nullptr;
        return notifier;
    }

    ManualStore *useManualStore()
    {
        auto store = std::make_unique<ManualStore>();
        ManualStore *manual = store.get();
        m_backend.store = std::move(store);
        return manual;
    }

private slots:
    void init()
    {
        failOnStoreWarnings();
        static int n = 0;
        m_journal = std::make_unique<PendingJournal>();
        QVERIFY(m_journal->open(m_dir.filePath(u"journal%1.sqlite"_s.arg(++n))));
    }

    void decode_data()
    {
        QTest::addColumn<QVariantMap>("fields");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QVariantMap>("expected"); // as written back
        QTest::newRow("underscore, bare year, empty year")
            << QVariantMap{{u"_1794"_s, QVariantMap{{u"S-1"_s, i64(45)}}},
                           {u"1795"_s, QVariantMap{{u"S-2"_s, i64(12)}}},
                           {u"_1796"_s, QVariantMap()}}
            << true
            << QVariantMap{{u"_1794"_s, QVariantMap{{u"S-1"_s, i64(45)}}},
                           {u"_1795"_s, QVariantMap{{u"S-2"_s, i64(12)}}}};
        // Numbers no grade can have are left out; the grades beside them stay.
        QTest::newRow("grades off the scale left out")
            << QVariantMap{{u"_1794"_s,
                            QVariantMap{{u"S-1"_s, i64(0)},
                                        {u"S-2"_s, i64(qint64(1) << 40)},
                                        {u"S-3"_s, i64(70)},
                                        {u"S-4"_s, i64(std::numeric_limits<qint64>::min())},
                                        {u"S-5"_s, i64(71)},
                                        {u"S-6"_s, i64(1)}}},
                           {u"_1795"_s, QVariantMap{{u"S-1"_s, i64(std::numeric_limits<qint64>::max())}}}}
            << true << QVariantMap{{u"_1794"_s, QVariantMap{{u"S-3"_s, i64(70)}, {u"S-6"_s, i64(1)}}}};
        QTest::newRow("not a year, empty: ignored")
            << QVariantMap{{u"_notes"_s, QVariantMap()}, {u"_1800"_s, QVariantMap{{u"S-9"_s, i64(3)}}}} << true
            << QVariantMap{{u"_1800"_s, QVariantMap{{u"S-9"_s, i64(3)}}}};
        // Fields that name no year belong to someone else: left out, the years beside them read.
        QTest::newRow("not a year") << QVariantMap{{u"_notes"_s, QVariantMap{{u"x"_s, i64(1)}}},
                                                   {u"_1800"_s, QVariantMap{{u"S-9"_s, i64(3)}}}}
                                    << true << QVariantMap{{u"_1800"_s, QVariantMap{{u"S-9"_s, i64(3)}}}};
        QTest::newRow("not a year, not a map")
            << QVariantMap{{u"owner"_s, u"me"_s}, {u"_1800"_s, QVariantMap{{u"S-9"_s, i64(3)}}}} << true
            << QVariantMap{{u"_1800"_s, QVariantMap{{u"S-9"_s, i64(3)}}}};
        QTest::newRow("two underscores") << QVariantMap{{u"__1794"_s, QVariantMap{{u"x"_s, i64(1)}}}} << true
                                         << QVariantMap();
        QTest::newRow("year with a blank")
            << QVariantMap{{u"_17 94"_s, QVariantMap{{u"x"_s, i64(1)}}}} << true << QVariantMap();
        QTest::newRow("year too large") << QVariantMap{{u"_99999999999"_s, QVariantMap{{u"x"_s, i64(1)}}}} << true
                                        << QVariantMap();
        QTest::newRow("real grade") << QVariantMap{{u"_1794"_s, QVariantMap{{u"S-1"_s, 45.0}}}} << false
                                    << QVariantMap();
        QTest::newRow("text grade") << QVariantMap{{u"_1794"_s, QVariantMap{{u"S-1"_s, u"45"_s}}}} << false
                                    << QVariantMap();
        QTest::newRow("null grade") << QVariantMap{{u"_1794"_s, QVariantMap{{u"S-1"_s, QVariant::fromValue(nullptr)}}}}
                                    << false << QVariantMap();
        QTest::newRow("year not a map") << QVariantMap{{u"_1794"_s, i64(45)}} << false << QVariantMap();
        QTest::newRow("bad field after a good one")
            << QVariantMap{{u"_1794"_s, QVariantMap{{u"S-1"_s, i64(45)}}}, {u"_1795"_s, QVariantList()}} << false
            << QVariantMap();
    }
    void decode()
    {
        QFETCH(QVariantMap, fields);
        QFETCH(bool, ok);
        QFETCH(QVariantMap, expected);
        const auto decoded = UserCollection::fromDocumentFields({}, u"me"_s, fields);
        QCOMPARE(decoded.has_value(), ok);
        if (decoded) {
            QCOMPARE(decoded->userID, u"me"_s);
            QVERIFY(StoreTest::sameTyped(decoded->toDocumentFields(), expected));
        }
    }

    // Changes, then the written form read back: a cleared year is written empty and gone after a
    // reload; grades keep their 64-bit integer type both ways.
    void editAndRoundTrip()
    {
        UserCollection c({}, u"me"_s);
        c.removeGrade(1799, u"S-1"_s);
        QVERIFY(!c.gradesMap(1799));
        c.addGrade(1794, u"S-3"_s, 30);
        c.addGrade(1794, u"S-1"_s, 45);
        c.addGrade(1794, u"S-3"_s, 35); // replaces, keeps its place
        c.addGrade(1796, u"S-90"_s, 12);
        c.removeGrade(1796, u"S-90"_s);
        c.removeGrade(1796, u"S-90"_s);
        QCOMPARE(c.gradesMap(1794)->keys(), (QStringList{u"S-3"_s, u"S-1"_s}));
        QCOMPARE(c.getGrade(1794, u"S-3"_s), std::optional<qint64>(35));
        QVERIFY(!c.getGrade(1794, u"S-2"_s));
        QVERIFY(c.gradesMap(1796) && c.gradesMap(1796)->isEmpty());
        QCOMPARE(c.years(), (QList<int>{1794, 1796}));

        const QVariantMap written = c.toDocumentFields();
        QVERIFY(StoreTest::sameTyped(written,
                                     QVariantMap{{u"_1794"_s, QVariantMap{{u"S-1"_s, i64(45)}, {u"S-3"_s, i64(35)}}},
                                                 {u"_1796"_s, QVariantMap()}}));
        const auto back = UserCollection::fromDocumentFields({}, u"me"_s, written);
        QVERIFY(back);
        QCOMPARE(back->years(), QList<int>{1794});
        QCOMPARE(back->getGrade(1794, u"S-1"_s), std::optional<qint64>(45));

        // The copy is independent of the original.
        UserCollection copy = UserCollection::copy(c);
        copy.addGrade(1794, u"S-1"_s, 50);
        QCOMPARE(c.getGrade(1794, u"S-1"_s), std::optional<qint64>(45));
    }

    void backends_data()
    {
        QTest::addColumn<bool>("rest");
        QTest::newRow("local store") << false;
        QTest::newRow("REST server") << true;
    }

    // Load a user's grades, grade and clear: the held collection changes at once, and the
    // document ends up holding each touched year's whole map, other years untouched.
    void loadAndWrite_data() { backends_data(); }
    void loadAndWrite()
    {
        QFETCH(bool, rest);
        openBackend(rest);
        QVERIFY(StoreTest::updateFields(*m_backend.data, u"collections"_s, u"alice"_s, sampleFields()).ok());

        auto notifier = makeNotifier(u"alice"_s);
        QVERIFY(notifier->loading());
        QCOMPARE(notifier->userID(), u""_s);
        QTRY_VERIFY(!notifier->loading());
        QCOMPARE(notifier->userID(), u"alice"_s);
        QCOMPARE(notifier->getGrade(1794, u"S-1"_s), 45);
        QCOMPARE(notifier->totalGrades(), 3);

        QSignalSpy changed(notifier.get(), &UserCollectionNotifier::gradesChanged);
        QSignalSpy years(notifier.get(), &UserCollectionNotifier::yearsChanged);
        notifier->addGrade(1794, u"S-3"_s, 30);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(years.size(), 0);
        notifier->addGrade(1794, u"S-3"_s, 30); // the same again changes nothing that shows
        QCOMPARE(changed.size(), 1);
        QCOMPARE(notifier->gradeLabel(1794, u"S-3"_s), u"VF30"_s);
        notifier->addGrade(1857, u"N1"_s, 63);
        QTRY_VERIFY(StoreTest::sameTyped(
            storedFields(u"alice"_s),
            QVariantMap{{u"_1794"_s, QVariantMap{{u"S-1"_s, i64(45)}, {u"S-2"_s, i64(20)}, {u"S-3"_s, i64(30)}}},
                        {u"_1800"_s, QVariantMap{{u"S-9"_s, i64(12)}}},
                        {u"_1857"_s, QVariantMap{{u"N1"_s, i64(63)}}}}));

        notifier->removeGrade(1800, u"S-9"_s);
        QVERIFY(notifier->gradedVarieties(1800).isEmpty());
        QVERIFY(notifier->years().contains(1800));
        QTRY_VERIFY(StoreTest::sameTyped(storedFields(u"alice"_s).value(u"_1800"_s), QVariantMap()));

        // A new holder reads back what was written; the emptied year is gone.
        auto again = makeNotifier(u"alice"_s);
        QTRY_VERIFY(!again->loading());
        QCOMPARE(again->years(), (QList<int>{1794, 1857}));
        QCOMPARE(again->getGrade(1794, u"S-3"_s), 30);
    }

    // A user without a document starts empty, and the first grade creates the document.
    void missingDocument_data() { backends_data(); }
    void missingDocument()
    {
        QFETCH(bool, rest);
        openBackend(rest);
        auto notifier = makeNotifier(u"newcomer"_s);
        QTRY_VERIFY(!notifier->loading());
        QCOMPARE(notifier->userID(), u"newcomer"_s);
        QVERIFY(!notifier->loadFailed());
        QCOMPARE(notifier->totalGrades(), 0);
        notifier->addGrade(1803, u"S-231"_s, 40);
        QTRY_VERIFY(StoreTest::sameTyped(storedFields(u"newcomer"_s),
                                         QVariantMap{{u"_1803"_s, QVariantMap{{u"S-231"_s, i64(40)}}}}));
    }

    // A write the store refuses for a passing reason is sent again after a growing wait, until
    // it goes through; one it refuses for good is not, until the collector asks.
    void retriesOnlyPassingFailures_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("retried");
        QTest::newRow("UNAVAILABLE") << int(GrpcCode::Unavailable) << true;
        QTest::newRow("DEADLINE_EXCEEDED") << int(GrpcCode::DeadlineExceeded) << true;
        QTest::newRow("RESOURCE_EXHAUSTED") << int(GrpcCode::ResourceExhausted) << true;
        QTest::newRow("ABORTED") << int(GrpcCode::Aborted) << true;
        QTest::newRow("INTERNAL") << int(GrpcCode::Internal) << true;
        QTest::newRow("PERMISSION_DENIED") << int(GrpcCode::PermissionDenied) << false;
        QTest::newRow("INVALID_ARGUMENT") << int(GrpcCode::InvalidArgument) << false;
        QTest::newRow("NOT_FOUND") << int(GrpcCode::NotFound) << false;
        QTest::newRow("UNKNOWN") << int(GrpcCode::Unknown) << false;
        QTest::newRow("refused before sending") << int(GrpcCode::NoStatus) << false;
    }
    void retriesOnlyPassingFailures()
    {
        QFETCH(int, code);
        QFETCH(bool, retried);
        ManualStore *manual = useManualStore();
        auto notifier = makeNotifier(u"alice"_s);
        manual->answerRead(0, sampleFields());
        QSignalSpy asked(manual, &ManualStore::asked);

        notifier->addGrade(1794, u"S-3"_s, 30);
        QCOMPARE(manual->writes.size(), 1);
        QCOMPARE(notifier->saveStateText(), u"Saving..."_s);
        for (int attempt = 0; attempt < 3; ++attempt) {
            manual->failWrite(manual->writes.size() - 1, code);
            QCOMPARE(notifier->pendingChanges(), 1);
            QVERIFY(notifier->needsAttention());
            QVERIFY(notifier->saveStateText().startsWith(u"1 change waiting to be saved — "_s));
            QVERIFY(notifier->saveStateText().contains(u"code %1: refused"_s.arg(code)));
            QVERIFY(notifier->saveStateText().contains(u"kept for the next start"_s));
            QCOMPARE(notifier->saveStateText().contains(u"will retry"_s), retried);
            if (!retried)
                break;
            QVERIFY(asked.wait());
            QCOMPARE(manual->writes.size(), attempt + 2);
        }
        if (!retried) {
            // Many times the longest wait passes without a new attempt.
            QVERIFY(!asked.wait(200));
            QCOMPARE(manual->writes.size(), 1);
            notifier->retry();
            QCOMPARE(manual->writes.size(), 2);
        }
        QCOMPARE(manual->describe(manual->writes.size() - 1), QStringList{u"set _1794.S-3=qlonglong(30)"_s});
        manual->answerWrite(manual->writes.size() - 1);
        QCOMPARE(notifier->pendingChanges(), 0);
        QCOMPARE(notifier->saveStateText(), u"All changes saved"_s);
        QVERIFY(!notifier->needsAttention());
    }

    // A change the journal cannot record (a full disk) is not made: the grade shown stays the
    // stored one and the pages say why, without promising to keep it. Once the journal records
    // again, so does the collection.
    void unrecordedChangeIsRefused()
    {
        auto notifier = aliceOverRest();
        QVERIFY(notifier);
        QVERIFY(tamper(m_journal->filePath(),
                       u"CREATE TRIGGER full BEFORE INSERT ON pending "
                       "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END"_s));
        QSignalSpy changed(notifier.get(), &UserCollectionNotifier::gradesChanged);
        notifier->addGrade(1794, u"S-1"_s, 50);
        notifier->removeGrade(1800, u"S-9"_s);
        QCOMPARE(notifier->getGrade(1794, u"S-1"_s), 45);
        QCOMPARE(notifier->getGrade(1800, u"S-9"_s), 12);
        QCOMPARE(changed.size(), 0);
        QCOMPARE(notifier->pendingChanges(), 0);
        QVERIFY(notifier->needsAttention());
        const QString text = notifier->saveStateText();
        QVERIFY2(text.startsWith(u"Your last change was not made: it could not be recorded on this machine ("_s)
                     && text.contains(u"database or disk is full"_s) && !text.contains(u"kept for the next start"_s),
                 qPrintable(text));

        QVERIFY(tamper(m_journal->filePath(), u"DROP TRIGGER full"_s));
        notifier->addGrade(1794, u"S-1"_s, 50);
        QCOMPARE(notifier->getGrade(1794, u"S-1"_s), 50);
        QTRY_COMPARE(notifier->saveStateText(), u"All changes saved"_s);
        QCOMPARE(storedFields(u"alice"_s).value(u"_1794"_s).toMap().value(u"S-1"_s), i64(50));
    }

    // Where no journal file can be made (no data folder to write in) grades cannot be changed, and
    // the pages say so from the start rather than keep changes in memory that a restart forgets.
    void noJournalNoGrading()
    {
        openBackend(true);
        QVERIFY(StoreTest::updateFields(*m_backend.data, u"collections"_s, u"alice"_s, sampleFields()).ok());
        m_journal = std::make_unique<PendingJournal>();
        QVERIFY(!m_journal->open(m_dir.filePath(u"no/such/folder/journal.sqlite"_s)));
        auto notifier = makeNotifier(u"alice"_s);
        QTRY_VERIFY(!notifier->loading());
        const QString cannot =
            u"Grades cannot be changed: no record of unsaved changes can be kept on this machine ("_s;
        QVERIFY2(notifier->saveStateText().startsWith(cannot), qPrintable(notifier->saveStateText()));
        QVERIFY(notifier->needsAttention());
        notifier->addGrade(1794, u"S-1"_s, 50);
        QCOMPARE(notifier->getGrade(1794, u"S-1"_s), 45);
        QVERIFY(notifier->saveStateText().startsWith(cannot));
        QVERIFY(StoreTest::sameTyped(storedFields(u"alice"_s), sampleFields()));
    }

    // A journal whose changes cannot be read never lets the pages say that everything is saved.
    void unreadableJournalIsNotSaved()
    {
        auto notifier = aliceOverRest();
        QVERIFY(notifier);
        QVERIFY(tamper(m_journal->filePath(), u"DROP TABLE pending"_s));
        notifier->retry();
        QVERIFY2(
            notifier->saveStateText().startsWith(
                u"Your changes cannot be checked: the record of unsaved changes on this machine cannot be read ("_s),
            qPrintable(notifier->saveStateText()));
        QVERIFY(notifier->needsAttention());
    }

    // Changes the store confirmed whose record the journal cannot take out are never sent again:
    // saving stops with the reason until Retry can take them out.
    void confirmedChangesAreNotResent()
    {
        auto notifier = aliceOverRest();
        QVERIFY(notifier);
        int commits = 0;
        connect(m_backend.server.get(), &FirestoreTestServer::requestReceived, notifier.get(),
                [&commits](const QByteArray &, const QByteArray &target) { commits += target.endsWith(":commit"); });
        QVERIFY(tamper(m_journal->filePath(),
                       u"CREATE TRIGGER keep BEFORE DELETE ON pending "
                       "BEGIN SELECT RAISE(ABORT, 'attempt to write a readonly database'); END"_s));
        notifier->addGrade(1794, u"S-3"_s, 30);
        const QString stopped = u"Saving stopped: saved changes could not be taken off the record on this machine ("_s;
        QTRY_VERIFY2(notifier->saveStateText().startsWith(stopped), qPrintable(notifier->saveStateText()));
        QVERIFY(notifier->needsAttention());
        QCOMPARE(notifier->pendingChanges(), 0);
        // A resend would have reached the server before this read does.
        QVERIFY(StoreTest::getDocument(*m_backend.store, u"collections"_s, u"alice"_s).ok());
        QCOMPARE(commits, 1);
        QCOMPARE(storedFields(u"alice"_s).value(u"_1794"_s).toMap().value(u"S-3"_s), i64(30));

        notifier->retry();
        QVERIFY(notifier->saveStateText().startsWith(stopped));
        QVERIFY(tamper(m_journal->filePath(), u"DROP TRIGGER keep"_s));
        notifier->retry();
        QCOMPARE(notifier->saveStateText(), u"All changes saved"_s);
        QVERIFY(m_journal->pending(u"alice"_s).isEmpty());
        QVERIFY(StoreTest::getDocument(*m_backend.store, u"collections"_s, u"alice"_s).ok());
        QCOMPARE(commits, 1);
    }

    // A document that also holds fields that name no year loads its years, and writes leave
    // those fields as they are.
    void fieldsOfNoYearAreLeftAlone_data() { backends_data(); }
    void fieldsOfNoYearAreLeftAlone()
    {
        QFETCH(bool, rest);
        openBackend(rest);
        QVariantMap fields = sampleFields();
        fields.insert(u"_notes"_s, QVariantMap{{u"S-1"_s, u"a fine one"_s}});
        fields.insert(u"owner"_s, u"alice"_s);
        QVERIFY(StoreTest::updateFields(*m_backend.data, u"collections"_s, u"alice"_s, fields).ok());
        auto notifier = makeNotifier(u"alice"_s);
        QTRY_VERIFY(!notifier->loading());
        QVERIFY(!notifier->loadFailed());
        QCOMPARE(notifier->getGrade(1794, u"S-1"_s), 45);
        notifier->addGrade(1794, u"S-1"_s, 50);
        QTRY_COMPARE(notifier->saveStateText(), u"All changes saved"_s);
        QVariantMap expected = fields;
        expected.insert(u"_1794"_s, QVariantMap{{u"S-1"_s, i64(50)}, {u"S-2"_s, i64(20)}});
        QVERIFY2(StoreTest::sameTyped(storedFields(u"alice"_s), expected),
                 qPrintable(StoreTest::describe(storedFields(u"alice"_s))));
    }

    // Two machines of one collector on one store, both holding a year still under its old name.
    // One moves it (clearing a grade) and adds another; the other, which read the year before,
    // then changes it too: its write must neither bring the cleared grade back nor lose the new one.
    void legacyYearMovedOnTwoMachines()
    {
        openBackend(true);
        QVERIFY(StoreTest::updateFields(*m_backend.data, u"collections"_s, u"alice"_s,
                                        {{u"1794"_s, QVariantMap{{u"S-1"_s, i64(45)}, {u"S-2"_s, i64(20)}}},
                                         {u"_1795"_s, QVariantMap{{u"N1"_s, i64(1)}}}})
                    .ok());
        auto first = makeNotifier(u"alice"_s);
        PendingJournal otherJournal;
        QVERIFY(otherJournal.open(m_dir.filePath(u"other-machine.sqlite"_s)));
        FirestoreStore otherStore(m_backend.server->clientOptions());
        UserCollectionNotifier second([&otherStore] { return &otherStore; }, [] { return nullptr; }, &otherJournal);
        second.setRetryRange(5, 20);
        second.setUser(u"alice"_s);
        QTRY_VERIFY(!first->loading() && !second.loading());
        QCOMPARE(first->getGrade(1794, u"S-1"_s), 45);

        second.removeGrade(1794, u"S-1"_s);
        QTRY_COMPARE(second.saveStateText(), u"All changes saved"_s);
        second.addGrade(1794, u"S-4"_s, 4);
        QTRY_COMPARE(second.saveStateText(), u"All changes saved"_s);

        first->addGrade(1794, u"S-3"_s, 30);
        QTRY_COMPARE(first->saveStateText(), u"All changes saved"_s);
        const QVariantMap expected{
            {u"_1794"_s, QVariantMap{{u"S-2"_s, i64(20)}, {u"S-3"_s, i64(30)}, {u"S-4"_s, i64(4)}}},
            {u"_1795"_s, QVariantMap{{u"N1"_s, i64(1)}}}};
        QVERIFY2(StoreTest::sameTyped(storedFields(u"alice"_s), expected),
                 qPrintable(StoreTest::describe(storedFields(u"alice"_s))));
        // The first machine shows what the store holds now.
        QCOMPARE(first->getGrade(1794, u"S-4"_s), 4);
        QVERIFY(!first->hasGrade(1794, u"S-1"_s));
    }

    // Waits keep their spread at the longest wait too, where many clients cut off together would
    // otherwise all come back in the same instant.
    void retrySpacingStaysSpreadAtTheCap()
    {
        RetryBackoff backoff;
        backoff.setRange(1000, 60000);
        for (int i = 0; i < 12; ++i)
            backoff.nextDelayMs();
        QList<int> waits;
        for (int i = 0; i < 200; ++i)
            waits << backoff.nextDelayMs();
        const auto [shortest, longest] = std::minmax_element(waits.cbegin(), waits.cend());
        QVERIFY2(*shortest > 0 && *longest <= 60000, qPrintable(u"%1..%2"_s.arg(*shortest).arg(*longest)));
        QVERIFY2(waits.count(60000) < 10, qPrintable(u"%1 of 200 waits at the cap"_s.arg(waits.count(60000))));
        QVERIFY2(*longest - *shortest > 60000 / 5, qPrintable(u"%1..%2"_s.arg(*shortest).arg(*longest)));
    }

    // A failed write over the real network: the grade stays shown, the write goes through once
    // the store is back, and other grades of that year are left as they are.
    void failedWriteIsRetriedOverRest()
    {
        openBackend(true);
        QVERIFY(StoreTest::updateFields(*m_backend.data, u"collections"_s, u"alice"_s, sampleFields()).ok());
        auto notifier = makeNotifier(u"alice"_s);
        QTRY_VERIFY(!notifier->loading());

        m_backend.server->setFault(FirestoreTestServer::Fault::ErrorStatus, 503, u"UNAVAILABLE"_s);
        m_backend.server->setFaultOnly(u"commit"_s);
        m_backend.server->resetRequestCount();
        notifier->addGrade(1794, u"S-1"_s, 50);
        QTRY_VERIFY(m_backend.server->requestCount() >= 3);
        QCOMPARE(notifier->getGrade(1794, u"S-1"_s), 50);
        QTRY_VERIFY(notifier->saveStateText().contains(u"will retry (code 14: Injected failure)"_s));
        QVERIFY(StoreTest::sameTyped(storedFields(u"alice"_s), sampleFields()));
        // Another machine grades the same year meanwhile.
        QVERIFY(StoreTest::commit(*m_backend.data,
                                  {u"collections"_s, u"alice"_s, {{FieldPath{u"_1794"_s, u"S-8"_s}, i64(8)}}, {}})
                    .ok());

        m_backend.server->setFault(FirestoreTestServer::Fault::None);
        QTRY_COMPARE(notifier->saveStateText(), u"All changes saved"_s);
        QVERIFY(StoreTest::sameTyped(
            storedFields(u"alice"_s),
            QVariantMap{{u"_1794"_s, QVariantMap{{u"S-1"_s, i64(50)}, {u"S-2"_s, i64(20)}, {u"S-8"_s, i64(8)}}},
                        {u"_1800"_s, QVariantMap{{u"S-9"_s, i64(12)}}}}));
    }

    // An unreadable collection shows its notice; changes made meanwhile wait, and are laid over
    // the stored grades once a read succeeds, variety by variety. A passing failure is read
    // again by itself; the others when the collector presses Retry.
    void unreadable_data()
    {
        QTest::addColumn<bool>("malformed");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("readAgainAlone");
        QTest::addColumn<QString>("reason");
        QTest::newRow("malformed document") << true << 0 << false << u"grade of S-1 in _1795 is not an integer"_s;
        QTest::newRow("unavailable") << false << int(GrpcCode::Unavailable) << true << u"code 14: x"_s;
        QTest::newRow("permission denied") << false << int(GrpcCode::PermissionDenied) << false << u"code 7: x"_s;
    }
    void unreadable()
    {
        QFETCH(bool, malformed);
        QFETCH(int, code);
        QFETCH(bool, readAgainAlone);
        QFETCH(QString, reason);
        ManualStore *manual = useManualStore();
        auto notifier = makeNotifier(u"alice"_s);
        QCOMPARE(manual->reads.size(), 1);
        QCOMPARE(manual->reads.at(0).id, u"alice"_s);
        QSignalSpy asked(manual, &ManualStore::asked);
        QSignalSpy failed(notifier.get(), &UserCollectionNotifier::loadFailedChanged);
        if (malformed) {
            QVariantMap fields = sampleFields();
            fields.insert(u"_1795"_s, QVariantMap{{u"S-1"_s, 45.0}});
            manual->answerRead(0, fields);
        } else {
            manual->failRead(0, code);
        }
        QCOMPARE(failed.size(), 1);
        QCOMPARE(notifier->userID(), u"alice"_s);
        QVERIFY(notifier->loadFailed());
        QVERIFY(notifier->needsAttention());
        QCOMPARE(notifier->loadErrorText(), u"Your collection could not be loaded: "_s + reason);
        QVERIFY(notifier->years().isEmpty());

        notifier->addGrade(1794, u"S-3"_s, 30);
        notifier->addGrade(1800, u"S-9"_s, 1);
        notifier->removeGrade(1800, u"S-9"_s);
        QCOMPARE(notifier->getGrade(1794, u"S-3"_s), 30);
        QVERIFY(manual->writes.isEmpty());
        QVERIFY(notifier->saveStateText().startsWith(u"2 changes waiting to be saved"_s));

        if (readAgainAlone) {
            QVERIFY(asked.wait());
        } else {
            QVERIFY(!asked.wait(200));
            notifier->retry();
        }
        QCOMPARE(manual->reads.size(), 2);
        manual->answerRead(1, sampleFields());
        QVERIFY(!notifier->loadFailed());
        QCOMPARE(notifier->loadErrorText(), u""_s);
        QCOMPARE(notifier->getGrade(1794, u"S-1"_s), 45);
        QCOMPARE(notifier->getGrade(1794, u"S-3"_s), 30);
        QVERIFY(!notifier->hasGrade(1800, u"S-9"_s));
        QCOMPARE(manual->writes.size(), 1);
        QCOMPARE(manual->describe(0), (QStringList{u"set _1794.S-3=qlonglong(30)"_s, u"delete _1800.S-9"_s}));
    }

    // Changes made before the first read lands are kept, laid over what it brings.
    void changesDuringFirstRead()
    {
        ManualStore *manual = useManualStore();
        auto notifier = makeNotifier(u"alice"_s);
        QVERIFY(notifier->loading());
        notifier->addGrade(1794, u"S-2"_s, 25); // stored as 20: the collector's newer grade wins
        notifier->addGrade(1857, u"N1"_s, 63);
        QVERIFY(manual->writes.isEmpty());
        QCOMPARE(notifier->pendingChanges(), 2);

        manual->answerRead(0, sampleFields());
        QCOMPARE(notifier->userID(), u"alice"_s);
        QCOMPARE(notifier->getGrade(1794, u"S-1"_s), 45);
        QCOMPARE(notifier->getGrade(1794, u"S-2"_s), 25);
        QCOMPARE(notifier->getGrade(1800, u"S-9"_s), 12);
        QCOMPARE(notifier->getGrade(1857, u"N1"_s), 63);
        QCOMPARE(manual->writes.size(), 1);
        QCOMPARE(manual->describe(0), (QStringList{u"set _1794.S-2=qlonglong(25)"_s, u"set _1857.N1=qlonglong(63)"_s}));
    }

    // A year stored under another name than "_<year>" moves to its proper field with its first
    // change, in one write that also deletes the stray field: a cleared grade stays cleared.
    void strayYearMoves_data()
    {
        QTest::addColumn<QString>("variety");
        QTest::addColumn<int>("grade"); // 0: clear
        QTest::addColumn<QVariantMap>("year"); // _1796 afterwards
        QTest::newRow("clear a grade from the stray field")
            << u"S-1"_s << 0 << QVariantMap{{u"S-2"_s, i64(20)}, {u"S-4"_s, i64(4)}};
        QTest::newRow("clear a grade from the proper field")
            << u"S-2"_s << 0 << QVariantMap{{u"S-1"_s, i64(12)}, {u"S-4"_s, i64(4)}};
        QTest::newRow("set a new grade") << u"S-3"_s << 30
                                         << QVariantMap{{u"S-1"_s, i64(12)},
                                                        {u"S-2"_s, i64(20)},
                                                        {u"S-3"_s, i64(30)},
                                                        {u"S-4"_s, i64(4)}};
    }
    void strayYearMoves()
    {
        QFETCH(QString, variety);
        QFETCH(int, grade);
        QFETCH(QVariantMap, year);
        openBackend(true);
        QVERIFY(StoreTest::updateFields(*m_backend.data, u"collections"_s, u"alice"_s,
                                        {{u"1796"_s, QVariantMap{{u"S-1"_s, i64(12)}}},
                                         {u"_01796"_s, QVariantMap{{u"S-4"_s, i64(4)}}},
                                         {u"_1796"_s, QVariantMap{{u"S-2"_s, i64(20)}}},
                                         {u"_1794"_s, QVariantMap{{u"S-1"_s, i64(45)}}}})
                    .ok());
        auto notifier = makeNotifier(u"alice"_s);
        QTRY_VERIFY(!notifier->loading());
        QCOMPARE(notifier->gradeCount(1796), 3);
        if (grade)
            notifier->addGrade(1796, variety, grade);
        else
            notifier->removeGrade(1796, variety);
        QTRY_COMPARE(notifier->saveStateText(), u"All changes saved"_s);
        const QVariantMap expected{{u"_1794"_s, QVariantMap{{u"S-1"_s, i64(45)}}}, {u"_1796"_s, year}};
        QVERIFY2(StoreTest::sameTyped(storedFields(u"alice"_s), expected),
                 qPrintable(StoreTest::describe(storedFields(u"alice"_s))));

        // Later changes of that year touch only their own variety, and a reload shows the same.
        notifier->addGrade(1796, u"S-9"_s, 9);
        QTRY_COMPARE(notifier->saveStateText(), u"All changes saved"_s);
        QCOMPARE(storedFields(u"alice"_s).value(u"_1796"_s).toMap().value(u"S-9"_s), i64(9));
        auto again = makeNotifier(u"alice"_s);
        QTRY_VERIFY(!again->loading());
        QCOMPARE(again->gradedVarieties(1796).size(), year.size() + 1);
        QCOMPARE(again->hasGrade(1796, variety), grade != 0);
    }

    // Switching users reloads; whichever order the answers come in, the newest user's wins.
    void userSwitch_data()
    {
        QTest::addColumn<bool>("oldAnswersLast");
        QTest::newRow("old answer arrives last") << true;
        QTest::newRow("old answer arrives first") << false;
    }
    void userSwitch()
    {
        QFETCH(bool, oldAnswersLast);
        auto store = std::make_unique<ManualStore>();
        ManualStore *manual = store.get();
        m_backend.store = std::move(store);
        auto notifier = makeNotifier(u"alice"_s);
        notifier->setUser(u"bob"_s);
        QCOMPARE(manual->reads.size(), 2);
        QCOMPARE(manual->reads.at(1).id, u"bob"_s);
        QVERIFY(notifier->loading());

        const QVariantMap bobs{{u"_1820"_s, QVariantMap{{u"N1"_s, i64(60)}}}};
        if (oldAnswersLast) {
            manual->answerRead(1, bobs);
            manual->answerRead(0, sampleFields());
        } else {
            manual->answerRead(0, sampleFields());
            QVERIFY(notifier->loading());
            QCOMPARE(notifier->totalGrades(), 0);
            manual->answerRead(1, bobs);
        }
        QCOMPARE(notifier->userID(), u"bob"_s);
        QCOMPARE(notifier->years(), QList<int>{1820});
        QVERIFY(!notifier->loading());

        // Signing out drops bob's grades; nothing more is read.
        notifier->setUser(u""_s);
        QCOMPARE(notifier->userID(), u""_s);
        QVERIFY(notifier->years().isEmpty());
        QVERIFY(!notifier->loading());
        QCOMPARE(manual->reads.size(), 2);
    }

    void userSwitchOverLocalStore()
    {
        openBackend(false);
        QVERIFY(StoreTest::updateFields(*m_backend.data, u"collections"_s, u"alice"_s, sampleFields()).ok());
        QVERIFY(StoreTest::updateFields(*m_backend.data, u"collections"_s, u"bob"_s,
                                        {{u"_1820"_s, QVariantMap{{u"N1"_s, i64(60)}}}})
                    .ok());
        auto notifier = makeNotifier(u"alice"_s);
        notifier->setUser(u"bob"_s);
        QTRY_VERIFY(!notifier->loading());
        // A round trip through the store: alice's late answer, had it been asked, came first.
        QVERIFY(StoreTest::getDocument(*m_backend.store, u"collections"_s, u"alice"_s).ok());
        QCOMPARE(notifier->userID(), u"bob"_s);
        QCOMPARE(notifier->years(), QList<int>{1820});
    }

    // With nobody signed in grades live in memory only; a sign-in replaces them.
    void nobodySignedIn()
    {
        auto store = std::make_unique<ManualStore>();
        ManualStore *manual = store.get();
        m_backend.store = std::move(store);
        auto notifier = makeNotifier(u""_s);
        QVERIFY(!notifier->loading());
        notifier->addGrade(1794, u"S-1"_s, 45);
        notifier->addGrade(1794, u"S-2"_s, 40);
        notifier->removeGrade(1794, u"S-1"_s);
        QCOMPARE(notifier->gradedVarieties(1794), QStringList{u"S-2"_s});
        QVERIFY(manual->reads.isEmpty());
        QVERIFY(manual->writes.isEmpty());
        notifier->setUser(u"carol"_s);
        QVERIFY(notifier->years().isEmpty());
        QCOMPARE(manual->reads.size(), 1);
    }

    // What each change sends: the touched varieties' paths only; nothing for a year without
    // grades. One write is out at a time; changes made meanwhile go in the next, the newest of each
    // variety, in the order they were first changed.
    void replayOrder()
    {
        ManualStore *manual = useManualStore();
        auto notifier = makeNotifier(u"alice"_s);
        manual->answerRead(0, {});
        QSignalSpy asked(manual, &ManualStore::asked);

        notifier->removeGrade(1794, u"S-1"_s);
        QVERIFY(manual->writes.isEmpty());
        QCOMPARE(notifier->saveStateText(), u"All changes saved"_s);

        notifier->addGrade(1794, u"S-1"_s, 45);
        QCOMPARE(manual->writes.size(), 1);
        QCOMPARE(manual->writes.at(0).write.collection, u"collections"_s);
        QCOMPARE(manual->writes.at(0).write.id, u"alice"_s);
        QCOMPARE(manual->describe(0), QStringList{u"set _1794.S-1=qlonglong(45)"_s});
        QVERIFY(notifier->saving());

        notifier->addGrade(1794, u"S-2"_s, 20);
        notifier->removeGrade(1794, u"S-1"_s);
        notifier->addGrade(1800, u"S-9"_s, 12);
        notifier->addGrade(1794, u"S-2"_s, 21);
        QCOMPARE(manual->writes.size(), 1);
        QCOMPARE(notifier->pendingChanges(), 3);
        QCOMPARE(notifier->saveStateText(), u"Saving..."_s);

        manual->failWrite(0, GrpcCode::Unavailable);
        QVERIFY(asked.wait());
        QCOMPARE(
            manual->describe(1),
            (QStringList{u"delete _1794.S-1"_s, u"set _1794.S-2=qlonglong(21)"_s, u"set _1800.S-9=qlonglong(12)"_s}));
        notifier->addGrade(1800, u"S-9"_s, 13);
        manual->answerWrite(1);
        QCOMPARE(manual->writes.size(), 3);
        QCOMPARE(manual->describe(2), QStringList{u"set _1800.S-9=qlonglong(13)"_s});
        manual->answerWrite(2);
        QCOMPARE(notifier->pendingChanges(), 0);
        QVERIFY(!notifier->saving());
        QCOMPARE(manual->writes.size(), 3);

        // A later answer for a user who has gone confirms nothing for the next one.
        notifier->addGrade(1794, u"S-5"_s, 5);
        notifier->setUser(u"bob"_s);
        manual->answerWrite(3);
        QCOMPARE(m_journal->pending(u"alice"_s).size(), 1);
    }

    // An import's rows go as one set: one new collection for the watchers and one write holding
    // every change. A journal that fails partway records none of them, and then nothing changes
    // on screen or leaves for the store.
    void importIsOneChangeSet()
    {
        ManualStore *manual = useManualStore();
        const QString path = m_dir.filePath(u"import-journal.sqlite"_s);
        QVERIFY(m_journal->open(path));
        auto notifier = makeNotifier(u"alice"_s);
        manual->answerRead(0, sampleFields());
        QSignalSpy grades(notifier.get(), &UserCollectionNotifier::gradesChanged);
        QSignalSpy waiting(notifier.get(), &UserCollectionNotifier::pendingChangesChanged);

        QList<CollectionCsv::Row> rows;
        for (int i = 1; i <= 300; ++i)
            rows.append({i + 1, 1796, u"S-%1"_s.arg(i), 20 + i % 40, {}});
        rows.append({302, 1794, u"S-1"_s, std::nullopt, {}});
        rows.append({303, 1794, u"S-2"_s, 30, {}});
        rows.append({304, 1800, u"S-9"_s, 12, {}}); // as held: no change

        QVERIFY(StoreTest::failJournalAt(path, u"S-200"_s));
        QString why;
        QVERIFY(!applyImport(rows, *notifier, &why));
        QVERIFY2(why.contains(u"disk is full"_s), qPrintable(why));
        QCOMPARE(grades.count(), 0);
        QVERIFY(StoreTest::sameTyped(notifier->collection().toDocumentFields(), sampleFields()));
        QVERIFY(m_journal->pending(u"alice"_s).isEmpty());
        QCOMPARE(notifier->pendingChanges(), 0);
        QVERIFY(manual->writes.isEmpty());

        QVERIFY(StoreTest::failJournalAt(path, {}));
        const std::optional<CollectionCsv::Plan> plan = applyImport(rows, *notifier, &why);
        QVERIFY2(plan, qPrintable(why));
        QCOMPARE(plan->all.size(), 302);
        QCOMPARE(grades.count(), 1);
        QCOMPARE(waiting.count(), 1);
        QCOMPARE(notifier->pendingChanges(), 302);
        QCOMPARE(notifier->getGrade(1796, u"S-300"_s), 40);
        QVERIFY(!notifier->hasGrade(1794, u"S-1"_s));
        QCOMPARE(manual->writes.size(), 1);
        const QStringList sent = manual->describe(0);
        QCOMPARE(sent.size(), 302);
        QCOMPARE(sent.mid(298),
                 (QStringList{u"set _1796.S-299=qlonglong(39)"_s, u"set _1796.S-300=qlonglong(40)"_s,
                              u"delete _1794.S-1"_s, u"set _1794.S-2=qlonglong(30)"_s}));

        manual->answerWrite(0);
        QCOMPARE(notifier->pendingChanges(), 0);
        QVERIFY(m_journal->pending(u"alice"_s).isEmpty());
        QCOMPARE(manual->writes.size(), 1);
        QCOMPARE(grades.count(), 1);
    }

    void saveStateText_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<int>("waiting");
        QTest::addColumn<bool>("sending");
        QTest::addColumn<QString>("problem");
        QTest::addColumn<bool>("willRetry");
        QTest::addColumn<QString>("text");
        QTest::newRow("nobody") << false << 3 << false << u""_s << false << u""_s;
        QTest::newRow("saved") << true << 0 << false << u"code 14"_s << true << u"All changes saved"_s;
        QTest::newRow("sending") << true << 2 << true << u"code 14"_s << true << u"Saving..."_s;
        QTest::newRow("waiting for the read")
            << true << 1 << false << u""_s << false
            << u"1 change waiting to be saved. It is kept for the next start if you quit."_s;
        QTest::newRow("will retry")
            << true << 3 << false << u"code 14: no route"_s << true
            << u"3 changes waiting to be saved — will retry (code 14: no route). They are kept for the next "
               "start if you quit."_s;
        QTest::newRow("refused")
            << true << 2 << false << u"code 7: denied"_s << false
            << u"2 changes waiting to be saved — not retried (code 7: denied); press Retry to try again. They "
               "are kept for the next start if you quit."_s;
    }
    void saveStateText()
    {
        QFETCH(bool, signedIn);
        QFETCH(int, waiting);
        QFETCH(bool, sending);
        QFETCH(QString, problem);
        QFETCH(bool, willRetry);
        QFETCH(QString, text);
        QCOMPARE(::saveStateText({signedIn, waiting, sending, problem, willRetry, true, {}}), text);
    }
};

QTEST_GUILESS_MAIN(TestUserCollection)
#include "tst_user_collection.moc"
