// How the history holds its file: locks no other descriptor of this process can drop, closing
// (the last connection checkpoints), and commits that survive the write-ahead log being removed
// under the connection.
#include "model/memory/history.h"

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <map>
#include <mutex>
#include <qplatformdefs.h>
#include <sqlite3.h>

#ifdef __linux__
#include <fcntl.h>
#include <unistd.h>
#endif

// SQLite's locks are POSIX record locks, which belong to the process: closing any descriptor
// of the file in this process (a file dialog guessing a file's type, a user opening the history
// as a word list) drops them all, and another program may then take the history for unused,
// checkpoint and delete its write-ahead log while this one still writes into it. The guard
// holds the same locks a connection holds for its lifetime (a shared lock on the database file,
// a shared lock on the shared-memory file's "in use" byte) as open file description locks on
// descriptors of its own: those stay until the guard itself lets go, whatever else is closed.
// They conflict with other programs' SQLite locks exactly as this connection's own do.
namespace {
#ifdef __linux__
// SQLite's lock bytes: the shared range of the database file (past its pending and reserved
// bytes at 1 GiB), and the "in use" byte of the shared-memory file.
constexpr off_t kSharedFirst = 0x40000000 + 2;
constexpr off_t kSharedSize = 510;
constexpr off_t kShmInUse = (22 + 8) * 4 + 8;

int holdShared(const QString& path, off_t start, off_t length) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct flock lock = {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = start;
    lock.l_len = length;
    if (::fcntl(fd, F_OFD_SETLK, &lock) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void letGo(int fd) {
    if (fd < 0)
        return;
    struct flock lock = {};
    lock.l_type = F_UNLCK;
    lock.l_whence = SEEK_SET;
    ::fcntl(fd, F_OFD_SETLK, &lock);
}

// One guard a file for the whole process, however many connections it has (the statistics read
// on a connection of their own): a second connection's closing must not close a descriptor of the
// file while the first still uses it, which would drop the first's locks.
struct FileGuard {
    int fds[2] = {-1, -1}; // the database file's descriptor, the shared memory's
    int users = 0;
};
std::mutex& guardsMutex() {
    static std::mutex m;
    return m;
}
std::map<QString, FileGuard>& guards() {
    static std::map<QString, FileGuard> all;
    return all;
}
#endif
} // namespace

void ReviewHistory::holdLocks() {
#ifdef __linux__
    m_guardKey = QFileInfo(m_path).canonicalFilePath();
    if (m_guardKey.isEmpty())
        return;
    const std::lock_guard<std::mutex> locked(guardsMutex());
    FileGuard& guard = guards()[m_guardKey];
    if (guard.users++ == 0) {
        guard.fds[0] = holdShared(m_path, kSharedFirst, kSharedSize);
        guard.fds[1] = holdShared(m_path + QStringLiteral("-shm"), kShmInUse, 1);
    }
#endif
}

bool ReviewHistory::holdsLocks() const {
#ifdef __linux__
    const std::lock_guard<std::mutex> locked(guardsMutex());
    const auto it = guards().find(m_guardKey);
    return !m_guardKey.isEmpty() && it != guards().end() && it->second.fds[0] >= 0 &&
           it->second.fds[1] >= 0;
#else
    return true;
#endif
}

void ReviewHistory::close() {
    if (!m_db)
        return;
#ifdef __linux__
    // The last connection's guard lets go first, so that it may checkpoint and remove the log.
    int fds[2] = {-1, -1};
    if (!m_guardKey.isEmpty()) {
        const std::lock_guard<std::mutex> locked(guardsMutex());
        const auto it = guards().find(m_guardKey);
        if (it != guards().end() && --it->second.users == 0) {
            for (int i = 0; i < 2; ++i) {
                fds[i] = it->second.fds[i];
                letGo(fds[i]);
            }
            guards().erase(it);
        }
        m_guardKey.clear();
    }
#endif
    const bool closed = sqlite3_close(m_db) == SQLITE_OK;
    if (!closed)
        sqlite3_close_v2(m_db); // closed as soon as no statement of it is left
    m_db = nullptr;
#ifdef __linux__
    // A descriptor closed while SQLite still has the file open would drop its locks: a
    // connection left open for a statement keeps the guard's descriptors.
    for (const int fd : fds)
        if (closed && fd >= 0)
            ::close(fd);
#endif
}

void ReviewHistory::abandon() {
    // What a killed program leaves: no checkpoint, the log stays for the next opening.
    if (m_db)
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    close();
}

int ReviewHistory::noteLogFrames(void* self, sqlite3*, const char*, int frames) {
    static_cast<ReviewHistory*>(self)->m_logFrames = frames;
    return SQLITE_OK;
}

bool ReviewHistory::logMoved() const {
    // SQLite never removes the log while a connection is open; whoever did made a new one.
    QT_STATBUF now;
    return m_logInode != 0 &&
           (QT_STAT(QFile::encodeName(m_path + QStringLiteral("-wal")).constData(), &now) != 0 ||
            quint64(now.st_ino) != m_logInode);
}

bool ReviewHistory::commitDurably(const std::function<bool()>& transaction) {
    if (!transaction())
        return false;
    if (!logMoved()) {
        // The log is written back only here, once it is known to be the file others read: an
        // automatic checkpoint inside the commit could copy a removed log's pages over newer
        // ones.
        if (m_logFrames >= kCheckpointFrames) {
            sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
            m_logFrames = 0;
        }
        return true;
    }
    // The write-ahead log was removed under this connection (another program took the history
    // for unused): what was just committed went into a file nobody will read. The connection is
    // dropped without writing that log back (its view of the file is stale), opened again, and
    // the same transaction, which adds nothing twice, is made once more.
    const QString path = m_path;
    abandon();
    bool damaged = false;
    if (!openFile(path, &damaged))
        return false;
    return transaction();
}
