#include "platform/singleinstance.h"
#include "tests/support/printers.h"
#include "tests/support/tempdir.h"

#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QtEndian>
#include <gtest/gtest.h>

#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using platform::SingleInstance;

namespace {

// A later start in a process of its own (the running copy answers on this test's event loop).
int laterStart(const QString& key, const QStringList& args, int timeoutMs = 5000) {
    QProcess probe;
    probe.start(QStringLiteral(SORABI_INSTANCE_PROBE),
                QStringList{key, QString::number(timeoutMs)} + args);
    if (!probe.waitForStarted())
        return -1;
    QSignalSpy finished(&probe, &QProcess::finished);
    if (!finished.wait(timeoutMs + 5000))
        return -1;
    return probe.exitCode();
}

} // namespace

TEST(SingleInstance, ALaterStartHandsItsArgumentsToTheRunningCopyAndEnds) {
    TempDir dir;
    const QString key = dir.file(QStringLiteral("sorabi.ini"));
    SingleInstance first(key);
    ASSERT_EQ(first.start({QStringLiteral("sorabi")}), SingleInstance::Role::First);
    QSignalSpy started(&first, &SingleInstance::started);
    EXPECT_EQ(laterStart(key, {QStringLiteral("слова.sb"), QString()}), 0);
    // Told from the event loop, once the socket's work is done.
    if (started.isEmpty())
        started.wait(2000);
    ASSERT_EQ(started.count(), 1);
    EXPECT_EQ(started.at(0).at(0).toStringList(),
              (QStringList{QStringLiteral(SORABI_INSTANCE_PROBE), QStringLiteral("слова.sb"),
                           QString()}));
    // Every later start, not only the first.
    EXPECT_EQ(laterStart(key, {}), 0);
    if (started.count() < 2)
        started.wait(2000);
    EXPECT_EQ(started.count(), 2);
}

TEST(SingleInstance, CopiesWithOtherSettingsFilesRunSideBySide) {
    TempDir dir;
    SingleInstance first(dir.file(QStringLiteral("a/sorabi.ini")));
    ASSERT_EQ(first.start({}), SingleInstance::Role::First);
    EXPECT_EQ(laterStart(dir.file(QStringLiteral("b/sorabi.ini")), {}), 10);
}

TEST(SingleInstance, TheSocketOfAKilledCopyIsTakenOver) {
    TempDir dir;
    const QString key = dir.file(QStringLiteral("sorabi.ini"));
    SingleInstance probe(key);
    // What a killed copy leaves: a socket file nobody listens on, and no lock.
    QFile leftover(probe.serverName());
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.close();
    SingleInstance first(key);
    ASSERT_EQ(first.start({}), SingleInstance::Role::First);
    QSignalSpy started(&first, &SingleInstance::started);
    EXPECT_EQ(laterStart(key, {}), 0);
    if (started.isEmpty())
        started.wait(2000);
    EXPECT_EQ(started.count(), 1);
}

// What a message box does to the handler of a later start: its own event loop runs while the
// later start reads the answer and hangs up, so the connection is closed meanwhile. The handler
// must not be running inside that connection's notification then (under AddressSanitizer a use
// after free, elsewhere a crash when the box closes).
TEST(SingleInstance, AHandlerMayRunAnEventLoopWhileTheLaterStartHangsUp) {
    TempDir dir;
    const QString key = dir.file(QStringLiteral("sorabi.ini"));
    SingleInstance first(key);
    ASSERT_EQ(first.start({}), SingleInstance::Role::First);
    int handled = 0;
    QObject::connect(&first, &SingleInstance::started, [&](const QStringList& args) {
        ++handled;
        EXPECT_EQ(args.value(1), QStringLiteral("missing.sb"));
        // The box: an event loop that runs while the later start gets its answer, ends and its
        // connection is cleared away.
        QEventLoop box;
        QTimer::singleShot(300, &box, [&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            box.quit();
        });
        box.exec();
    });
    QSignalSpy started(&first, &SingleInstance::started);
    for (int n = 1; n <= 2; ++n) {
        // The running copy still takes later starts after the first.
        EXPECT_EQ(laterStart(key, {QStringLiteral("missing.sb")}), 0);
        while (handled < n && started.wait(3000)) {
        }
        EXPECT_EQ(handled, n);
    }
}

