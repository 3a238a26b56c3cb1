#include "platform/background.h"
#include "platform/errors.h"

#include <QSemaphore>
#include <atomic>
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

} // namespace
