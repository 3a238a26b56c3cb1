/*
 * Checks the memory model against published reference sequences of stability and difficulty. It
 * also checks how recall relates to stability and elapsed days, and where local day boundaries
 * fall. Each sequence is replayed from an empty State through Model::next, so each expected value
 * depends on every earlier step of its sequence.
 */
#include "model/memory/fsrs.h"

#include <QDateTime>
#include <QTimeZone>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

struct Step {
    qint64 days; // since the grading before
    fsrs::Grade grade;
    double stability;
    double difficulty; // negative: not given
};

// Published reference values of the model with its default weights, whole days.
TEST(Fsrs, ReferenceSequencesWithTheDefaultWeights) {
    using fsrs::Again;
    using fsrs::Good;
    // The second sequence's first two steps are a miss and then a same-day look, so it starts with
    // 0 elapsed days twice.
    const std::vector<std::vector<Step>> sequences = {
        {{0, Good, 2.306500, 2.118104},
         {1, Good, 7.315301, -1},
         {3, Good, 19.833474, -1},
         {8, Good, 48.199593, -1},
         {21, Good, 111.686807, 2.090586}},
        {{0, Again, 0.212000, 6.413300},
         {0, Good, 0.246689, 6.402115},
         {1, Good, 2.021477, -1},
         {2, Good, 6.451805, -1},
         {6, Good, 17.623690, 6.368627}},
    };
    const fsrs::Model model;
    for (const auto& sequence : sequences) {
        fsrs::State state;
        for (const Step& step : sequence) {
            // The state carries over from step to step, so an error in one step also shows in the
            // later ones; the streamed day count tells which step failed.
            state = model.next(state, step.days, step.grade);
            EXPECT_NEAR(state.stability, step.stability, 1e-6) << step.days;
            if (step.difficulty >= 0) {
                EXPECT_NEAR(state.difficulty, step.difficulty, 1e-6) << step.days;
            }
        }
    }
}

TEST(Fsrs, RecallIsNinetyPercentAfterStabilityDays) {
    const fsrs::Model model;
    for (const double s : {0.212, 1.0, 2.3065, 48.2, 3650.0}) {
        // Recall is exactly 90% once the elapsed days equal the stability, and daysUntil is the
        // inverse of retrievability, checked at 0.9 and 0.8 for stabilities from under a day to
        // ten years.
        EXPECT_NEAR(model.retrievability(s, s), 0.9, 1e-7) << s;
        EXPECT_NEAR(model.daysUntil(0.9, s), s, 1e-6 * s) << s;
        EXPECT_NEAR(model.retrievability(model.daysUntil(0.8, s), s), 0.8, 1e-7) << s;
        EXPECT_DOUBLE_EQ(model.retrievability(0, s), 1.0);
        EXPECT_GT(model.retrievability(0.5 * s, s), model.retrievability(2 * s, s));
    }
    EXPECT_EQ(model.retrievability(5, 0), 0.0); // never graded
}

// Days turn at 4:00 local time.
TEST(Fsrs, DaysTurnAtFourInTheMorningLocalTime) {
    // Times are built in the system time zone because dayOf turns days at 4:00 local time, not in
    // UTC.
    const auto at = [](int day, int hour, int minute) {
        return QDateTime(QDate(2026, 3, day), QTime(hour, minute), QTimeZone::systemTimeZone())
            .toMSecsSinceEpoch();
    };
    // At 3:59 on the 10th it is still the 9th's day.
    EXPECT_EQ(fsrs::dayOf(at(10, 3, 59)), fsrs::dayOf(at(9, 12, 0)));
    EXPECT_EQ(fsrs::dayOf(at(10, 4, 0)), fsrs::dayOf(at(9, 12, 0)) + 1);
    EXPECT_EQ(fsrs::dayOf(at(10, 23, 59)), fsrs::dayOf(at(11, 3, 0)));
    // Both ends at noon, far from the 4:00 turn, so ten calendar days give a difference of exactly
    // 10.
    EXPECT_EQ(fsrs::dayOf(at(20, 12, 0)) - fsrs::dayOf(at(10, 12, 0)), 10);
}

} // namespace
