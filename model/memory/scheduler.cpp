#include "model/memory/scheduler.h"

#include <algorithm>
#include <limits>

namespace scheduler {

namespace {

constexpr double kDayMs = 24.0 * 3600 * 1000;

// The best position of one kind of word so far: the highest key, the first in deck order on a tie.
struct Best {
    qint32 pos = -1;
    double key = -std::numeric_limits<double>::infinity();
    void offer(qint32 i, double k) {
        if (pos < 0 || k > key) {
            pos = i;
            key = k;
        }
    }
};

// A hash of a position and the time: the scattered order's key.
quint64 mixed(quint64 a, quint64 b) {
    quint64 h = a * 0x9e3779b97f4a7c15ull ^ (b + 0x632be59bd9b4e019ull);
    h ^= h >> 31;
    h *= 0xbf58476d1ce4e5b9ull;
    h ^= h >> 29;
    return h >> 11; // 53 bits: exact as a double
}

} // namespace

qint32 choose(const Inputs& in) {
    const qint32 n = qint32(in.words.size());
    if (n == 0)
        return -1;
    const Plan& plan = in.plan;
    const fsrs::Model& model = in.model ? *in.model : fsrs::defaultModel();
    // How far a word is gone is the time since its last review in units of its stability:
    // predicted recall falls as it grows, so the order of recall is its order reversed, with no
    // power to take per word. A word is due past the point where recall reaches the plan's.
    const double dueGone = plan.dueRecall > 0 ? model.daysUntil(plan.dueRecall, 1.0)
                                              : std::numeric_limits<double>::infinity();
    // The words that explore come back sooner too, so that the grades show short intervals.
    const double exploreGone = model.daysUntil(std::max(plan.dueRecall, kExploreDueRecall), 1.0);
    const bool leastRecent = plan.order == Plan::Order::LeastRecent;
    const bool scattered = plan.order == Plan::Order::Scattered;
    const int allowance = std::min(plan.newPerDay, in.newPerDay);

    Best relearn, deckOnly, due, rest, waiting;
    qint32 fresh = -1;
    for (qint32 i = 0; i < n; ++i) {
        if (i == in.last && n > 1)
            continue;
        const Word& w = in.words[size_t(i)];
        if (!w.memory) {
            if (w.attempts > 0)
                deckOnly.offer(i, double(w.misses) / double(w.attempts));
            else if (fresh < 0)
                fresh = i;
            continue;
        }
        const WordMemory& m = *w.memory;
        const qint64 since = in.now - m.lastAt;
        const bool firstMeetings = m.misses >= m.reviews;
        const bool explores = w.explores && plan.explores;
        const bool relearns =
            !m.lastRemembered && (firstMeetings ? plan.relearnNew : plan.relearnLapses) != explores;
        if (relearns && since < kRelearnWindowMs) {
            if (since >= kRelearnAfterMs)
                relearn.offer(i, -double(m.lastAt));
            else
                waiting.offer(i, -double(m.lastAt));
            continue;
        }
        const double gone =
            std::max(0.0, double(since) / kDayMs) / std::max(m.state.stability, 1e-3);
        const double key = leastRecent ? -double(m.lastAt)
                           : scattered ? double(mixed(quint64(i), quint64(in.now)))
                                       : gone;
        (gone > (explores ? exploreGone : dueGone) ? due : rest).offer(i, key);
    }
    for (const qint32 pos : {relearn.pos, deckOnly.pos, due.pos,
                             in.newToday < allowance ? fresh : -1, rest.pos, waiting.pos, fresh})
        if (pos >= 0)
            return pos;
    return 0;
}

bool exploresRelearning(const QString& key) {
    // FNV-1a over the UTF-16 units, its bits mixed at the end (FNV's low bits follow the
    // characters' parities): the same words whatever Qt's hashing does.
    quint32 h = 2166136261u;
    for (const QChar c : key) {
        h ^= c.unicode();
        h *= 16777619u;
    }
    h ^= h >> 16;
    h *= 0x85ebca6bu;
    h ^= h >> 13;
    h *= 0xc2b2ae35u;
    h ^= h >> 16;
    return h % 10 == 0;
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
