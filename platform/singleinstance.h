#pragma once

#include <QObject>
#include <QStringList>
#include <map>
#include <memory>

class QLockFile;
class QSocketNotifier;

namespace platform {

// One running copy of the program per key (the settings file it lives by): the first start holds a
// lock in the user's runtime folder and listens on a local socket there; a later start hands its
// arguments over that socket and ends. The socket is a plain Unix-domain socket watched by the
// event loop: the program needs nothing of a network library for it.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    explicit SingleInstance(const QString& key, QObject* parent = nullptr);
    ~SingleInstance() override;

    enum class Role {
        First,       // this process runs the program and listens for later starts
        HandedOver,  // a running copy took the arguments: this process ends
        Unreachable, // a running copy holds the lock but did not answer in time
    };
    // Becomes the first copy, or hands args to the copy that is. Waits at most timeoutMs for a
    // copy that is still starting up.
    Role start(const QStringList& args, int timeoutMs = 5000);

    // The socket's path.
    const QString& serverName() const { return m_serverName; }

    // The message a later start sends, and the arguments read back from its body.
    static QByteArray encodeArguments(const QStringList& args);
    static QStringList decodeArguments(const QByteArray& body);

signals:
    // A later start handed over its arguments (its program name first). Emitted from the event
    // loop after the connection's work is done, never from inside the socket's own notification,
    // so a handler may open a message box.
    void started(const QStringList& args);

private:
    struct Connection;
    bool listen();
    void acceptAll();
    void receive(int fd);
    void drop(int fd);
    bool handOver(const QStringList& args, int timeoutMs);

    QString m_serverName;
    std::unique_ptr<QLockFile> m_lock;
    int m_listenFd = -1;
    QSocketNotifier* m_listenNotifier = nullptr;
    std::map<int, std::unique_ptr<Connection>> m_connections;
};

} // namespace platform
