/*
 * Runs a small HTTP/1.1 server on the loopback address, driven by socket signals. Incoming bytes
 * collect on their socket until a request is complete; it is then counted by path and passed to
 * m_handler, which by default answers from the routes stored by serve() and redirect(). respond()
 * writes the answer and, depending on the delivery, closes, breaks or holds open the connection.
 * Partial input and trickle timers belong to the socket, so they go when it is deleted.
 */
#include "support/http_test_server.h"

#include <QTcpSocket>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Names what the server keeps on a connection: the bytes of a request not yet complete, and the
// timer of a trickle.
constexpr char kBuffer[] = "httpTestServerBuffer";
constexpr char kTrickle[] = "httpTestServerTrickle";

// A status outside the table still gets a phrase: 418 is sent as "418 Status".
QByteArray reasonPhrase(int status)
{
    static const QHash<int, QByteArray> phrases{{200, "OK"},
                                                {302, "Found"},
                                                {400, "Bad Request"},
                                                {401, "Unauthorized"},
                                                {403, "Forbidden"},
                                                {404, "Not Found"},
                                                {409, "Conflict"},
                                                {429, "Too Many Requests"},
                                                {500, "Internal Server Error"},
                                                {502, "Bad Gateway"},
                                                {503, "Service Unavailable"},
                                                {504, "Gateway Timeout"}};
    return phrases.value(status, "Status");
}

} // namespace

HttpTestServer::HttpTestServer(QObject *parent) : QObject(parent)
{
    m_handler = [this](QTcpSocket *socket, const Request &request) {
        respond(socket, m_routes.value(request.path, Response{.status = 404}));
    };
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        // One signal may stand for several waiting connections, so the queue is emptied each time.
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            ++m_connections;
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readRequests(socket); });
            // Deletion waits for the event loop, because the socket may still be in use further up
            // the stack when it disconnects.
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

bool HttpTestServer::start(quint16 port)
{
    // Port 0 lets the system pick a free port, which is why the real number is read back after
    // listening.
    if (!m_server.listen(QHostAddress::LocalHost, port))
        return false;
    m_port = m_server.serverPort();
    return true;
}

QUrl HttpTestServer::url(const QString &path) const
{
    return QUrl(u"http://127.0.0.1:%1%2"_s.arg(m_port).arg(path));
}

void HttpTestServer::serve(const QString &path, const QByteArray &body, const QByteArray &contentType,
                           Delivery delivery)
{
    // Serving a path again replaces its route. The trickle interval is copied now, so a later
    // change leaves this route as it is.
    m_routes.insert(path,
                    {.contentType = contentType, .body = body, .delivery = delivery, .trickleMillis = m_trickleMillis});
}

void HttpTestServer::redirect(const QString &path, const QByteArray &location)
{
    m_routes.insert(path, {.status = 302, .headers = {{"Location", location}}});
}

int HttpTestServer::openConnections() const
{
    // Accepted sockets are children of the QTcpServer, so a closed one counts until its deferred
    // deletion has run.
    return int(m_server.findChildren<QTcpSocket *>().size());
}

int HttpTestServer::trickling() const
{
    return int(m_server.findChildren<QTimer *>(QLatin1StringView(kTrickle)).size());
}

