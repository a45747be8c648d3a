#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

// A small HTTP server on 127.0.0.1 for tests, never the internet. It answers from its own
// thread, so a test may wait for it in a blocking call (a child process, a local event loop).
// Paths it has no reply for get 404.
class LocalHttpServer {
public:
    struct Reply {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "text/plain; charset=utf-8";
        QByteArray location;   // sent as the Location header, for redirects
        bool silent = false;   // the request is read and never answered
    };
    static Reply page(const QByteArray &body, int status = 200) { return {status, body, "text/plain; charset=utf-8", {}, false}; }
    static Reply never() { return {200, {}, {}, {}, true}; }
    static Reply redirect(const QByteArray &location) { return {302, {}, "text/plain", location, false}; }

    LocalHttpServer();
    ~LocalHttpServer();

    // What the path (with its query, as the client sends it) is answered with.
    void serve(const QString &pathAndQuery, const Reply &reply);
    // "http://127.0.0.1:PORT" followed by the path.
    QString url(const QString &pathAndQuery = {}) const;
    // "127.0.0.1:PORT"
    QString hostAndPort() const;
    // The paths asked for, in order.
    QStringList requests() const;

private:
    class Thread;
    std::unique_ptr<Thread> m_thread;
};
