#include "platform/singleinstance.h"

#include "platform/paths.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QLockFile>
#include <QSocketNotifier>
#include <QThread>
#include <QtEndian>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

namespace {

// The arguments go as one message: its length (4 bytes, big-endian), then each argument in UTF-8
// followed by a zero byte. The running copy answers with one byte.
constexpr char kTaken = '1';
constexpr qint64 kMaxMessage = 1 << 20;
// Later starts talking at once; one more is turned away until one of them is done.
constexpr size_t kMaxConnections = 16;

// A new non-blocking local socket and the address of path for it; -1 when the path does not fit
// in an address or no socket can be made.
int openSocket(const QString& path, sockaddr_un& address) {
    const QByteArray native = QFile::encodeName(path);
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (native.isEmpty() || size_t(native.size()) >= sizeof address.sun_path)
        return -1;
    std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
    return ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
}

// Waits for fd to be ready for events until the deadline; false on timeout or error.
bool waitFor(int fd, short events, const QDeadlineTimer& deadline) {
    for (;;) {
        pollfd p{fd, events, 0};
        const int left = int(qMin<qint64>(deadline.remainingTime(), INT_MAX));
        const int r = ::poll(&p, 1, left);
        if (r > 0)
            return (p.revents & events) != 0;
        if (r == 0 || errno != EINTR)
            return false;
    }
}

} // namespace

struct SingleInstance::Connection {
    QSocketNotifier* notifier = nullptr;
    QByteArray received;
};

SingleInstance::SingleInstance(const QString& key, QObject* parent)
    : QObject(parent),
      m_serverName(paths::runtimeFile(QStringLiteral("sorabi-"), key, QStringLiteral(".socket"))) {}

SingleInstance::~SingleInstance() {
    while (!m_connections.empty())
        drop(m_connections.begin()->first);
    if (m_listenFd >= 0) {
        delete m_listenNotifier;
        ::close(m_listenFd);
        // Later starts find no socket rather than one nobody answers.
        ::unlink(QFile::encodeName(m_serverName).constData());
    }
}

SingleInstance::Role SingleInstance::start(const QStringList& args, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    auto lock = std::make_unique<QLockFile>(m_serverName + QStringLiteral(".lock"));
    for (;;) {
        if (lock->tryLock(0)) {
            m_lock = std::move(lock);
            // Without a socket later starts cannot reach this one, but it still runs alone.
            listen();
            return Role::First;
        }
        if (lock->error() != QLockFile::LockFailedError) {
            // No runtime folder to lock in: run unguarded rather than not at all.
            return Role::First;
        }
        if (handOver(args, int(qMax<qint64>(0, deadline.remainingTime()))))
            return Role::HandedOver;
        if (deadline.hasExpired())
            return Role::Unreachable;
        QThread::msleep(50);
    }
}

bool SingleInstance::listen() {
    sockaddr_un address{};
    const int fd = openSocket(m_serverName, address);
    if (fd < 0)
        return false;
    // A socket left by a copy that was killed: the lock says nobody listens on it.
    ::unlink(address.sun_path);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(address.sun_path, S_IRUSR | S_IWUSR) != 0 || ::listen(fd, 8) != 0) {
        ::close(fd);
        return false;
    }
    m_listenFd = fd;
    m_listenNotifier = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
    connect(m_listenNotifier, &QSocketNotifier::activated, this, &SingleInstance::acceptAll);
    return true;
}

void SingleInstance::acceptAll() {
    for (;;) {
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR)
                continue;
            return; // EAGAIN: none left
        }
        if (m_connections.size() >= kMaxConnections) {
            ::close(fd);
            continue;
        }
        auto connection = std::make_unique<Connection>();
        connection->notifier = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
        connect(connection->notifier, &QSocketNotifier::activated, this,
                [this, fd] { receive(fd); });
        m_connections.emplace(fd, std::move(connection));
    }
}

void SingleInstance::drop(int fd) {
    const auto it = m_connections.find(fd);
    if (it == m_connections.end())
        return;
    // The notifier may be the one whose signal is being delivered: it goes once that is over.
    it->second->notifier->setEnabled(false);
    it->second->notifier->deleteLater();
    m_connections.erase(it);
    ::close(fd);
}

void SingleInstance::receive(int fd) {
    const auto it = m_connections.find(fd);
    if (it == m_connections.end())
        return;
    QByteArray& received = it->second->received;
    char chunk[4096];
    bool ended = false; // the later start hung up (or the connection failed)
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n > 0) {
            received.append(chunk, n);
            if (received.size() > 4 + kMaxMessage) {
                drop(fd);
                return;
            }
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        ended = !(n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK));
        break;
    }
    const quint32 size = received.size() >= 4 ? qFromBigEndian<quint32>(received.constData()) : 0;
    const bool whole = received.size() >= 4 && received.size() >= 4 + qint64(size);
    if (size > kMaxMessage || (!whole && ended)) {
        drop(fd);
        return;
    }
    if (!whole)
        return; // the rest is still on its way
    // A message that came whole before its sender hung up is still taken.
    const QStringList args = decodeArguments(received.mid(4, size));
    // One message per connection, answered at once; the connection's work ends here.
    (void)::send(fd, &kTaken, 1, MSG_NOSIGNAL);
    drop(fd);
    // Acted upon from the event loop, not from inside the socket's notification: whoever handles
    // the arguments may open a message box, whose own event loop must find this one finished.
    QMetaObject::invokeMethod(
        this, [this, args] { emit started(args); }, Qt::QueuedConnection);
}

QByteArray SingleInstance::encodeArguments(const QStringList& args) {
    QByteArray body;
    for (const QString& a : args) {
        body += a.toUtf8();
        body += '\0';
    }
    QByteArray message(4, Qt::Uninitialized);
    qToBigEndian<quint32>(quint32(body.size()), message.data());
    return message + body;
}

QStringList SingleInstance::decodeArguments(const QByteArray& body) {
    QStringList args;
    qsizetype start = 0;
    while (start < body.size()) {
        qsizetype end = body.indexOf('\0', start);
        if (end < 0)
            end = body.size();
        args << QString::fromUtf8(body.constData() + start, end - start);
        start = end + 1;
    }
    return args;
}

bool SingleInstance::handOver(const QStringList& args, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    const QDeadlineTimer connectDeadline(qMin(timeoutMs, 1000));
    sockaddr_un address{};
    const int fd = openSocket(m_serverName, address);
    if (fd < 0)
        return false;
    const auto done = [fd](bool result) {
        ::close(fd);
        return result;
    };
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // A listener whose queue is full takes the connection once there is room.
        if (errno != EINPROGRESS && errno != EAGAIN)
            return done(false);
        int error = 0;
        socklen_t length = sizeof error;
        if (!waitFor(fd, POLLOUT, connectDeadline) ||
            ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0)
            return done(false);
    }
    const QByteArray message = encodeArguments(args);
    qsizetype sent = 0;
    while (sent < message.size()) {
        const ssize_t n =
            ::send(fd, message.constData() + sent, size_t(message.size() - sent), MSG_NOSIGNAL);
        if (n > 0) {
            sent += n;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!waitFor(fd, POLLOUT, deadline))
                return done(false);
        } else {
            return done(false);
        }
    }
    char answer = 0;
    for (;;) {
        if (!waitFor(fd, POLLIN, deadline))
            return done(false);
        const ssize_t n = ::read(fd, &answer, 1);
        if (n == 1)
            return done(answer == kTaken);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        return done(false);
    }
}

} // namespace platform
