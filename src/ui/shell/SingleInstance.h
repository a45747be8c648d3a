#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

// One running program per portfolio folder and user. The first instance listens on a local
// socket named after both; a later one tells it to come to the front and then ends.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString &programFolder, QObject *parent = nullptr);

    // false when another instance runs and has been asked to come to the front; true otherwise,
    // and this instance now answers later starts.
    bool start();

signals:
    // A later start asked this instance to come to the front.
    void activationRequested();

private:
    bool tellRunningInstance();

    QString m_name;
    QLocalServer m_server;
};
