// The loopback stand-in for the cloud store, run by hand: point the app at it with
// FIRESTORE_EMULATOR_HOST=127.0.0.1:<port> and steer it from standard input. It starts with the
// demo catalogue, or with nothing at all when given --empty (for coppermark-admin publish).
//
//   fault unavailable | fault stall | fault none   answer writes with 503 UNAVAILABLE, never answer
//                                                    anything, or answer normally
//   fault refuse                                    stop listening, as a server that is down
//                                                    (its data stays; "fault none" listens again)
//   show <collection> <id>                          print a stored document
//   quit
#include "store/local_store.h"
#include "store/store_choice.h"
#include "support/firestore_test_server.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>
#include <thread>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    FirestoreTestServer server;
    const bool empty = app.arguments().contains(u"--empty"_s);
    if (!server.start() || (!empty && !server.store()->seedIfEmpty(QString::fromLatin1(kDemoCataloguePath)))) {
        std::fputs("cannot start the loopback server\n", stderr);
        return 1;
    }
    QTextStream out(stdout);
    out << "listening on 127.0.0.1:" << server.port() << Qt::endl;

    const auto handle = [&](const QString &line, bool atEnd) {
        const QStringList words = line.simplified().split(u' ', Qt::SkipEmptyParts);
        const QString command = words.value(0);
        if (command == "quit"_L1 || atEnd) {
            app.quit();
        } else if (command == "fault"_L1 && words.value(1) == "unavailable"_L1) {
            server.setFault(FirestoreTestServer::Fault::ErrorStatus, 503, u"UNAVAILABLE"_s);
            server.setFaultOnly(u"commit"_s);
            out << "writes now fail with UNAVAILABLE" << Qt::endl;
        } else if (command == "fault"_L1 && words.value(1) == "stall"_L1) {
            server.setFault(FirestoreTestServer::Fault::Stall);
            server.setFaultOnly({});
            out << "nothing is answered now" << Qt::endl;
        } else if (command == "fault"_L1 && words.value(1) == "refuse"_L1) {
            server.setFault(FirestoreTestServer::Fault::Refuse);
            out << "connections are refused now" << Qt::endl;
        } else if (command == "fault"_L1) {
            server.setFault(FirestoreTestServer::Fault::None);
            out << "answering normally" << Qt::endl;
        } else if (command == "show"_L1 && words.size() == 3) {
            const auto reply = StoreTest::getDocument(*server.store(), words.at(1), words.at(2));
            out << (reply.ok() ? StoreTest::describe(reply.value->fields) : reply.error.message) << Qt::endl;
        } else if (!command.isEmpty()) {
            out << "unknown command" << Qt::endl;
        }
    };
    // Standard input is read on a thread of its own (a blocking read works on every platform);
    // each line is handled on the main thread.
    std::thread reader([&app, handle] {
        QTextStream in(stdin);
        QString line;
        while (in.readLineInto(&line))
            QMetaObject::invokeMethod(
                &app, [handle, line] { handle(line, false); }, Qt::QueuedConnection);
        QMetaObject::invokeMethod(
            &app, [handle] { handle({}, true); }, Qt::QueuedConnection);
    });
    reader.detach();
    return app.exec();
}
