/*
 * Keeps the program-wide ending flag that background work polls, and shuts the shared thread pool
 * down: set the flag, drop queued tasks, then wait for running ones.
 */
#include "platform/background.h"

#include <atomic>

namespace platform {

namespace {

std::atomic_bool& ending() {
    static std::atomic_bool flag{false};
    return flag;
}

} // namespace

bool backgroundEnding() {
    return ending().load(std::memory_order_relaxed);
}

bool endBackgroundWork(std::chrono::milliseconds wait) {
    ending() = true;
    QThreadPool* pool = QThreadPool::globalInstance();
    pool->clear();
    return pool->waitForDone(int(wait.count()));
}

} // namespace platform
