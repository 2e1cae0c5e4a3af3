#include "store/firestore_store.h"
#include "store/local_store.h"
#include "support/firestore_test_server.h"
#include "support/store_warnings.h"

#include <QTemporaryDir>
#include <QTest>

#include <limits>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

QVariant i64(qint64 v)
{
    return QVariant::fromValue<qint64>(v);
}

FieldWrite set(const FieldPath &path, const QVariant &value)
{
    return {path, value};
}
FieldWrite erase(const FieldPath &path)
{
    return {path, std::nullopt};
}

} // namespace

// Writes of nested field paths, deletes and increments, as the embedded store applies them and as
// the REST client sends them to the loopback server (which applies them with the same store).
class TestFieldWrites : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    StoreTest::Backend m_backend;

    void openBackend(bool rest)
    {
        static int n = 0;
        QVERIFY(m_backend.open(rest, m_dir.filePath(u"writes%1.sqlite"_s.arg(++n))));
    }

    QVariantMap stored(const QString &id)
    {
        const auto reply = StoreTest::getDocument(*m_backend.data, u"c"_s, id);
        return reply.ok() ? reply.value->fields : QVariantMap{{u"missing"_s, reply.error.code}};
    }

    void compareStored(const QString &id, const QVariantMap &expected)
    {
        const QVariantMap actual = stored(id);
        QVERIFY2(StoreTest::sameTyped(actual, expected),
                 qPrintable(StoreTest::describe(actual) + u" != "_s + StoreTest::describe(expected)));
    }

