#include "core/user_collection.h"
#include "state/collection_state.h"
#include "state/holders.h"
#include "store/firestore_store.h"
#include "store/local_store.h"
#include "support/firestore_test_server.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

QVariant i64(qint64 v) { return QVariant::fromValue<qint64>(v); }

// A store whose answers the test hands out by hand, in any order. It delivers even when the
// asker's context is gone, the worst a store could do, so the holder's own guard is what is tested.
class ManualStore : public DocumentStore
{
public:
    struct Read
    {
        QString id;
        DocumentCallback done;
    };
    struct Write
    {
        QString collection;
        QString id;
        QVariantMap fields;
        WriteCallback done;
    };
    QList<Read> reads;
    QList<Write> writes;

    void getDocument(const QString &, const QString &id, QObject *, DocumentCallback done) override
    {
        reads.append({id, std::move(done)});
    }
    void getCollection(const QString &, QObject *, CollectionCallback done) override
    {
        done(StoreReply<DocumentList>::failure({GrpcCode::Unimplemented, {}}));
    }
    void updateFields(const QString &collection, const QString &id, const QVariantMap &fields, QObject *,
                      WriteCallback done) override
    {
        writes.append({collection, id, fields, std::move(done)});
    }
    void answerRead(int i, const QVariantMap &fields)
    {
        reads.at(i).done(StoreReply<Document>::success(Document{reads.at(i).id, fields}));
    }
    void failRead(int i, int code) { reads.at(i).done(StoreReply<Document>::failure({code, u"x"_s})); }
};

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
    std::unique_ptr<FirestoreTestServer> m_server;
    std::unique_ptr<DocumentStore> m_store;
    LocalStore *m_data = nullptr; // what the store under test reads and writes

    // The store under test: a LocalStore file, or the REST client in front of the loopback server.
    void openBackend(bool rest)
    {
        m_store.reset();
        m_server.reset();
        if (rest) {
            m_server = std::make_unique<FirestoreTestServer>();
            QVERIFY(m_server->start());
            m_store = std::make_unique<FirestoreStore>(m_server->clientOptions());
            m_data = m_server->store();
        } else {
            static int n = 0;
            auto local = std::make_unique<LocalStore>(m_dir.filePath(u"store%1.sqlite"_s.arg(++n)));
            QVERIFY(local->isOpen());
            m_data = local.get();
            m_store = std::move(local);
        }
    }

    QVariantMap storedFields(const QString &user)
    {
        const auto reply = StoreTest::getDocument(*m_data, u"collections"_s, user);
        return reply.ok() ? reply.value->fields : QVariantMap{{u"missing"_s, reply.error.code}};
    }

    std::unique_ptr<UserCollectionNotifier> makeNotifier(StringHolder *uid)
    {
        return std::make_unique<UserCollectionNotifier>([this] { return m_store.get(); }, uid,
                                                        [] { return nullptr; });
    }

