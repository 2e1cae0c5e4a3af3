#include "support/http_test_server.h"

#include <QTcpSocket>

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

bool HttpTestServer::start() { return m_server.listen(QHostAddress::LocalHost, 0); }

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
    if (route == m_routes.constEnd()) {
        response = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    } else {
        const Delivery delivery = m_deliveries.value(path);
        response = "HTTP/1.1 200 OK\r\nContent-Type: " + route->second;
        if (delivery != Delivery::Unannounced)
            response += "\r\nContent-Length: " + QByteArray::number(route->first.size());
        response += "\r\nConnection: close\r\n\r\n";
        if (delivery == Delivery::Stalled) {
            socket->write(response + route->first.left(route->first.size() / 2));
            return;
        }
        response += route->first;
    }
    socket->write(response);
    socket->disconnectFromHost();
}
