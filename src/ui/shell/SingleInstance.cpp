/*
 * The socket name is derived from the user and the program folder, so each pair has its own
 * server. start first tries to reach a running instance, and listens only when none answers. From
 * then on, each connection that sends the activate word raises activationRequested.
 * tellRunningInstance is the client side: it connects, writes the line and waits for it to leave.
 */
#include "shell/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalSocket>

namespace {

const QByteArray kActivate = QByteArrayLiteral("activate\n");
// The same limit serves both the connect wait and the write wait.
constexpr int kTimeoutMs = 2000;

QString userName()
{
    const QString user = qEnvironmentVariable("USER");
    // LOGNAME is used when USER is empty or unset.
    return user.isEmpty() ? qEnvironmentVariable("LOGNAME") : user;
}

} // namespace

SingleInstance::SingleInstance(const QString &programFolder, QObject *parent) : QObject(parent)
{
    // Socket names are file names: a hash keeps them short and free of the folder's characters.
    const QByteArray key = (userName() + QLatin1Char('\n') + QDir::cleanPath(QDir(programFolder).absolutePath())).toUtf8();
    // Keeps 24 hex digits of the SHA-256 of user and folder. The folder is made absolute and
    // cleaned first, so two spellings of the same folder give one name.
    m_name = QStringLiteral("fyrval-") +
             QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(24));
    // Only the user who runs the server may connect to it.
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server.nextPendingConnection()) {
            // Each accepted socket deletes itself once the other side disconnects.
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                // The word is matched without its line break, anywhere in the bytes read.
                if (socket->readAll().contains(kActivate.trimmed()))
                    emit activationRequested();
            });
        }
    });
}

bool SingleInstance::start()
{
    if (tellRunningInstance())
        return false;
    if (!m_server.listen(m_name)) {
        // Another start may have won the race; otherwise the name is left over from a crash.
        if (tellRunningInstance())
            return false;
        // Only after no instance has answered twice is the name treated as left over, removed, and
        // listened on again.
        QLocalServer::removeServer(m_name);
        m_server.listen(m_name);
    }
    return true;
}

bool SingleInstance::tellRunningInstance()
{
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(kTimeoutMs))
        return false;
    socket.write(kActivate);
    // Success means the line left this socket within the timeout; it does not wait for the other
    // instance to act.
    const bool written = socket.waitForBytesWritten(kTimeoutMs);
    socket.disconnectFromServer();
    return written;
}