private slots:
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
                            QVariantMap{{u"S-1"_s, i64(0)}, {u"S-2"_s, i64(qint64(1) << 40)}, {u"S-3"_s, i64(70)},
                                        {u"S-4"_s, i64(std::numeric_limits<qint64>::min())}, {u"S-5"_s, i64(71)},
                                        {u"S-6"_s, i64(1)}}},
                           {u"_1795"_s, QVariantMap{{u"S-1"_s, i64(std::numeric_limits<qint64>::max())}}}}
            << true << QVariantMap{{u"_1794"_s, QVariantMap{{u"S-3"_s, i64(70)}, {u"S-6"_s, i64(1)}}}};
        QTest::newRow("not a year, empty: ignored")
            << QVariantMap{{u"_notes"_s, QVariantMap()}, {u"_1800"_s, QVariantMap{{u"S-9"_s, i64(3)}}}} << true
            << QVariantMap{{u"_1800"_s, QVariantMap{{u"S-9"_s, i64(3)}}}};
        QTest::newRow("not a year") << QVariantMap{{u"_notes"_s, QVariantMap{{u"x"_s, i64(1)}}}} << false
                                    << QVariantMap();
        QTest::newRow("two underscores") << QVariantMap{{u"__1794"_s, QVariantMap{{u"x"_s, i64(1)}}}} << false
                                         << QVariantMap();
        QTest::newRow("year with a blank") << QVariantMap{{u"_17 94"_s, QVariantMap{{u"x"_s, i64(1)}}}} << false
                                           << QVariantMap();
        QTest::newRow("year too large") << QVariantMap{{u"_99999999999"_s, QVariantMap{{u"x"_s, i64(1)}}}}
                                        << false << QVariantMap();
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
        const UserCollection loaded = UserCollection::_setCollection(u"me"_s, {}, &fields);
        QCOMPARE(loaded.userID, u"me"_s);
        QVERIFY(StoreTest::sameTyped(loaded.toDocumentFields(), expected));
        if (!ok)
            QVERIFY(loaded.years().isEmpty());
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
        QVERIFY(StoreTest::sameTyped(
            written, QVariantMap{{u"_1794"_s, QVariantMap{{u"S-1"_s, i64(45)}, {u"S-3"_s, i64(35)}}},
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
        QVERIFY(StoreTest::updateFields(*m_data, u"collections"_s, u"alice"_s, sampleFields()).ok());

        StringHolder uid(u"alice"_s);
        auto notifier = makeNotifier(&uid);
        QVERIFY(notifier->loading());
        QCOMPARE(notifier->userID(), u""_s);
        QTRY_VERIFY(!notifier->loading());
        QCOMPARE(notifier->userID(), u"alice"_s);
        QCOMPARE(notifier->getGrade(1794, u"S-1"_s), 45);
        QCOMPARE(notifier->totalGrades(), 3);

        QSignalSpy changed(notifier.get(), &UserCollectionNotifier::changed);
        notifier->addGrade(1794, u"S-3"_s, 30);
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
        auto again = makeNotifier(&uid);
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
        StringHolder uid(u"newcomer"_s);
        auto notifier = makeNotifier(&uid);
        QTRY_VERIFY(!notifier->loading());
        QCOMPARE(notifier->userID(), u"newcomer"_s);
        QVERIFY(!notifier->loadFailed());
        QCOMPARE(notifier->totalGrades(), 0);
        notifier->addGrade(1803, u"S-231"_s, 40);
        QTRY_VERIFY(StoreTest::sameTyped(storedFields(u"newcomer"_s),
                                         QVariantMap{{u"_1803"_s, QVariantMap{{u"S-231"_s, i64(40)}}}}));
    }

    void failedWriteKeepsGrade()
    {
        openBackend(true);
        QVERIFY(StoreTest::updateFields(*m_data, u"collections"_s, u"alice"_s, sampleFields()).ok());
        StringHolder uid(u"alice"_s);
        auto notifier = makeNotifier(&uid);
        QTRY_VERIFY(!notifier->loading());

        m_server->setFault(FirestoreTestServer::Fault::ErrorStatus, 503, u"UNAVAILABLE"_s);
        m_server->setFaultOnly(u"commit"_s);
        m_server->resetRequestCount();
        notifier->addGrade(1794, u"S-1"_s, 50);
        QTRY_COMPARE(m_server->requestCount(), 1);
        m_server->setFault(FirestoreTestServer::Fault::None);
        QVERIFY(StoreTest::sameTyped(storedFields(u"alice"_s), sampleFields()));

        // The next change of that year waits for the failed write's answer, so its request shows
        // that answer was handled; it writes the whole map, the kept grade with it.
        notifier->addGrade(1794, u"S-7"_s, 8);
        QTRY_COMPARE(m_server->requestCount(), 2);
        QCOMPARE(notifier->getGrade(1794, u"S-1"_s), 50);
        QTRY_VERIFY(StoreTest::sameTyped(
            storedFields(u"alice"_s).value(u"_1794"_s),
            QVariantMap{{u"S-1"_s, i64(50)}, {u"S-2"_s, i64(20)}, {u"S-7"_s, i64(8)}}));
    }

    // An unreadable collection shows empty for its user; its changes stay in memory rather than
    // overwrite years that could not be read.
    void unreadable_data()
    {
        QTest::addColumn<bool>("malformed");
        QTest::addColumn<int>("code");
        QTest::newRow("malformed document") << true << 0;
        QTest::newRow("unavailable") << false << int(GrpcCode::Unavailable);
        QTest::newRow("permission denied") << false << int(GrpcCode::PermissionDenied);
    }
    void unreadable()
    {
        QFETCH(bool, malformed);
        QFETCH(int, code);
        auto store = std::make_unique<ManualStore>();
        ManualStore *manual = store.get();
        m_store = std::move(store);
        StringHolder uid(u"alice"_s);
        auto notifier = makeNotifier(&uid);
        QCOMPARE(manual->reads.size(), 1);
        QCOMPARE(manual->reads.at(0).id, u"alice"_s);
        QSignalSpy changed(notifier.get(), &UserCollectionNotifier::changed);
        if (malformed) {
            QVariantMap fields = sampleFields();
            fields.insert(u"_notes"_s, QVariantMap{{u"x"_s, i64(1)}});
            manual->answerRead(0, fields);
        } else {
            manual->failRead(0, code);
        }
        QCOMPARE(changed.size(), 1);
        QCOMPARE(notifier->userID(), u"alice"_s);
        QVERIFY(notifier->loadFailed());
        QVERIFY(notifier->years().isEmpty());
        notifier->addGrade(1794, u"S-1"_s, 45);
        QCOMPARE(notifier->getGrade(1794, u"S-1"_s), 45);
        QVERIFY(manual->writes.isEmpty());

        notifier->reload();
        QCOMPARE(manual->reads.size(), 2);
        manual->answerRead(1, sampleFields());
        QVERIFY(!notifier->loadFailed());
        QCOMPARE(notifier->getGrade(1794, u"S-2"_s), 20);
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
        m_store = std::move(store);
        StringHolder uid(u"alice"_s);
        auto notifier = makeNotifier(&uid);
        uid.setValue(u"bob"_s);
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
        uid.setValue(u""_s);
        QCOMPARE(notifier->userID(), u""_s);
        QVERIFY(notifier->years().isEmpty());
        QVERIFY(!notifier->loading());
        QCOMPARE(manual->reads.size(), 2);
    }

    void userSwitchOverLocalStore()
    {
        openBackend(false);
        QVERIFY(StoreTest::updateFields(*m_data, u"collections"_s, u"alice"_s, sampleFields()).ok());
        QVERIFY(StoreTest::updateFields(*m_data, u"collections"_s, u"bob"_s,
                                        {{u"_1820"_s, QVariantMap{{u"N1"_s, i64(60)}}}})
                    .ok());
        StringHolder uid(u"alice"_s);
        auto notifier = makeNotifier(&uid);
        uid.setValue(u"bob"_s);
        QTRY_VERIFY(!notifier->loading());
        QTest::qWait(50);
        QCOMPARE(notifier->userID(), u"bob"_s);
        QCOMPARE(notifier->years(), QList<int>{1820});
    }

    // With nobody signed in grades live in memory only; a sign-in replaces them.
    void nobodySignedIn()
    {
        auto store = std::make_unique<ManualStore>();
        ManualStore *manual = store.get();
        m_store = std::move(store);
        StringHolder uid(u""_s);
        auto notifier = makeNotifier(&uid);
        QVERIFY(!notifier->loading());
        notifier->addGrade(1794, u"S-1"_s, 45);
        notifier->addGrade(1794, u"S-2"_s, 40);
        notifier->removeGrade(1794, u"S-1"_s);
        QCOMPARE(notifier->gradedVarieties(1794), QStringList{u"S-2"_s});
        QVERIFY(manual->reads.isEmpty());
        QVERIFY(manual->writes.isEmpty());
        uid.setValue(u"carol"_s);
        QVERIFY(notifier->years().isEmpty());
        QCOMPARE(manual->reads.size(), 1);
    }

    // What each change sends: the touched year only, whole; nothing for a year without grades.
    // Changes to one year while its write is out are sent after it, the newest map only.
    void writesPerYear()
    {
        auto store = std::make_unique<ManualStore>();
        ManualStore *manual = store.get();
        m_store = std::move(store);
        StringHolder uid(u"alice"_s);
        auto notifier = makeNotifier(&uid);
        manual->answerRead(0, {});

        notifier->removeGrade(1794, u"S-1"_s);
        QVERIFY(manual->writes.isEmpty());

        notifier->addGrade(1794, u"S-1"_s, 45);
        QCOMPARE(manual->writes.size(), 1);
        QCOMPARE(manual->writes.at(0).collection, u"collections"_s);
        QCOMPARE(manual->writes.at(0).id, u"alice"_s);
        QVERIFY(StoreTest::sameTyped(manual->writes.at(0).fields,
                                     QVariantMap{{u"_1794"_s, QVariantMap{{u"S-1"_s, i64(45)}}}}));

        notifier->addGrade(1794, u"S-2"_s, 20);
        notifier->removeGrade(1794, u"S-1"_s);
        notifier->addGrade(1800, u"S-9"_s, 12); // another year goes out at once
        QCOMPARE(manual->writes.size(), 2);
        QVERIFY(StoreTest::sameTyped(manual->writes.at(1).fields,
                                     QVariantMap{{u"_1800"_s, QVariantMap{{u"S-9"_s, i64(12)}}}}));

        manual->writes.at(0).done(StoreReply<WriteDone>::failure({GrpcCode::Unavailable, u"x"_s}));
        QCOMPARE(manual->writes.size(), 3);
        QVERIFY(StoreTest::sameTyped(manual->writes.at(2).fields,
                                     QVariantMap{{u"_1794"_s, QVariantMap{{u"S-2"_s, i64(20)}}}}));
        manual->writes.at(2).done(StoreReply<WriteDone>::success({}));
        QCOMPARE(manual->writes.size(), 3);

        notifier->removeGrade(1794, u"S-2"_s);
        QCOMPARE(manual->writes.size(), 4);
        QVERIFY(StoreTest::sameTyped(manual->writes.at(3).fields, QVariantMap{{u"_1794"_s, QVariantMap()}}));
    }
};

QTEST_GUILESS_MAIN(TestUserCollection)
#include "tst_user_collection.moc"
