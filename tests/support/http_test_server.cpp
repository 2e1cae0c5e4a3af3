#include "support/http_test_server.h"

#include <QTcpSocket>
#include <QTimer>

using namespace Qt::StringLiterals;

HttpTestServer::HttpTestServer(QObject *parent) : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            ++m_connections;
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { handle(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

bool HttpTestServer::start()
{
    return m_server.listen(QHostAddress::LocalHost, 0);
}

QUrl HttpTestServer::url(const QString &path) const
{
    return QUrl(u"http://127.0.0.1:%1%2"_s.arg(m_server.serverPort()).arg(path));
}

void HttpTestServer::serve(const QString &path, const QByteArray &body, const QByteArray &contentType,
                           Delivery delivery)
{
    m_routes.insert(path, {body, contentType});
    m_deliveries.insert(path, delivery);
}

void HttpTestServer::redirect(const QString &path, const QByteArray &location)
{
    m_redirects.insert(path, location);
}

void HttpTestServer::trickle(QTcpSocket *socket, const QByteArray &body)
{
    ++m_trickling;
    auto *timer = new QTimer(socket);
    connect(timer, &QTimer::destroyed, this, [this] { --m_trickling; });
    connect(timer, &QTimer::timeout, socket, [socket, body, next = qsizetype(0)]() mutable {
        socket->write(body.mid(next, 1));
        next = (next + 1) % body.size();
    });
    timer->start(m_trickleMillis);
}

void HttpTestServer::handle(QTcpSocket *socket)
{
    QByteArray request = socket->property("buffer").toByteArray() + socket->readAll();
    if (!request.contains("\r\n\r\n")) {
        socket->setProperty("buffer", request);
        return;
    }
    const QList<QByteArray> line = request.left(request.indexOf("\r\n")).split(' ');
    const QString path = line.size() > 1 ? QString::fromUtf8(line.at(1)) : QString();
    m_counts[path] += 1;
    const auto route = m_routes.constFind(path);
    QByteArray response;
    if (m_redirects.contains(path)) {
        response = "HTTP/1.1 302 Found\r\nLocation: " + m_redirects.value(path)
            + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    } else if (route == m_routes.constEnd()) {
        response = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    } else {
        const Delivery delivery = m_deliveries.value(path);
        const QByteArray &body = route->first;
        response = "HTTP/1.1 200 OK\r\nContent-Type: " + route->second;
        if (delivery == Delivery::Whole || delivery == Delivery::Stalled)
            response += "\r\nContent-Length: " + QByteArray::number(body.size());
        if (delivery == Delivery::ChunkedOpen)
            response += "\r\nTransfer-Encoding: chunked";
        response += "\r\nConnection: close\r\n\r\n";
        switch (delivery) {
        case Delivery::Stalled:
            socket->write(response + body.left(body.size() / 2));
            return;
        case Delivery::UnannouncedOpen:
            socket->write(response + body);
            return;
        case Delivery::ChunkedOpen:
            socket->write(response);
            for (qsizetype at = 0; at < body.size(); at += 1024) {
                const QByteArray chunk = body.mid(at, 1024);
                socket->write(QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n");
            }
            return;
        case Delivery::Trickle:
            socket->write(response);
            trickle(socket, body);
            return;
        case Delivery::Whole:
        case Delivery::Unannounced:
            break;
        }
        response += body;
    }
    socket->write(response);
    socket->disconnectFromHost();
}
