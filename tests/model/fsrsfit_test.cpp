// The fit's loss and its gradient: the forward-mode derivatives by each weight against central
// finite differences of the same loss.
#include "model/memory/fsrs.h"
#include "model/memory/fsrsfit.h"

#include <QRandomGenerator>
#include <cmath>
#include <gtest/gtest.h>

namespace {

using fsrs::Dual;
using fsrs::WordReviews;

// Words reviewed at growing intervals with some misses and same-day second looks.
std::vector<WordReviews> someWords(int count, quint32 seed) {
    QRandomGenerator random(seed);
    std::vector<WordReviews> words;
    for (int i = 0; i < count; ++i) {
        WordReviews word;
        word.push_back({0, random.bounded(4) == 0 ? 1 : 3});
        long long interval = 1;
        for (int r = 0; r < 6; ++r) {
            const bool sameDay = random.bounded(5) == 0;
            const int grade = random.bounded(4) == 0 ? 1 : 3;
            word.push_back({sameDay ? 0 : interval, grade});
            interval = grade == 1 ? 1 : interval * 2 + qint64(random.bounded(3));
        }
        words.push_back(word);
    }
    return words;
}

// The loss without rounding, for the finite differences: Dual with no derivative is plain
// arithmetic in doubles.
double plainLoss(const fsrs::Weights& w, const std::vector<WordReviews>& words) {
    fsrs::WeightsOf<Dual> constant;
    for (int i = 0; i < fsrs::kWeightCount; ++i)
        constant[size_t(i)] = Dual(w[size_t(i)]);
    return fsrs::crossEntropy(constant, words).v;
}

TEST(FsrsFit, TheGradientAgreesWithFiniteDifferences) {
    const std::vector<WordReviews> words = someWords(40, 11);
    // At the defaults and at weights moved away from them (every formula's branch in use).
    fsrs::Weights moved = fsrs::defaultWeights();
    for (size_t i = 0; i < moved.size(); ++i)
        moved[i] *= i % 2 == 0 ? 1.1 : 0.93;
    for (const fsrs::Weights& at : {fsrs::defaultWeights(), moved}) {
        const Dual loss = fsrs::crossEntropyWithGradient(at, words);
        EXPECT_NEAR(loss.v, plainLoss(at, words), 1e-9);
        for (int i = 0; i < fsrs::kWeightCount; ++i) {
            const double h = 1e-6 * std::max(1.0, std::abs(at[size_t(i)]));
            fsrs::Weights up = at, down = at;
            up[size_t(i)] += h;
            down[size_t(i)] -= h;
            const double numeric = (plainLoss(up, words) - plainLoss(down, words)) / (2 * h);
            EXPECT_NEAR(loss.d[size_t(i)], numeric, 1e-4 * std::max(1.0, std::abs(numeric)))
                << "w" << i;
        }
    }
}

TEST(FsrsFit, OnlyReviewsOnALaterDayAreTargets) {
    // The first review and same-day looks move the memory but are not predicted.
    const std::vector<WordReviews> words = {{{0, 3}, {0, 3}, {2, 3}, {0, 1}, {5, 1}}};
    int targets = 0;
    const double loss = fsrs::crossEntropy(fsrs::defaultWeights(), words, {}, &targets);
    EXPECT_EQ(targets, 2);
    EXPECT_GT(loss, 0);
    // Weighted: each target's term scaled by its weight.
    const auto weighted = [&](double first, double second) {
        return fsrs::crossEntropy(fsrs::defaultWeights(), words, {first, second});
    };
    EXPECT_NEAR(weighted(1, 0) + weighted(0, 1), loss, 1e-12);
    EXPECT_NEAR(weighted(0.25, 0), 0.25 * weighted(1, 0), 1e-12);
}

// A learner whose memory follows FSRS with weights of their own: each word first seen on a day
// (graded Good seven times in ten), then reviewed when the learner's own model gives it about 90%
// (the interval from half that to `longest` times it), graded by that recall; a miss is looked at
// again the same day.
std::vector<WordReviews> learner(const fsrs::Weights& truth, int words, quint32 seed,
                                 double longest = 1.5) {
    QRandomGenerator random(seed);
    const fsrs::Model model(truth);
    std::vector<WordReviews> out;
    for (int k = 0; k < words; ++k) {
        WordReviews word;
        long long day = k / 20; // twenty new words a day
        int grade = random.bounded(10) < 7 ? 3 : 1;
        word.push_back({0, grade, day * 100});
        fsrs::State state = model.next({}, 0, fsrs::Grade(grade));
        for (int r = 0; r < 8; ++r) {
            const long long interval = std::max(
                1LL, qRound64(state.stability * (0.5 + (longest - 0.5) * random.generateDouble())));
            day += interval;
            const double recall = model.retrievability(double(interval), state.stability);
            grade = random.generateDouble() < recall ? 3 : 1;
            word.push_back({interval, grade, day * 100 + r});
            state = model.next(state, interval, fsrs::Grade(grade));
            if (grade == 1) {
                word.push_back({0, 3, day * 100 + r + 50});
                state = model.next(state, 0, fsrs::Good);
            }
        }
        out.push_back(word);
    }
    return out;
}

double heldOutLoss(const fsrs::Weights& w, const std::vector<WordReviews>& words) {
    int targets = 0;
    const double total = fsrs::crossEntropy(w, words, {}, &targets);
    return total / targets;
}

TEST(FsrsFit, AFitToALearnerPredictsTheirLaterWordsBetterThanTheDefaults) {
    fsrs::Weights truth = fsrs::defaultWeights();
    truth[0] = 0.8;  // first misses last longer
    truth[2] = 5.0;  // and first successes too
    truth[8] = 1.2;  // but reviews add less
    truth[20] = 0.5; // and memory fades on a steeper curve
    const std::vector<WordReviews> train = learner(truth, 600, 3);
    const std::vector<WordReviews> later = learner(truth, 300, 4);
    const fsrs::Fit fit = fsrs::fitWeights(train);
    ASSERT_TRUE(fit.fitted);
    EXPECT_EQ(fit.words, 600);
    EXPECT_GT(fit.targets, 3000);
    const double fitted = heldOutLoss(fit.weights, later);
    const double defaults = heldOutLoss(fsrs::defaultWeights(), later);
    const double best = heldOutLoss(truth, later);
    RecordProperty("fitted", std::to_string(fitted));
    RecordProperty("defaults", std::to_string(defaults));
    RecordProperty("truth", std::to_string(best));
    EXPECT_LT(fitted, defaults - 0.005) << fitted << " " << defaults << " " << best;
    EXPECT_LT(fitted, best + 0.01) << fitted << " " << best;
    // Every weight within its bounds.
    fsrs::Weights clamped = fit.weights;
    fsrs::clampWeights(clamped);
    EXPECT_EQ(clamped, fit.weights);
}

// The learner's decay: beyond the weights' bound for a learner who forgets on a curve as steep as
// exponential forgetting (and predicting their later words better than the fitted curve), near
// the truth (the fitted weights kept) for a learner on the published curve. Intervals up to 30
// times the stability, so that the curve's tail shows.
TEST(FsrsFit, TheLearnersDecayFollowsACurveSteeperThanTheWeightsAllow) {
    struct Case {
        double decay;
        double low, high; // where the learner's decay must fall
    } const cases[] = {{4.0, 1.5, fsrs::kMaxLearnersDecay}, {0.1542, 0.1, 0.4}};
    for (const Case& c : cases) {
        fsrs::Weights truth = fsrs::defaultWeights();
        truth[20] = c.decay;
        const fsrs::Fit fit = fsrs::fitWeights(learner(truth, 600, 5, 30));
        ASSERT_TRUE(fit.fitted);
        EXPECT_GE(fit.learner[20], c.low) << c.decay;
        EXPECT_LE(fit.learner[20], c.high) << c.decay;
        if (c.decay > 0.8) {
            const std::vector<WordReviews> later = learner(truth, 300, 6, 30);
            EXPECT_LT(heldOutLoss(fit.learner, later), heldOutLoss(fit.weights, later) - 0.01);
        } else {
            EXPECT_EQ(fit.learner, fit.weights);
        }
    }
}

TEST(FsrsFit, FewReviewsKeepTheDefaultsOrFitTheFirstStabilitiesOnly) {
    const std::vector<WordReviews> all = learner(fsrs::defaultWeights(), 200, 5);
    const struct {
        int words;
        bool defaults; // all weights the defaults
        bool fitted;
    } cases[] = {{0, true, false}, {7, true, false}, {9, false, false}, {200, false, true}};
    for (const auto& c : cases) {
        // Words with one later-day review each below 64 targets.
        std::vector<WordReviews> words;
        for (int k = 0; k < c.words; ++k)
            words.push_back(c.words < 64
                                ? WordReviews(all[size_t(k)].begin(), all[size_t(k)].begin() + 2)
                                : all[size_t(k)]);
        const fsrs::Fit fit = fsrs::fitWeights(words);
        EXPECT_EQ(fit.fitted, c.fitted) << c.words;
        EXPECT_EQ(fit.weights == fsrs::defaultWeights(), c.defaults) << c.words;
        if (!c.fitted) {
            EXPECT_EQ(fit.learner, fit.weights) << c.words;
        }
        if (!c.defaults && !c.fitted) {
            for (size_t i = 4; i < fit.weights.size(); ++i)
                EXPECT_EQ(fit.weights[i], fsrs::defaultWeights()[i]) << i;
        }
    }
    // A fit told to stop ends with the defaults.
    const fsrs::Fit stopped = fsrs::fitWeights(all, [] { return true; });
    EXPECT_FALSE(stopped.fitted);
    EXPECT_EQ(stopped.weights, fsrs::defaultWeights());
    EXPECT_EQ(stopped.learner, stopped.weights);
}

TEST(FsrsFit, TheClampsHoldEachWeightToItsRange) {
    fsrs::Weights low{}, high{};
    low.fill(-100);
    high.fill(100);
    fsrs::clampWeights(low);
    fsrs::clampWeights(high);
    EXPECT_DOUBLE_EQ(low[19], 0.01);
    EXPECT_DOUBLE_EQ(high[19], 0.8);
    EXPECT_DOUBLE_EQ(low[20], 0.1);
    EXPECT_DOUBLE_EQ(high[20], 0.8);
    EXPECT_DOUBLE_EQ(low[4], 1);
    EXPECT_DOUBLE_EQ(high[0], 100);
    fsrs::Weights defaults = fsrs::defaultWeights();
    fsrs::clampWeights(defaults);
    EXPECT_EQ(defaults, fsrs::defaultWeights()); // the defaults lie inside
}

} // namespace
