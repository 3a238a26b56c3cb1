#include "platform/singleinstance.h"
#include "tests/support/printers.h"
#include "tests/support/tempdir.h"

#include <QEventLoop>
#include <QFile>
#include <QLocalSocket>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QThread>
#include <QTimer>
#include <QtEndian>
#include <gtest/gtest.h>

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
// later start reads the answer and hangs up, so the connection is closed and deleted meanwhile.
// The handler must not be running inside that connection's signal then (under AddressSanitizer a
// use after free, elsewhere a crash when the box closes).
TEST(SingleInstance, AHandlerMayRunAnEventLoopWhileTheLaterStartHangsUp) {
    TempDir dir;
    const QString key = dir.file(QStringLiteral("sorabi.ini"));
    SingleInstance first(key);
    ASSERT_EQ(first.start({}), SingleInstance::Role::First);
    int handled = 0;
    bool hungUpMeanwhile = false;
    QObject::connect(&first, &SingleInstance::started, [&](const QStringList& args) {
        ++handled;
        EXPECT_EQ(args.value(1), QStringLiteral("missing.sb"));
        // The box: an event loop that runs until the later start has gone and the connection
        // has been deleted.
        QEventLoop box;
        QObject* connection = nullptr;
        for (QObject* child : first.findChildren<QLocalSocket*>())
            connection = child;
        QPointer<QObject> watched(connection);
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &box, [&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (!watched) {
                hungUpMeanwhile = true;
                box.quit();
            }
        });
        poll.start(10);
        QTimer::singleShot(3000, &box, &QEventLoop::quit);
        box.exec();
    });
    EXPECT_EQ(laterStart(key, {QStringLiteral("missing.sb")}), 0);
    QSignalSpy started(&first, &SingleInstance::started);
    while (handled == 0 && started.wait(3000)) {
    }
    EXPECT_EQ(handled, 1);
    EXPECT_TRUE(hungUpMeanwhile);
    // The running copy still takes later starts.
    EXPECT_EQ(laterStart(key, {QStringLiteral("missing.sb")}), 0);
    while (handled == 1 && started.wait(3000)) {
    }
    EXPECT_EQ(handled, 2);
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
