#pragma once

#include "model/history.h"

#include <QtGlobal>
#include <vector>

// The order "Интервально": which active word comes next, from the deck, the history, the
// settings and the time alone, so that a choice can be tested and replayed.
namespace scheduler {

// A word missed recently comes back after this long, until it is remembered once.
constexpr qint64 kRelearnAfterMs = 10 * 60 * 1000;
// "Recently": a miss older than this is simply a word due for review.
constexpr qint64 kRelearnWindowMs = 24 * 3600 * 1000;
// A word is due once its predicted recall has fallen below this.
constexpr double kDueRecall = 0.9;
// New words a day when the settings give none.
constexpr int kDefaultNewPerDay = 20;

struct Word {
    const WordMemory* memory = nullptr; // null: no review in the history
    // The deck's counts: a word graded before the history existed has attempts but no memory.
    qint32 attempts = 0;
    qint32 misses = 0;
};

struct Inputs {
    std::vector<Word> words; // the active words, in deck order (positions of ActiveList)
    qint64 now = 0;          // ms since 1970-01-01 UTC
    int newPerDay = kDefaultNewPerDay;
    int newToday = 0; // words whose first review in the history is today
    qint32 last = -1; // the position shown last: never twice in a row when another can come
    double dueRecall = kDueRecall; // a seen word is due below this predicted recall
};

// The position of the next card, or -1 when there are no words.
//  1. A word missed within the last day comes back once ten minutes have passed (the longest
//     waiting first), until it is remembered once.
//  2. Otherwise the due word (predicted recall below 90%) with the lowest predicted recall;
//     words graded only before the history existed count as seen long ago, the larger share of
//     misses first.
//  3. Otherwise a new word in deck order, while today's new words are fewer than newPerDay.
//  4. Otherwise the word with the lowest predicted recall.
qint32 choose(const Inputs& in);

// How many words were first reviewed on the day of now (days turn at 4:00 local time).
int newWordsOn(const QHash<QString, WordMemory>& memories, qint64 now);

} // namespace scheduler
