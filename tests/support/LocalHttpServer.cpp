/*
 * Serves canned HTTP replies from a server on its own thread, bound to a free loopback port. The
 * constructor starts the thread and waits until the port is known. serve registers replies by path
 * and query, and requests returns every path asked for; both share one mutex with the thread. Each
 * request is answered once its headers end, with its registered reply or a 404.
 */
#include "LocalHttpServer.h"

#include <QHash>
#include <QHostAddress>
#include <QMutex>
#include <QMutexLocker>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

class LocalHttpServer::Thread : public QThread {
public:
    quint16 port = 0;
    QSemaphore listening;
    mutable QMutex mutex;
    QHash<QString, Reply> replies;
    QStringList requests;

protected:
    void run() override
    {
        QTcpServer server;
        // Port 0 lets the system pick a free port, read back on the next line.
        server.listen(QHostAddress::LocalHost, 0);
        port = server.serverPort();
        // Released only after port is set, so the constructor's acquire returns with the port
        // known.
        listening.release();
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this, &server] {
            while (QTcpSocket *socket = server.nextPendingConnection())
                accept(socket);
        });
        exec();
    }

private:
    void accept(QTcpSocket *socket)
    {
        // Shared so the bytes survive between readyRead calls until the blank line ending the
        // headers arrives.
        auto received = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, received] {
            *received += socket->readAll();
            if (!received->contains("\r\n\r\n"))
                return;
            // Takes the second space-separated word of the request line: "GET /a?b=1 HTTP/1.1"
            // gives "/a?b=1".
            const QString path = QString::fromLatin1(received->left(received->indexOf("\r\n")).split(' ').value(1));
            received->clear();
            answer(socket, path);
        });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

    void answer(QTcpSocket *socket, const QString &path)
    {
        Reply reply;
        {
            QMutexLocker lock(&mutex);
            requests << path;
            reply = replies.value(path, Reply{404, "Not here", "text/plain", {}, false});
        }
        // A silent reply is recorded but leaves the client with no answer at all.
        if (reply.silent)
            return;
        QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + (reply.status == 200 ? " OK" : " Status")
                          + "\r\nContent-Type: " + reply.contentType
                          + "\r\nContent-Length: " + QByteArray::number(reply.body.size()) + "\r\nConnection: close\r\n";
        if (!reply.location.isEmpty())
            head += "Location: " + reply.location + "\r\n";
        socket->write(head + "\r\n" + reply.body);
        // Connection: close tells the client the body ends with the connection; the socket deletes
        // itself once disconnected.
        socket->disconnectFromHost();
    }
};

LocalHttpServer::LocalHttpServer() : m_thread(std::make_unique<Thread>())
{
    m_thread->start();
    m_thread->listening.acquire();
}

LocalHttpServer::~LocalHttpServer()
{
    // Stops the thread's event loop; wait holds the destructor until run has returned.
    m_thread->quit();
    m_thread->wait();
}

void LocalHttpServer::serve(const QString &pathAndQuery, const Reply &reply)
{
    QMutexLocker lock(&m_thread->mutex);
    m_thread->replies.insert(pathAndQuery, reply);
}

QString LocalHttpServer::url(const QString &pathAndQuery) const
{
    return QStringLiteral("http://") + hostAndPort() + pathAndQuery;
}

QString LocalHttpServer::hostAndPort() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_thread->port);
}

QStringList LocalHttpServer::requests() const
{
    QMutexLocker lock(&m_thread->mutex);
    return m_thread->requests;
}