// A later start that connects and says nothing, or sends a message that claims to be huge, or
// hangs up halfway, is dropped; the running copy goes on taking later starts.
TEST(SingleInstance, BadOrSilentConnectionsAreDropped) {
    TempDir dir;
    const QString key = dir.file(QStringLiteral("sorabi.ini"));
    SingleInstance first(key);
    ASSERT_EQ(first.start({}), SingleInstance::Role::First);
    QSignalSpy started(&first, &SingleInstance::started);
    // Clients of this process: each connects and sends its bytes; silent keeps its connection.
    const auto client = [&](const QByteArray& bytes, bool hangUp) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(first.serverName());
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        EXPECT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        if (!bytes.isEmpty()) {
            EXPECT_EQ(::send(fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL),
                      ssize_t(bytes.size()));
        }
        if (hangUp) {
            ::close(fd);
            return -1;
        }
        return fd;
    };
    const int silent = client({}, false);
    // A whole message whose sender hangs up at once is still taken.
    client(SingleInstance::encodeArguments({QStringLiteral("x"), QStringLiteral("a.sb")}), true);
    const int tooBig = client("\x7f\xff\xff\xff"_qba, false);
    client(SingleInstance::encodeArguments({QStringLiteral("a")}).left(5), true);
    // While one connection stays silent, a real later start is answered.
    EXPECT_EQ(laterStart(key, {QStringLiteral("b.sb")}), 0);
    while (started.count() < 2 && started.wait(2000)) {
    }
    ASSERT_EQ(started.count(), 2);
    QStringList handed;
    for (const QList<QVariant>& call : started)
        handed << call.at(0).toStringList().value(1);
    handed.sort();
    EXPECT_EQ(handed, (QStringList{QStringLiteral("a.sb"), QStringLiteral("b.sb")}));
    // The one that claimed too much was hung up on.
    char byte = 0;
    pollfd p{tooBig, POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 2000), 1);
    EXPECT_EQ(::read(tooBig, &byte, 1), 0);
    ::close(tooBig);
    ::close(silent);
    QTest::qWait(50);
    EXPECT_EQ(started.count(), 2);
}

TEST(SingleInstance, ACopyThatHoldsTheLockButDoesNotAnswerIsReported) {
    TempDir dir;
    const QString key = dir.file(QStringLiteral("sorabi.ini"));
    const SingleInstance names(key);
    QProcess holder;
    holder.start(QStringLiteral("flock"),
                 {QStringLiteral("--no-fork"), names.serverName() + QStringLiteral(".lock"),
                  QStringLiteral("sleep"), QStringLiteral("60")});
    ASSERT_TRUE(holder.waitForStarted());
    QThread::msleep(200);
    EXPECT_EQ(laterStart(key, {}, 300), 11);
    holder.kill();
    holder.waitForFinished();
}

TEST(SingleInstance, ArgumentsSurviveTheMessage) {
    const QStringList cases[] = {
        {},
        {QStringLiteral("sorabi")},
        {QStringLiteral("sorabi"), QString(), QStringLiteral("/home/u/колода 1.sb")},
        {QStringLiteral("日本語"), QStringLiteral("a\nb")},
    };
    for (const QStringList& args : cases) {
        const QByteArray message = SingleInstance::encodeArguments(args);
        ASSERT_GE(message.size(), 4);
        const quint32 size = qFromBigEndian<quint32>(message.constData());
        EXPECT_EQ(qsizetype(size), message.size() - 4);
        // An empty last argument is one zero byte: it reads back as an empty argument.
        EXPECT_EQ(SingleInstance::decodeArguments(message.mid(4)), args)
            << args.join(u'|').toStdString();
    }
    // A body without its final zero byte still reads.
    EXPECT_EQ(SingleInstance::decodeArguments("a\0b"_qba),
              (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}
