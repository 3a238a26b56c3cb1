#pragma once

#include <QFuture>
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

// The program ends: work not yet begun is dropped, work under way is told to stop (its Cancelled
// check answers true), and this waits for it at most `wait`. False when some is still running.
bool endBackgroundWork(std::chrono::milliseconds wait);

} // namespace platform
