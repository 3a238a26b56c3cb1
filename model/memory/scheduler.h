#pragma once

#include "model/memory/history.h"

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
// New words a day when the settings give none (the order's simulation does best from about 100
// up; fewer hold back learners who keep words long).
constexpr int kDefaultNewPerDay = 100;

// What the history tells of how well this learner keeps words against the model, summed over
// every word of the history.
struct Learner {
    RecallChecks nextDay;
    RecallChecks longAfter;
    // A word's memory changed from before (null: the word had none) to after.
    void update(const WordMemory* before, const WordMemory& after);
};
Learner learnerOf(const QHash<QString, WordMemory>& memories);

// How the cards are spread over the words:
//  Depth: words come back as they fall due (predicted recall below 90%), new words only when
//   none is due. Right for a learner who forgets fast: a word met once is soon gone.
//  Breadth: the word least recently seen, new words first (within the day's allowance). Right
//   for a learner whose memory fades as slowly as the model says: a first meeting still holds
//   half its recall weeks later, so every word met is worth more than a second look at one.
// Depth until the history shows enough: breadth once a first meeting lasts to the next day
// at least about as the model predicts, unless reviews after days away show memory fading
// faster than it says.
enum class Spread { Depth, Breadth };
Spread spreadFor(const Learner& learner);
// Checks needed before either test counts; the share of the predicted recall each must reach.
constexpr int kMinChecks = 30;
constexpr double kNextDayShare = 0.9;
constexpr double kLongAfterShare = 0.8;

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
    Learner learner;
};

// The position of the next card, or -1 when there are no words.
//  1. A word missed within the last day comes back once ten minutes have passed (the longest
//     waiting first), until it is remembered once.
// Then, spreading in depth:
//  2. the due word (predicted recall below 90%) with the lowest predicted recall; words graded
//     only before the history existed count as seen long ago, the larger share of misses first;
//  3. otherwise a new word in deck order, while today's new words are fewer than newPerDay;
//  4. otherwise the word with the lowest predicted recall.
// Spreading in breadth:
//  2. words graded only before the history existed, the larger share of misses first;
//  3. a new word in deck order, while today's new words are fewer than newPerDay;
//  4. the word seen least recently.
qint32 choose(const Inputs& in);

// How many words were first reviewed on the day of now (days turn at 4:00 local time).
int newWordsOn(const QHash<QString, WordMemory>& memories, qint64 now);

} // namespace scheduler
