#include "model/memory/scheduler.h"

#include <limits>

namespace scheduler {

namespace {

constexpr double kDayMs = 24.0 * 3600 * 1000;
// How far each word is gone, as choose() ranks them (see there).
constexpr double kNotSeen = -1;
constexpr double kWaiting = -2;
constexpr double kDeckOnly = 1e12; // and up, by the share of misses

struct Ranking {
    const Inputs& in;
    std::vector<double> gone;
    bool allowed(qint32 pos) const { return pos != in.last || in.words.size() == 1; }
    qint32 size() const { return qint32(gone.size()); }
    // The first new word in deck order, while the day's allowance lasts.
    qint32 newWord() const {
        if (in.newToday < in.newPerDay)
            for (qint32 i = 0; i < size(); ++i)
                if (allowed(i) && gone[size_t(i)] == kNotSeen)
                    return i;
        return -1;
    }
};

qint32 chooseInDepth(const Ranking& r) {
    // The due word furthest gone (lowest predicted recall).
    static const fsrs::Model model;
    qint32 due = -1;
    double furthest = r.in.dueRecall == kDueRecall ? 1.0 : model.daysUntil(r.in.dueRecall, 1.0);
    for (qint32 i = 0; i < r.size(); ++i)
        if (r.allowed(i) && r.gone[size_t(i)] > furthest) {
            furthest = r.gone[size_t(i)];
            due = i;
        }
    if (due >= 0)
        return due;
    if (const qint32 fresh = r.newWord(); fresh >= 0)
        return fresh;
    // The seen word furthest gone (a waiting one last).
    qint32 best = -1;
    double bestGone = -1.5;
    for (qint32 i = 0; i < r.size(); ++i) {
        const double g = r.gone[size_t(i)] == kWaiting ? -1.5 + 1e-9 : r.gone[size_t(i)];
        if (r.allowed(i) && g != kNotSeen && g > bestGone) {
            bestGone = g;
            best = i;
        }
    }
    return best;
}

qint32 chooseInBreadth(const Ranking& r) {
    // Words known only from the deck's counts, the larger share of misses first.
    qint32 best = -1;
    for (qint32 i = 0; i < r.size(); ++i)
        if (r.allowed(i) && r.gone[size_t(i)] >= kDeckOnly &&
            (best < 0 || r.gone[size_t(i)] > r.gone[size_t(best)]))
            best = i;
    if (best >= 0)
        return best;
    if (const qint32 fresh = r.newWord(); fresh >= 0)
        return fresh;
    // The word seen least recently; a missed one waiting its ten minutes only when nothing
    // else can come.
    qint64 earliest = std::numeric_limits<qint64>::max();
    for (qint32 i = 0; i < r.size(); ++i) {
        const WordMemory* m = r.in.words[size_t(i)].memory;
        if (r.allowed(i) && m && r.gone[size_t(i)] != kWaiting && m->lastAt < earliest) {
            earliest = m->lastAt;
            best = i;
        }
    }
    return best;
}

} // namespace

qint32 choose(const Inputs& in) {
    const qint32 n = qint32(in.words.size());
    if (n == 0)
        return -1;
    Ranking r{in, std::vector<double>(size_t(n), kNotSeen)};

    // 1. Relearning.
    qint32 relearn = -1;
    qint64 oldest = std::numeric_limits<qint64>::max();
    for (qint32 i = 0; i < n; ++i) {
        const WordMemory* m = in.words[size_t(i)].memory;
        if (!m || m->lastRemembered || !r.allowed(i))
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
    for (qint32 i = 0; i < n; ++i) {
        const Word& w = in.words[size_t(i)];
        if (w.memory) {
            const WordMemory& m = *w.memory;
            if (!m.lastRemembered && in.now - m.lastAt < kRelearnAfterMs)
                r.gone[size_t(i)] = kWaiting;
            else
                r.gone[size_t(i)] = std::max(0.0, double(in.now - m.lastAt) / kDayMs) /
                                    std::max(m.state.stability, 1e-3);
        } else if (w.attempts > 0) {
            r.gone[size_t(i)] = kDeckOnly * (1 + double(w.misses) / double(w.attempts));
        }
    }

    const qint32 best =
        spreadFor(in.learner) == Spread::Breadth ? chooseInBreadth(r) : chooseInDepth(r);
    if (best >= 0)
        return best;
    // A seen word before a new one past the day's allowance; the word just shown only when alone.
    for (qint32 i = 0; i < n; ++i)
        if (r.allowed(i) && r.gone[size_t(i)] != kNotSeen)
            return i;
    for (qint32 i = 0; i < n; ++i)
        if (r.allowed(i))
            return i;
    return 0;
}

Learner learnerOf(const QHash<QString, WordMemory>& memories) {
    Learner l;
    for (const WordMemory& m : memories) {
        l.nextDay += m.nextDay;
        l.longAfter += m.longAfter;
    }
    return l;
}

void Learner::update(const WordMemory* before, const WordMemory& after) {
    if (before) {
        nextDay -= before->nextDay;
        longAfter -= before->longAfter;
    }
    nextDay += after.nextDay;
    longAfter += after.longAfter;
}

Spread spreadFor(const Learner& l) {
    const auto below = [](const RecallChecks& c, double share) {
        return c.count >= kMinChecks && c.remembered < share * c.predicted;
    };
    const bool lasts = l.nextDay.count >= kMinChecks && !below(l.nextDay, kNextDayShare);
    return lasts && !below(l.longAfter, kLongAfterShare) ? Spread::Breadth : Spread::Depth;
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
