#include "model/scheduler.h"

#include <limits>

namespace scheduler {

qint32 choose(const Inputs& in) {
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

    // How far each word is gone: the time since its last review in units of its stability.
    // Predicted recall falls as this grows and is 90% at 1, so the order of recall is its order
    // reversed, with no power to take per word. Words known only from the deck's counts rank
    // beyond any real word, by their share of misses; a missed word inside its ten minutes
    // waits; new words have no place here.
    constexpr double kNotSeen = -1;
    constexpr double kWaiting = -2;
    std::vector<double> gone(size_t(n), kNotSeen);
    for (qint32 i = 0; i < n; ++i) {
        const Word& w = in.words[size_t(i)];
        if (w.memory) {
            const WordMemory& m = *w.memory;
            if (!m.lastRemembered && in.now - m.lastAt < kRelearnAfterMs)
                gone[size_t(i)] = kWaiting;
            else
                gone[size_t(i)] = std::max(0.0, double(in.now - m.lastAt) / kDay) /
                                  std::max(m.state.stability, 1e-3);
        } else if (w.attempts > 0) {
            gone[size_t(i)] = 1e12 * (1 + double(w.misses) / double(w.attempts));
        }
    }

    // 2. The due word furthest gone (lowest predicted recall).
    static const fsrs::Model model;
    qint32 due = -1;
    double furthest = in.dueRecall == kDueRecall ? 1.0 : model.daysUntil(in.dueRecall, 1.0);
    for (qint32 i = 0; i < n; ++i)
        if (allowed(i) && gone[size_t(i)] > furthest) {
            furthest = gone[size_t(i)];
            due = i;
        }
    if (due >= 0)
        return due;

    // 3. A new word, in deck order, within the day's allowance.
    if (in.newToday < in.newPerDay)
        for (qint32 i = 0; i < n; ++i)
            if (allowed(i) && gone[size_t(i)] == kNotSeen)
                return i;

    // 4. The seen word furthest gone (a waiting one last), else any word but the last one.
    qint32 best = -1;
    double bestGone = -1.5;
    for (qint32 i = 0; i < n; ++i) {
        const double g = gone[size_t(i)] == kWaiting ? -1.5 + 1e-9 : gone[size_t(i)];
        if (allowed(i) && g != kNotSeen && g > bestGone) {
            bestGone = g;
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
    // A day is at most 25 hours long: older first reviews need no look at the calendar.
    const qint64 earliest = now - 26 * 3600 * 1000LL;
    int count = 0;
    for (const WordMemory& m : memories)
        if (m.reviews > 0 && m.firstAt >= earliest && fsrs::dayOf(m.firstAt) == today)
            ++count;
    return count;
}

} // namespace scheduler
