#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QUrl>
#include <QUrlQuery>

#include <functional>
#include <utility>

class QTcpSocket;

// A small HTTP/1.1 server on 127.0.0.1 for the suites and the measuring programs. It reads each
// request whole (its head, then a body of Content-Length bytes) and hands it to a handler, which
// answers at once, later or never; without a handler it serves fixed answers by path and 404 for
// anything else. Answers can misbehave as hostile or failing servers do: bodies that never end,
// that trickle or stop half way, connections cut or refused. Without signals of its own it needs
// no moc, which keeps it simple to compile into a program outside the test build.
class HttpTestServer : public QObject
{
public:
    struct Request
    {
        QByteArray method;
        QByteArray target; // as sent: still percent-encoded, with its query
        QString path; // decoded, without the query
        QUrlQuery query;
        QHash<QByteArray, QByteArray> headers; // by lower-case name
        QByteArray body;
    };

    // How a body goes out:
    // - Whole: with its length;
    // - Unannounced: without a length, the end of the connection ending it;
    // - Stalled: its length announced, half of it sent, then nothing more, the connection left open;
    // - Reset: its length announced, half of it sent, then the connection cut;
    // - UnannouncedOpen: without a length, all of it sent and the connection left open;
    // - ChunkedOpen: as one chunk sent over and over, as fast as the connection takes it, never
    //   a last chunk: an answer without end;
    // - Trickle: without a length, one byte of it every `trickleMillis`, over and over, for as
    //   long as the connection lasts.
    enum class Delivery { Whole, Unannounced, Stalled, Reset, UnannouncedOpen, ChunkedOpen, Trickle };

    struct Response
    {
        int status = 200;
        QByteArray contentType = {}; // none when empty
        QByteArray body = {};
        Delivery delivery = Delivery::Whole;
        QList<std::pair<QByteArray, QByteArray>> headers = {}; // further header fields
        bool keepAlive = false; // a Whole answer leaves the connection open for the next request
        int trickleMillis = 20;
    };
    // Called for every complete request; the answer goes to `socket` through respond(), now,
    // later (keep a QPointer) or never.
    using Handler = std::function<void(QTcpSocket *socket, const Request &request)>;

    explicit HttpTestServer(QObject *parent = nullptr);

    // Listens on `port` (any free one for 0). Connections made while it does not are refused.
    bool start(quint16 port = 0);
    void stop() { m_server.close(); }
    bool isListening() const { return m_server.isListening(); }
    // The port last listened on.
    quint16 port() const { return m_port; }
    QUrl url(const QString &path) const;

    void setHandler(Handler handler) { m_handler = std::move(handler); }
    // Nothing is sent to a connection that is gone or closing.
    static void respond(QTcpSocket *socket, const Response &response);

    // Fixed answers by path, for a server without a handler.
    void serve(const QString &path, const QByteArray &body, const QByteArray &contentType,
               Delivery delivery = Delivery::Whole);
    // Answers `path` with a 302 to `location` (sent as given, so it may be relative).
    void redirect(const QString &path, const QByteArray &location);
    // For the trickles served from now on.
    void setTrickleInterval(int millis) { m_trickleMillis = millis; }

    int requestCount(const QString &path) const { return m_counts.value(path); }
    // Connections accepted since construction, and those still open (a closed one goes on the
    // next event-loop turn).
    int connectionCount() const { return m_connections; }
    int openConnections() const;
    // Connections still open that a trickle is being sent on.
    int trickling() const;

private:
    void readRequests(QTcpSocket *socket);

    QHash<QString, Response> m_routes;
    Handler m_handler;
    QHash<QString, int> m_counts;
    int m_connections = 0;
    int m_trickleMillis = 20;
    quint16 m_port = 0;
    // Last, so that the connections, its children, go before what their handling uses.
    QTcpServer m_server;
};
