#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QTcpServer>
#include <QUrl>

class QTcpSocket;

// A tiny HTTP/1.1 server on 127.0.0.1 that serves fixed bodies by path and counts the
// requests it receives; anything unknown gets 404. It can also misbehave as a hostile photo
// server does: bodies that never end, that trickle, and redirects.
class HttpTestServer : public QObject
{
    Q_OBJECT
public:
    explicit HttpTestServer(QObject *parent = nullptr);

    // How a body goes out:
    // - Whole: with its length;
    // - Unannounced: without a length, the end of the connection ending it;
    // - Stalled: its length announced, half of it sent, then nothing more, the connection left open;
    // - UnannouncedOpen: without a length, all of it sent and the connection left open;
    // - ChunkedOpen: in chunks of 1 KiB, all of it sent without the last chunk, left open;
    // - Trickle: without a length, one byte of it every trickle interval, over and over, for as
    //   long as the connection lasts.
    enum class Delivery { Whole, Unannounced, Stalled, UnannouncedOpen, ChunkedOpen, Trickle };

    bool start();
    QUrl url(const QString &path) const;
    void serve(const QString &path, const QByteArray &body, const QByteArray &contentType,
               Delivery delivery = Delivery::Whole);
    // Answers `path` with a 302 to `location` (sent as given, so it may be relative).
    void redirect(const QString &path, const QByteArray &location);
    void setTrickleInterval(int millis) { m_trickleMillis = millis; }
    int requestCount(const QString &path) const { return m_counts.value(path); }
    int connectionCount() const { return m_connections; }
    // Connections still open that a trickle is being sent on.
    int trickling() const { return m_trickling; }

private:
    void handle(QTcpSocket *socket);
    void trickle(QTcpSocket *socket, const QByteArray &body);

    QTcpServer m_server;
    QHash<QString, QPair<QByteArray, QByteArray>> m_routes;
    QHash<QString, int> m_counts;
    QHash<QString, Delivery> m_deliveries;
    QHash<QString, QByteArray> m_redirects;
    int m_connections = 0;
    int m_trickleMillis = 20;
    int m_trickling = 0;
};
