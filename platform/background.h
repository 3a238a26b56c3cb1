#pragma once

#include <QFuture>
#include <QPromise>
#include <QThreadPool>
#include <exception>
#include <memory>
#include <type_traits>
#include <utility>

namespace platform {

// Background work, one way for the whole program: the work runs on the program's thread pool and
// the future holds its result (take it with takeResult(), or wait for it). An exception the work
// throws is kept in the future and thrown again by takeResult() or waitForFinished(). A future
// cancelled before the work began skips it. The pool is waited for as the program's application
// object ends, so no work outlives the program; a window that hands its results back to itself
// waits for its own work, or watches the future with a QFutureWatcher it owns.
template <typename Work> QFuture<std::invoke_result_t<Work>> runInBackground(Work work) {
    using Result = std::invoke_result_t<Work>;
    auto promise = std::make_shared<QPromise<Result>>();
    QFuture<Result> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, work = std::move(work)]() mutable {
        if (!promise->isCanceled()) {
            try {
                if constexpr (std::is_void_v<Result>)
                    work();
                else
                    promise->addResult(work());
            } catch (...) {
                // Carried to whoever takes the result, and thrown there again as it was.
                promise->setException(std::current_exception());
            }
        }
        promise->finish();
    });
    return future;
}

} // namespace platform
