#include "platform/filedialog.h"
#include "tests/support/tempdir.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QSet>
#include <QTreeView>
#include <gtest/gtest.h>
#include <iostream>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

// The names of the files of a folder that were opened while a watch was on it.
class OpenWatch {
public:
    explicit OpenWatch(const QString& folder) {
        m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_fd >= 0)
            inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_OPEN);
    }
    ~OpenWatch() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool ok() const { return m_fd >= 0; }
    QSet<QString> opened() {
        alignas(inotify_event) char buffer[16384];
        for (;;) {
            const ssize_t n = read(m_fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
                if (e->len > 0)
                    m_opened.insert(QString::fromUtf8(e->name));
                at += ssize_t(sizeof(inotify_event) + e->len);
            }
        }
        return m_opened;
    }

private:
    int m_fd = -1;
    QSet<QString> m_opened;
};

// Shows a file dialog on the folder in its detail view (names, sizes, types) and waits until
// it has told the type of every file; the files it opened meanwhile.
QSet<QString> openedByDialog(const TempDir& dir, bool prepared) {
    OpenWatch watch(dir.path());
    EXPECT_TRUE(watch.ok());
    QFileDialog dialog;
    if (prepared)
        platform::prepareFileDialog(dialog);
    else
        dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.setDirectory(dir.path());
    dialog.show();
    auto* model = dialog.findChild<QFileSystemModel*>();
    EXPECT_NE(model, nullptr);
    if (!model)
        return {};
    // The listing and the types come from the model's own thread.
    const QDeadlineTimer deadline(10000);
    const QStringList names = {QStringLiteral("history.db"), QStringLiteral("history.db-wal"),
                               QStringLiteral("history.db-shm"), QStringLiteral("words.sb")};
    const auto typesKnown = [&] {
        for (const QString& name : names) {
            const QModelIndex index = model->index(dir.file(name));
            if (!index.isValid() || model->type(index).isEmpty() ||
                model->type(index) == QStringLiteral("File"))
                return false;
        }
        return true;
    };
    while (!typesKnown() && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_TRUE(typesKnown());
    dialog.close();
    return watch.opened();
}

TempDir folderWithAHistory() {
    TempDir dir;
    // What the names stand for does not matter: their contents would have to be read to tell.
    for (const char* name : {"history.db", "history.db-wal", "history.db-shm"})
        dir.write(QString::fromLatin1(name), QByteArray("SQLite format 3") + QByteArray(4096, 0));
    dir.write(QStringLiteral("words.sb"), QByteArray("\xFF\xFE*\0", 4));
    return dir;
}

} // namespace

// A file dialog on the history's folder tells the files' types without opening them (closing
// a descriptor of the history would drop the locks that keep its log in place). The toolkit's
// plain dialog, for contrast, reads them.
TEST(FileDialog, ListsTheHistorysFolderWithoutOpeningItsFiles) {
    const TempDir dir = folderWithAHistory();
    const QSet<QString> plain = openedByDialog(dir, false);
    if (!plain.contains(QStringLiteral("history.db")))
        std::cout << "note: this toolkit's plain dialog did not read history.db either\n";
    const QSet<QString> opened = openedByDialog(dir, true);
    for (const char* name : {"history.db", "history.db-wal", "history.db-shm", "words.sb"})
        EXPECT_FALSE(opened.contains(QString::fromLatin1(name))) << name;
}
