#include "platform/background.h"
#include "platform/errors.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPromise>
#include <QSemaphore>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>

namespace {

TEST(Background, TheResultAndAThrownErrorReachWhoeverTakesIt) {
    EXPECT_EQ(platform::runInBackground([] { return 42; }).takeResult(), 42);
    auto moved = platform::runInBackground([] { return std::make_unique<int>(7); });
    EXPECT_EQ(*moved.takeResult(), 7);

    // The error a worker meets is the caller's to report, with its text, not the program's end.
    auto failing = platform::runInBackground(
        []() -> int { throw platform::Error(QStringLiteral("Не удалось открыть файл d.sb")); });
    try {
        failing.takeResult();
        ADD_FAILURE() << "no error";
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.text(), QStringLiteral("Не удалось открыть файл d.sb"));
    }
    auto failingVoid =
        platform::runInBackground([] { throw platform::Error(QStringLiteral("x")); });
    EXPECT_THROW(failingVoid.waitForFinished(), platform::Error);
}

TEST(Background, WorkCancelledBeforeItBeganIsSkipped) {
    // Every thread of the pool is held, so the last piece of work cannot have begun.
    QThreadPool* pool = QThreadPool::globalInstance();
    QSemaphore release;
    std::vector<QFuture<void>> holders;
    for (int i = 0; i < pool->maxThreadCount(); ++i)
        holders.push_back(platform::runInBackground([&release] { release.acquire(); }));
    std::atomic<bool> ran = false;
    QFuture<void> queued = platform::runInBackground([&ran] { ran = true; });
    queued.cancel();
    release.release(pool->maxThreadCount());
    for (QFuture<void>& holder : holders)
        holder.waitForFinished();
    pool->waitForDone();
    EXPECT_FALSE(ran);
    EXPECT_TRUE(queued.isCanceled());
}

TEST(Background, WorkThatChecksIsToldOfACancelWhileItRuns) {
    QSemaphore started;
    QFuture<int> future =
        platform::runInBackground([&started](const platform::Cancelled& cancelled) {
            started.release();
            int rounds = 0;
            while (!cancelled())
                ++rounds;
            return rounds;
        });
    started.acquire();
    future.cancel();
    future.waitForFinished();
    EXPECT_TRUE(future.isCanceled());
    EXPECT_FALSE(platform::backgroundEnding());
}

// The finished future reaches its watcher's handler on the context's thread, once, cancelled or
// not; a context that goes while the work runs is never called, and the work finishing after it
// went is no fault.
TEST(Background, AFinishedFutureReachesItsContextOnlyWhileTheContextIsThere) {
    const auto settle = [](const std::function<bool()>& until) {
        QElapsedTimer clock;
        clock.start();
        while (!until() && clock.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    };
    QObject context;
    std::vector<int> results;
    int cancelled = 0;
    const auto take = [&](const QFuture<int>& f) {
        EXPECT_EQ(QThread::currentThread(), context.thread());
        if (f.isCanceled())
            ++cancelled;
        else
            results.push_back(f.result());
    };
    platform::whenFinished(&context, platform::runInBackground([] { return 42; }), take);
    // Already finished when watched.
    QFuture<int> ready = QtFuture::makeReadyFuture(7);
    platform::whenFinished(&context, ready, take);
    QPromise<int> dropped;
    dropped.start();
    platform::whenFinished(&context, dropped.future(), take);
    dropped.future().cancel();
    dropped.finish();
    settle([&] { return results.size() == 2 && cancelled == 1; });
    std::sort(results.begin(), results.end());
    EXPECT_EQ(results, (std::vector<int>{7, 42}));
    EXPECT_EQ(cancelled, 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(results.size(), 2u) << "handed over once";
    EXPECT_TRUE(context.findChildren<QObject*>().isEmpty()) << "the watchers go when done";

    // The context goes while the work runs; the work finishes after.
    QSemaphore release;
    bool called = false;
    QFuture<int> running;
    {
        QObject gone;
        running = platform::runInBackground([&release] {
            release.acquire();
            return 1;
        });
        platform::whenFinished(&gone, running, [&](const QFuture<int>&) { called = true; });
    }
    release.release();
    running.waitForFinished();
    QCoreApplication::processEvents();
    EXPECT_FALSE(called);
}

// Work that checks stops at the ending; work that never looks is given up after the wait. 0 when
// both went so.
int endTheProgramsWork() {
    QThreadPool::globalInstance()->setMaxThreadCount(2);
    QSemaphore release;
    QSemaphore started;
    std::atomic<bool> stopped = false;
    platform::runInBackground([&](const platform::Cancelled& cancelled) {
        started.release();
        while (!cancelled())
            QThread::msleep(1);
        stopped = true;
    });
    platform::runInBackground([&] {
        started.release();
        release.acquire();
    });
    started.acquire(2);
    QElapsedTimer clock;
    clock.start();
    const bool done = platform::endBackgroundWork(std::chrono::milliseconds(200));
    const bool inTime = clock.elapsed() < 2000;
    release.release();
    const bool doneLater = QThreadPool::globalInstance()->waitForDone(5000);
    return !done && inTime && stopped && doneLater ? 0 : 1;
}

// The ending is for the whole program: it runs in a process of its own.
TEST(BackgroundDeathTest, TheEndingStopsWorkThatChecksAndWaitsForTheRestAShortWhile) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(endTheProgramsWork()), testing::ExitedWithCode(0), "");
}

} // namespace
