#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QPromise>
#include <QThreadPool>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace platform {

// Asked now and then by long work: true once its future was cancelled or the program is ending.
using Cancelled = std::function<bool()>;

// Whether the program has begun to end (endBackgroundWork).
bool backgroundEnding();

// Background work, one way for the whole program: the work runs on the program's thread pool and
// the future holds its result (take it with takeResult(), or wait for it). An exception the work
// throws is kept in the future and thrown again by takeResult() or waitForFinished(). A future
// cancelled before the work began skips it; work that takes a Cancelled check is told of a
// cancel that comes while it runs, and stops early. A window that hands its results back to
// itself waits for its own work, or watches the future with a QFutureWatcher it owns.
template <typename Work> auto runInBackground(Work work) {
    constexpr bool checks = std::is_invocable_v<Work&, const Cancelled&>;
    using Result = typename std::conditional_t<checks, std::invoke_result<Work&, const Cancelled&>,
                                               std::invoke_result<Work&>>::type;
    auto promise = std::make_shared<QPromise<Result>>();
    QFuture<Result> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, work = std::move(work)]() mutable {
        const Cancelled cancelled = [p = promise.get()] {
            return p->isCanceled() || backgroundEnding();
        };
        if (!cancelled()) {
            try {
                const auto run = [&]() -> decltype(auto) {
                    if constexpr (checks)
                        return work(cancelled);
                    else
                        return work();
                };
                if constexpr (std::is_void_v<Result>)
                    run();
                else
                    promise->addResult(run());
            } catch (...) {
                // Carried to whoever takes the result, and thrown there again as it was.
                promise->setException(std::current_exception());
            }
        }
        promise->finish();
    });
    return future;
}

// Calls `done` with the future on `context`'s thread once it has finished (cancelled or not), or
// never if `context` goes first: the watcher is the context's child and goes with it. (A
// continuation given a context instead expects the context still there the moment the work
// finishes on its worker, which an object that waits for its work in its destructor cannot
// promise: the waiters are woken before the continuation runs.)
// The watcher is returned for a caller that waits: the handing over is an event posted to it.
template <typename T, typename Done>
QFutureWatcherBase* whenFinished(QObject* context, const QFuture<T>& future, Done done) {
    auto* watcher = new QFutureWatcher<T>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context,
                     [watcher, done = std::move(done)]() mutable {
                         watcher->deleteLater();
                         done(watcher->future());
                     });
    watcher->setFuture(future);
    return watcher;
}

// The program ends: work not yet begun is dropped, work under way is told to stop (its Cancelled
// check answers true), and this waits for it at most `wait`. False when some is still running.
bool endBackgroundWork(std::chrono::milliseconds wait);

} // namespace platform