private slots:
    void init() { failOnStoreWarnings(); }
    void backend_data()
    {
        QTest::addColumn<bool>("rest");
        QTest::newRow("local store") << false;
        QTest::newRow("REST server") << true;
    }

    // Only the named keys of a map change; a deleted key leaves its siblings, the last one leaves
    // an empty map; parents and the document are created when missing.
    void nestedPaths_data() { backend_data(); }
    void nestedPaths()
    {
        QFETCH(bool, rest);
        openBackend(rest);
        QVERIFY(StoreTest::updateFields(*m_backend.data, u"c"_s, u"d"_s,
                                        {{u"_1794"_s, QVariantMap{{u"S-1"_s, i64(45)}, {u"S-2"_s, i64(20)}}},
                                         {u"_1795"_s, QVariantMap{{u"S-9"_s, i64(3)}}},
                                         {u"other"_s, u"kept"_s}})
                    .ok());
        QVERIFY(StoreTest::commit(*m_backend.store,
                                  {u"c"_s,
                                   u"d"_s,
                                   {set({u"_1794"_s, u"S-3"_s}, i64(30)), erase({u"_1794"_s, u"S-1"_s}),
                                    erase({u"_1795"_s, u"S-9"_s}), set({u"_1857"_s, u"N1"_s}, i64(63)),
                                    erase({u"_1800"_s, u"nothing"_s})},
                                   {}})
                    .ok());
        compareStored(u"d"_s,
                      {{u"_1794"_s, QVariantMap{{u"S-2"_s, i64(20)}, {u"S-3"_s, i64(30)}}},
                       {u"_1795"_s, QVariantMap()},
                       {u"_1857"_s, QVariantMap{{u"N1"_s, i64(63)}}},
                       {u"other"_s, u"kept"_s}});

        // A whole field replaced and a stray one deleted in the same write.
        QVERIFY(StoreTest::commit(
                    *m_backend.store,
                    {u"c"_s, u"d"_s, {set({u"_1795"_s}, QVariantMap{{u"S-1"_s, i64(1)}}), erase({u"other"_s})}, {}})
                    .ok());
        compareStored(u"d"_s,
                      {{u"_1794"_s, QVariantMap{{u"S-2"_s, i64(20)}, {u"S-3"_s, i64(30)}}},
                       {u"_1795"_s, QVariantMap{{u"S-1"_s, i64(1)}}},
                       {u"_1857"_s, QVariantMap{{u"N1"_s, i64(63)}}}});

        QVERIFY(
            StoreTest::commit(*m_backend.store, {u"c"_s, u"new"_s, {set({u"a"_s, u"b c"_s, u"d"_s}, true)}, {}}).ok());
        compareStored(u"new"_s, {{u"a"_s, QVariantMap{{u"b c"_s, QVariantMap{{u"d"_s, true}}}}}});
    }

    // Variety names carry every character that needs quoting in a path; each must reach its own
    // key and no other.
    void awkwardKeys_data()
    {
        QTest::addColumn<bool>("rest");
        QTest::addColumn<QString>("key");
        const QStringList keys{u"S-15a"_s,       u"N.1"_s,  u"S-1/NC-2"_s, u" two  blanks "_s, u"back`tick"_s,
                               u"back\\slash"_s, u"1794"_s, u"état"_s,     u"a.`b`.c"_s};
        for (const bool rest : {false, true}) {
            for (const QString &key : keys)
                QTest::addRow("%s %s", rest ? "REST" : "local", qPrintable(key)) << rest << key;
        }
    }
    void awkwardKeys()
    {
        QFETCH(bool, rest);
        QFETCH(QString, key);
        openBackend(rest);
        const QVariantMap year{{u"S-1"_s, i64(45)}, {u"N"_s, i64(2)}};
        QVERIFY(StoreTest::updateFields(*m_backend.data, u"c"_s, u"d"_s, {{u"_1794"_s, year}}).ok());

        QVERIFY(StoreTest::commit(*m_backend.store, {u"c"_s, u"d"_s, {set({u"_1794"_s, key}, i64(12))}, {}}).ok());
        QVariantMap withKey = year;
        withKey.insert(key, i64(12));
        compareStored(u"d"_s, {{u"_1794"_s, withKey}});

        QVERIFY(StoreTest::commit(*m_backend.store, {u"c"_s, u"d"_s, {erase({u"_1794"_s, key})}, {}}).ok());
        compareStored(u"d"_s, {{u"_1794"_s, year}});
    }

    // The attempt counter's increment over whatever is stored.
    void increment_data()
    {
        QTest::addColumn<bool>("rest");
        QTest::addColumn<QVariantMap>("before"); // {"missing": ...} for no document
        QTest::addColumn<QVariant>("after");
        const qint64 max = std::numeric_limits<qint64>::max();
        for (const bool rest : {false, true}) {
            const char *b = rest ? "REST" : "local";
            QTest::addRow("%s: no document", b) << rest << QVariantMap{{u"missing"_s, true}} << i64(1);
            QTest::addRow("%s: no field", b) << rest << QVariantMap{{u"name"_s, u"x"_s}} << i64(1);
            QTest::addRow("%s: integer", b) << rest << QVariantMap{{u"tries"_s, i64(41)}} << i64(42);
            QTest::addRow("%s: negative", b) << rest << QVariantMap{{u"tries"_s, i64(-3)}} << i64(-2);
            QTest::addRow("%s: text", b) << rest << QVariantMap{{u"tries"_s, u"41"_s}} << i64(1);
            QTest::addRow("%s: map", b) << rest << QVariantMap{{u"tries"_s, QVariantMap{{u"n"_s, i64(4)}}}} << i64(1);
            QTest::addRow("%s: null", b) << rest << QVariantMap{{u"tries"_s, QVariant::fromValue(nullptr)}} << i64(1);
            QTest::addRow("%s: int64 max", b) << rest << QVariantMap{{u"tries"_s, i64(max)}} << i64(max);
            QTest::addRow("%s: real", b) << rest << QVariantMap{{u"tries"_s, 2.5}} << QVariant(3.5);
        }
    }
    void increment()
    {
        QFETCH(bool, rest);
        QFETCH(QVariantMap, before);
        QFETCH(QVariant, after);
        openBackend(rest);
        if (!before.contains(u"missing"_s))
            QVERIFY(StoreTest::updateFields(*m_backend.data, u"c"_s, u"login"_s, before).ok());
        QVERIFY(StoreTest::commit(*m_backend.store, {u"c"_s, u"login"_s, {}, {{FieldPath{u"tries"_s}, 1}}}).ok());
        QVariantMap expected = before;
        expected.remove(u"missing"_s);
        expected.insert(u"tries"_s, after);
        compareStored(u"login"_s, expected);
    }

    // A write bound to a read's update time holds only while the document is as read: any write in
    // between (even one that changes no value) makes it fail as a whole, with nothing changed.
    void updateTimePrecondition_data() { backend_data(); }
    void updateTimePrecondition()
    {
        QFETCH(bool, rest);
        openBackend(rest);
        QVERIFY(StoreTest::updateFields(*m_backend.data, u"c"_s, u"d"_s, {{u"1794"_s, QVariantMap{{u"S-1"_s, i64(1)}}}})
                    .ok());
        const auto read = StoreTest::getDocument(*m_backend.store, u"c"_s, u"d"_s);
        QVERIFY(read.ok());
        QVERIFY(!read.value->updateTime.isEmpty());
        const QString seen = read.value->updateTime;

        // Another writer sets what is already there: the document is still newer than the read.
        QVERIFY(StoreTest::updateFields(*m_backend.data, u"c"_s, u"d"_s, {{u"1794"_s, QVariantMap{{u"S-1"_s, i64(1)}}}})
                    .ok());
        const DocumentWrite move{
            u"c"_s, u"d"_s, {set({u"_1794"_s}, QVariantMap{{u"S-1"_s, i64(1)}}), erase({u"1794"_s})}, {}, seen};
        const auto stale = StoreTest::commit(*m_backend.store, move);
        QVERIFY(!stale.ok());
        QCOMPARE(stale.error.code, int(GrpcCode::FailedPrecondition));
        compareStored(u"d"_s, {{u"1794"_s, QVariantMap{{u"S-1"_s, i64(1)}}}});

        // Read again, the same write holds, and the document has a newer time after it.
        const auto fresh = StoreTest::getDocument(*m_backend.store, u"c"_s, u"d"_s);
        QVERIFY(fresh.ok() && fresh.value->updateTime != seen);
        DocumentWrite again = move;
        again.ifUpdateTime = fresh.value->updateTime;
        const auto done = StoreTest::commit(*m_backend.store, again);
        QVERIFY2(done.ok(), qPrintable(done.error.message));
        compareStored(u"d"_s, {{u"_1794"_s, QVariantMap{{u"S-1"_s, i64(1)}}}});
        const auto after = StoreTest::getDocument(*m_backend.store, u"c"_s, u"d"_s);
        QCOMPARE(after.value->updateTime, done.value->updateTime);
        QVERIFY(after.value->updateTime > fresh.value->updateTime);

        // A document that is not there has no time to match.
        again.id = u"gone"_s;
        QCOMPARE(StoreTest::commit(*m_backend.store, again).error.code, int(GrpcCode::FailedPrecondition));
        QCOMPARE(stored(u"gone"_s), (QVariantMap{{u"missing"_s, int(GrpcCode::NotFound)}}));
    }

    // Several documents in one commit go all together or not at all; a deletion removes a whole
    // document, and a touch creates one without fields.
    void severalDocumentsAtOnce_data() { backend_data(); }
    void severalDocumentsAtOnce()
    {
        QFETCH(bool, rest);
        openBackend(rest);
        QVERIFY(StoreTest::updateFields(*m_backend.data, u"c"_s, u"old"_s, {{u"a"_s, i64(1)}}).ok());
        const QString seen = StoreTest::getDocument(*m_backend.store, u"c"_s, u"old"_s).value->updateTime;
        QVERIFY(StoreTest::updateFields(*m_backend.data, u"c"_s, u"old"_s, {{u"a"_s, i64(2)}}).ok());

        DocumentWrite add{u"c"_s, u"new"_s, {set({u"b"_s}, i64(3))}, {}};
        DocumentWrite remove{u"c"_s, u"old"_s, {}, {}, seen};
        remove.action = DocumentWrite::Action::Delete;
        DocumentWrite touch{u"c"_s, u"empty"_s, {}, {}};
        touch.action = DocumentWrite::Action::Touch;
        const auto commitAll = [&](const QList<DocumentWrite> &writes) {
            return StoreTest::wait<WriteDone>([&](QObject *context, WriteCallback done) {
                m_backend.store->commitAll(writes, context, std::move(done));
            });
        };
        // The deletion's precondition fails, so the addition before it is not applied either.
        QCOMPARE(commitAll({add, touch, remove}).error.code, int(GrpcCode::FailedPrecondition));
        QCOMPARE(stored(u"new"_s), (QVariantMap{{u"missing"_s, int(GrpcCode::NotFound)}}));
        QCOMPARE(stored(u"empty"_s), (QVariantMap{{u"missing"_s, int(GrpcCode::NotFound)}}));
        compareStored(u"old"_s, {{u"a"_s, i64(2)}});

        remove.ifUpdateTime.clear();
        const auto done = commitAll({add, touch, remove});
        QVERIFY2(done.ok(), qPrintable(done.error.message));
        compareStored(u"new"_s, {{u"b"_s, i64(3)}});
        compareStored(u"empty"_s, {});
        QCOMPARE(stored(u"old"_s), (QVariantMap{{u"missing"_s, int(GrpcCode::NotFound)}}));
        // Deleting what is not there is no failure.
        QVERIFY(commitAll({remove}).ok());
    }

    // A write whose paths overlap is refused before anything is stored or sent.
    void overlappingPathsRefused_data() { backend_data(); }
    void overlappingPathsRefused()
    {
        QFETCH(bool, rest);
        openBackend(rest);
        QVERIFY(
            StoreTest::updateFields(*m_backend.data, u"c"_s, u"d"_s, {{u"_1794"_s, QVariantMap{{u"S-1"_s, i64(1)}}}})
                .ok());
        if (m_backend.server)
            m_backend.server->resetRequestCount();
        const QList<DocumentWrite> writes{
            {u"c"_s, u"d"_s, {set({u"_1794"_s}, QVariantMap()), erase({u"_1794"_s, u"S-1"_s})}, {}},
            {u"c"_s, u"d"_s, {set({u"_1794"_s, u"S-1"_s}, i64(2)), set({u"_1794"_s, u"S-1"_s}, i64(3))}, {}},
            {u"c"_s, u"d"_s, {set({u"_1794"_s, u"S-1"_s}, i64(2))}, {{FieldPath{u"_1794"_s}, 1}}},
            {u"c"_s, u"d"_s, {set({u"_1794"_s, u""_s}, i64(2))}, {}},
        };
        for (const DocumentWrite &write : writes) {
            const auto reply = StoreTest::commit(*m_backend.store, write);
            QVERIFY(!reply.ok());
            QCOMPARE(reply.error.code, int(GrpcCode::NoStatus));
        }
        if (m_backend.server)
            QCOMPARE(m_backend.server->requestCount(), 0);
        compareStored(u"d"_s, {{u"_1794"_s, QVariantMap{{u"S-1"_s, i64(1)}}}});
    }
};

QTEST_GUILESS_MAIN(TestFieldWrites)
#include "tst_field_writes.moc"