// Keeps an unfinished request for the next readyRead and handles several complete ones in order.
void HttpTestServer::readRequests(QTcpSocket *socket)
{
    QByteArray buffer = socket->property(kBuffer).toByteArray() + socket->readAll();
    // A connection kept alive may bring one request after another.
    for (qsizetype headEnd; (headEnd = buffer.indexOf("\r\n\r\n")) >= 0;) {
        Request request;
        const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
        for (const QByteArray &line : lines.sliced(1)) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0)
                request.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
        }
        // Without a Content-Length header this is 0, and the request ends at its blank line.
        const qsizetype length = request.headers.value("content-length").toLongLong();
        // The 4 is the blank-line separator: with headEnd 40 and length 10, 54 bytes are needed.
        // Until then nothing is consumed, and the head is parsed again when more arrives.
        if (buffer.size() < headEnd + 4 + length)
            break;
        const QList<QByteArray> requestLine = lines.constFirst().trimmed().split(' ');
        request.method = requestLine.value(0);
        request.target = requestLine.value(1);
        const qsizetype queryAt = request.target.indexOf('?');
        // The path is decoded for route lookup and counting, while target keeps its encoding.
        request.path = QUrl::fromPercentEncoding(queryAt < 0 ? request.target : request.target.first(queryAt));
        if (queryAt >= 0)
            request.query.setQuery(QString::fromLatin1(request.target.sliced(queryAt + 1)));
        request.body = buffer.mid(headEnd + 4, length);
        buffer.remove(0, headEnd + 4 + length);
        // Counted before the handler runs, so a request that gets no answer counts too.
        m_counts[request.path] += 1;
        m_handler(socket, request);
    }
    socket->setProperty(kBuffer, buffer);
}

void HttpTestServer::respond(QTcpSocket *socket, const Response &response)
{
    // An answer may be produced after the client has gone; it is then dropped.
    if (!socket || socket->state() != QAbstractSocket::ConnectedState)
        return;
    const Delivery delivery = response.delivery;
    const QByteArray &body = response.body;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status);
    if (!response.contentType.isEmpty())
        head += "\r\nContent-Type: " + response.contentType;
    for (const auto &[name, value] : response.headers)
        head += "\r\n" + name + ": " + value;
    // The full size is announced even where only half is sent: a stalled 10-byte body promises 10
    // and delivers 5, leaving the client waiting for the rest.
    if (delivery == Delivery::Whole || delivery == Delivery::Stalled || delivery == Delivery::Reset)
        head += "\r\nContent-Length: " + QByteArray::number(body.size());
    if (delivery == Delivery::ChunkedOpen)
        head += "\r\nTransfer-Encoding: chunked";
    const bool keepAlive = response.keepAlive && delivery == Delivery::Whole;
    head += keepAlive ? "\r\n\r\n" : "\r\nConnection: close\r\n\r\n";

    switch (delivery) {
    case Delivery::Whole:
    case Delivery::Unannounced:
        socket->write(head + body);
        // Pending bytes are still sent before the connection closes. For an unannounced body, that
        // close is what marks its end.
        if (!keepAlive)
            socket->disconnectFromHost();
        return;
    case Delivery::Stalled:
        socket->write(head + body.left(body.size() / 2));
        return;
    case Delivery::Reset:
        socket->write(head + body.left(body.size() / 2));
        // abort() discards unsent bytes, so the half body is pushed to the system first.
        socket->flush();
        socket->abort();
        return;
    // With neither a length nor a close, the client cannot tell that the body is complete.
    case Delivery::UnannouncedOpen:
        socket->write(head + body);
        return;
    case Delivery::ChunkedOpen: {
        socket->write(head);
        // Written as the connection drains, so that the sender holds at most about a megabyte.
        const auto more = [socket, chunk = QByteArray::number(body.size(), 16) + "\r\n" + body + "\r\n"] {
            // Each chunk is the size in hex, then the body: 26 bytes are headed "1a". No
            // zero-length chunk follows, so the answer never ends by itself.
            while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < 1024 * 1024)
                socket->write(chunk);
        };
        connect(socket, &QTcpSocket::bytesWritten, socket, more);
        // The first call fills the buffer; after that, bytesWritten keeps it topped up.
        more();
        return;
    }
    case Delivery::Trickle: {
        socket->write(head);
        auto *timer = new QTimer(socket);
        timer->setObjectName(QLatin1StringView(kTrickle));
        // The body is captured by copy because the timer outlives this call. One byte goes out per
        // tick, and the index wraps, so a 3-byte body sends 0, 1, 2, 0 until the socket goes.
        connect(timer, &QTimer::timeout, socket, [socket, body, next = qsizetype(0)]() mutable {
            socket->write(body.mid(next, 1));
            next = (next + 1) % body.size();
        });
        timer->start(response.trickleMillis);
        return;
    }
    }
}
