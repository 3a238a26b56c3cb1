#pragma once

#include "model/memory/history.h"

#include <QtGlobal>
#include <vector>

// The order "Интервально": which active word comes next, from the deck, the history, the
// settings, the plan and the time alone, so that a choice can be tested and replayed.
namespace scheduler {

// A missed word comes back after this long when the plan relearns it, until it is remembered.
constexpr qint64 kRelearnAfterMs = 10 * 60 * 1000;
// "Recently": a miss older than this is simply a word due for review.
constexpr qint64 kRelearnWindowMs = 24 * 3600 * 1000;
// The exploring words are due once their predicted recall falls below this at the latest.
constexpr double kExploreDueRecall = 0.9;
// New words a day when the settings give none.
constexpr int kDefaultNewPerDay = 100;

// How the cards are spread over the words: one member of a small family, chosen by simulating
// the learner (see planner.h). Its members include plain deck order (nothing due, new words
// first, then the word seen least recently), deck order with relearning, and depth-first review
// (due below 90%, the furthest gone first, relearning).
struct Plan {
    enum class Order {
        LowestRecall, // the furthest gone first
        LeastRecent,  // the word seen longest ago first
        // In an order mixed anew for every card, from the word's position and the time: words
        // come back after intervals of every length, short ones too, as in random order.
        Scattered,
    };
    // A seen word is due once its predicted recall falls below this; 0: never.
    double dueRecall = 0.9;
    // A word missed at every meeting so far comes back after ten minutes.
    bool relearnNew = true;
    // A word missed after it was once remembered comes back after ten minutes.
    bool relearnLapses = true;
    // New words a day at most (the settings' allowance caps it too).
    int newPerDay = kDefaultNewPerDay;
    // Among due words, and among the rest when none is due and no new word may come.
    Order order = Order::LowestRecall;
    // The few words that explore relearn against the plan, while the grades have yet to show
    // what a second look the same day is worth.
    bool explores = true;
    friend bool operator==(const Plan&, const Plan&) = default;

    static Plan depthFirst(int newPerDay) { return {0.9, true, true, newPerDay}; }
    static Plan deckOrder(int newPerDay) {
        return {0, false, false, newPerDay, Order::LeastRecent};
    }
    static Plan deckOrderRelearning(int newPerDay) {
        return {0, true, true, newPerDay, Order::LeastRecent};
    }
};

struct Word {
    const WordMemory* memory = nullptr; // null: no review in the history
    // The deck's counts: a word graded before the history existed has attempts but no memory.
    qint32 attempts = 0;
    qint32 misses = 0;
    // One of the few words whose relearning goes against the plan's, so that the grades keep
    // showing what a second look the same day is worth (see exploresRelearning).
    bool explores = false;
};

struct Inputs {
    std::vector<Word> words;           // the active words, in deck order (positions of ActiveList)
    qint64 now = 0;                    // ms since 1970-01-01 UTC
    int newPerDay = kDefaultNewPerDay; // the settings' allowance
    int newToday = 0;                  // words whose first review in the history is today
    qint32 last = -1; // the position shown last: never twice in a row when another can come
    Plan plan;
    const fsrs::Model* model = nullptr; // the memories' model; null: the defaults
};

// The position of the next card, or -1 when there are no words:
//  1. a missed word the plan relearns, once ten minutes have passed (the longest waiting first);
//  2. words graded only before the history existed, the larger share of misses first;
//  3. a due word (predicted recall below the plan's), in the plan's order;
//  4. a new word in deck order, while today's new words are fewer than the day's allowance;
//  5. the other seen words in the plan's order, a relearned word inside its ten minutes last.
qint32 choose(const Inputs& in);

// Whether a word is one whose relearning goes against the plan: about one word in ten, the same
// ones always (by its kanji and kana).
bool exploresRelearning(const QString& key);

// How many words were first reviewed on the day of now (days turn at 4:00 local time).
int newWordsOn(const QHash<QString, WordMemory>& memories, qint64 now);

} // namespace scheduler
