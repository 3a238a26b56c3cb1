#include "model/scheduler.h"

#include <limits>

namespace scheduler {

qint32 choose(const Inputs& in) {
    static const fsrs::Model model;
    const qint32 n = qint32(in.words.size());
    if (n == 0)
        return -1;
    const auto allowed = [&](qint32 pos) {
        return pos != in.last || n == 1;
    };
    constexpr double kDay = 24.0 * 3600 * 1000;

    // 1. Relearning.
    qint32 relearn = -1;
    qint64 oldest = std::numeric_limits<qint64>::max();
    for (qint32 i = 0; i < n; ++i) {
        const WordMemory* m = in.words[size_t(i)].memory;
        if (!m || m->lastRemembered || !allowed(i))
            continue;
        const qint64 since = in.now - m->lastAt;
        if (since >= kRelearnAfterMs && since < kRelearnWindowMs && m->lastAt < oldest) {
            oldest = m->lastAt;
            relearn = i;
        }
    }
    if (relearn >= 0)
        return relearn;

    // The predicted recall now; words known only from the deck's counts rank below any real
    // recall, by their share of misses.
    const auto recall = [&](qint32 i) {
        const Word& w = in.words[size_t(i)];
        if (w.memory)
            return model.retrievability(double(in.now - w.memory->lastAt) / kDay,
                                        w.memory->state.stability);
        return -double(w.misses) / double(std::max(w.attempts, 1));
    };
    const auto isNew = [&](qint32 i) {
        const Word& w = in.words[size_t(i)];
        return !w.memory && w.attempts == 0;
    };
    // A missed word still inside its ten minutes waits for them.
    const auto waiting = [&](qint32 i) {
        const WordMemory* m = in.words[size_t(i)].memory;
        return m && !m->lastRemembered && in.now - m->lastAt < kRelearnAfterMs;
    };

    // 2. The due word with the lowest recall.
    qint32 due = -1;
    double lowest = kDueRecall;
    for (qint32 i = 0; i < n; ++i) {
        if (!allowed(i) || isNew(i) || waiting(i))
            continue;
        const double r = recall(i);
        if (r < lowest) {
            lowest = r;
            due = i;
        }
    }
    if (due >= 0)
        return due;

    // 3. A new word, in deck order, within the day's allowance.
    if (in.newToday < in.newPerDay)
        for (qint32 i = 0; i < n; ++i)
            if (allowed(i) && isNew(i))
                return i;

    // 4. The seen word nearest to being forgotten, else any word but the last one.
    qint32 best = -1;
    double bestRecall = std::numeric_limits<double>::max();
    for (qint32 i = 0; i < n; ++i) {
        if (!allowed(i) || isNew(i))
            continue;
        const double r = waiting(i) ? 1.0 + 1e-9 : recall(i);
        if (r < bestRecall) {
            bestRecall = r;
            best = i;
        }
    }
    if (best >= 0)
        return best;
    for (qint32 i = 0; i < n; ++i)
        if (allowed(i))
            return i;
    return 0;
}

int newWordsOn(const QHash<QString, WordMemory>& memories, qint64 now) {
    const qint64 today = fsrs::dayOf(now);
    int count = 0;
    for (const WordMemory& m : memories)
        if (m.reviews > 0 && fsrs::dayOf(m.firstAt) == today)
            ++count;
    return count;
}

} // namespace scheduler
