#pragma once

#include "model/memory/fsrsfit.h"
#include "model/memory/scheduler.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

// The plan of the order by memory: the member of the order's family (scheduler::Plan) that keeps
// the most words in the learner's memory, found by simulating the learner as the fitted model
// has them, from the words' present memories and at the learner's own card rate.
namespace planner {

// Days of cards simulated, then days without before the last look.
constexpr int kDays = 21;
constexpr int kAfterDays = 28;
// Larger decks are simulated on an even sample of their words, with the cards and the new words
// a day scaled to it; fewer words still when the cards are many for the words, so that a member's
// simulation looks at no more than kWordVisits words over all its cards.
constexpr int kSampleWords = 1000;
constexpr double kWordVisits = 1.2e6;
// Runs of the learner's chance per member (the same draws for every member).
constexpr int kRuns = 3;

// What the fitted model cannot say of this learner: on reviews on a later day than the one
// before, the share remembered against the recall predicted, for words not yet once remembered
// and for the others (1: as predicted). The model's curve has a floor a learner may fall far
// below until a word is first recalled (and a second look the same day then pays); the
// simulation scales its recall by these.
struct Kept {
    double neverRecalled = 1;
    double recalled = 1;
    int neverRecalledChecks = 0; // the reviews each share is reckoned from
    int recalledChecks = 0;
};
// The few words that explore relearn against the plan until each share is reckoned from this many
// reviews.
constexpr int kExploreUntil = 100;
// ... and only while that many of the learner's cards are words met on an earlier day: a word
// relearned against the plan shows something only when it comes back on a later day, so where the
// cards hardly reach beyond new words the exploring cards would buy nothing.
constexpr double kExploreWhenReviews = 0.1;
// Reckoned with the weights over the words' reviews, each share pulled toward 1 by a few
// reviews' worth so that a handful decides nothing.
Kept keptAgainstModel(const fsrs::Weights& weights, const std::vector<fsrs::WordReviews>& words);

// What the simulation starts from. The order schedules with the weights; the learner's recall
// follows the learner's weights (words start from their stability: the days to 90% recall both
// curves share).
struct Situation {
    fsrs::Weights weights = fsrs::defaultWeights(); // the order's: the memories were replayed with
    std::optional<fsrs::Weights> learner; // the learner's (fsrs::Fit::learner); none: weights
    struct Word {
        std::optional<WordMemory> memory; // none: never reviewed in the history
        qint32 attempts = 0;              // the deck's counts
        qint32 misses = 0;
    };
    std::vector<Word> words; // the active words in deck order
    qint64 now = 0;
    double cardsPerDay = 160;                     // the learner's cards a day
    int minutesApart = 3;                         // the card interval of the settings
    int newPerDay = scheduler::kDefaultNewPerDay; // the settings' allowance
    int newToday = 0;
    double firstRecall = 0;   // the share of first meetings remembered
    double laterDayShare = 0; // of the last two weeks' cards, the words met on an earlier day
    Kept kept;
    int days = kDays;
    int afterDays = kAfterDays;
};

// What a member keeps: the sum of recall over the deck at the end of each simulated day, averaged
// over the days, and the sum kAfterDays after the last card (in words of the whole deck).
struct Score {
    double average = 0;
    double later = 0;
    double total() const { return average + later; }
};
Score simulate(const Situation& situation, const scheduler::Plan& plan);

struct Choice {
    scheduler::Plan plan;
    Score score;
    // The family's fixed members as the simulation scores them.
    Score deckOrder, deckOrderRelearning, depthFirst;
    int members = 0; // members simulated
};
// The best member: the fixed ones first, then each number varied in turn while that keeps more.
// cancelled (may be empty) stops the search, the best so far kept.
Choice choosePlan(const Situation& situation, const std::function<bool()>& cancelled = {});

// The plan in plain Russian, for the learner.
QString describe(const scheduler::Plan& plan);

// What the history's reviews tell the plan of the learner, by the situation's weights, time and
// card interval: the share of first meetings remembered, the cards a day (cardsPerDay below), the
// share of them on words met on an earlier day and how they keep words against the learner's
// weights (keptAgainstModel).
void learnFrom(Situation& situation, const std::vector<fsrs::WordReviews>& words);

// The weights the learner is simulated on.
fsrs::Weights learnersWeights(const Situation& situation);

// The learner's cards a day: the gradings over so many days, at most what the card interval allows
// in 16 hours; the interval's 8 hours a day when there are none.
double cardsPerDay(int gradings, double days, int minutesApart);

} // namespace planner
