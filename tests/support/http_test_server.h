#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QTcpServer>
#include <QUrl>

// A tiny HTTP/1.1 server on 127.0.0.1 that serves fixed bodies by path and counts the
// requests it receives; anything unknown gets 404.
class HttpTestServer : public QObject
{
    Q_OBJECT
public:
    explicit HttpTestServer(QObject *parent = nullptr);

    // How a body goes out: whole with its length, without announcing a length (the end of the
    // connection ends it), or half of it and then nothing more, the connection left open.
    enum class Delivery { Whole, Unannounced, Stalled };

    bool start();
    QUrl url(const QString &path) const;
    void serve(const QString &path, const QByteArray &body, const QByteArray &contentType,
               Delivery delivery = Delivery::Whole);
    int requestCount(const QString &path) const { return m_counts.value(path); }
    int connectionCount() const { return m_connections; }

private:
    void handle(QTcpSocket *socket);

    QTcpServer m_server;
    QHash<QString, QPair<QByteArray, QByteArray>> m_routes;
    QHash<QString, int> m_counts;
    QHash<QString, Delivery> m_deliveries;
    int m_connections = 0;
};
