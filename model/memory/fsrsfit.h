#pragma once

#include "model/memory/fsrsstep.h"

#include <functional>
#include <limits>
#include <vector>

// Fitting the model's weights to one learner's reviews: the loss the fit lowers, with its
// gradient by the weights (forward mode, through the same step the scheduler uses).
namespace fsrs {

// One word's reviews in order: whole days since the review before (the first review's is
// ignored) and the grade (1 Again .. 4 Easy).
struct ReviewStep {
    long long elapsedDays = 0;
    int grade = 3;
    long long order = 0; // when it was made (any increasing measure): for the recency weights
};
using WordReviews = std::vector<ReviewStep>;

// The reviews of the words on a later day than the one before: what the fit predicts.
int laterDayReviews(const std::vector<WordReviews>& words);

// The binary cross-entropy of the predicted recall of every review on a later day than the one
// before (same-day reviews move the memory by the short-term rule but are no targets), each
// weighted (1 when weights is empty; else one weight per such review, in order). The number of
// targets in *targets.
template <typename T>
T crossEntropy(const WeightsOf<T>& w, const std::vector<WordReviews>& words,
               const std::vector<double>& weights = {}, int* targets = nullptr) {
    const Curve<T> curve(w);
    T total(0);
    int n = 0;
    for (const WordReviews& word : words) {
        StateOf<T> state;
        for (size_t i = 0; i < word.size(); ++i) {
            const ReviewStep& step = word[i];
            if (i > 0 && step.elapsedDays > 0) {
                const T p = clampTo(curve.recall(double(step.elapsedDays), state.stability), 1e-7,
                                    1 - 1e-7);
                const T loss = step.grade > 1 ? -log(p) : -log(T(1) - p);
                const double weight = weights.empty() ? 1.0 : weights[size_t(n)];
                total = total + loss * T(weight);
                ++n;
            }
            state = nextState(w, curve, state, i == 0 ? 0 : step.elapsedDays, step.grade);
        }
    }
    if (targets)
        *targets = n;
    return total;
}

// The loss and its gradient at the given weights.
inline Dual crossEntropyWithGradient(const WeightsOf<double>& w,
                                     const std::vector<WordReviews>& words,
                                     const std::vector<double>& weights = {}) {
    WeightsOf<Dual> dw;
    for (int i = 0; i < kWeightCount; ++i)
        dw[size_t(i)] = Dual::weight(i, w[size_t(i)]);
    return crossEntropy(dw, words, weights);
}

// One word's reviews as a history keeps them (ms since 1970, remembered), oldest first, as the fit
// reads them: whole days between them as the model counts days, Good or Again.
WordReviews fromHistory(const std::vector<std::pair<long long, bool>>& reviews);

// How well weights predict reviews: the binary cross-entropy and RMSE(bins) of the reviews on a
// later day than the one before, each weighted by recency (0.25 + 0.75 (i/N)^3 in the order the
// reviews were made), the bins by interval, review count and lapses, as the reference evaluates.
struct Evaluation {
    double logLoss = 0;
    double rmseBins = 0;
    int targets = 0;
};
// Only reviews made from `from` on are predicted (held-out later reviews); the ones before are
// history.
Evaluation evaluate(const WeightsOf<double>& w, const std::vector<WordReviews>& words,
                    long long from = std::numeric_limits<long long>::min());

// The reference's bound on the curve's decay (w20).
constexpr double kMaxDecay = 0.8;
// The weights a fit may reach: each within the reference's bounds, the curve's decay up to
// maxDecay (kMaxLearnersDecay for the learner's weights).
void clampWeights(WeightsOf<double>& w, double maxDecay = kMaxDecay);

// The outcome of a fit.
struct Fit {
    WeightsOf<double> weights{};
    int targets = 0;     // reviews on a later day than the one before: what the fit predicts
    int words = 0;       // words with at least one such review
    double logLoss = 0;  // mean binary cross-entropy of the targets under the weights
    bool fitted = false; // false: the defaults (too few reviews) or the first stabilities only
    // The weights the learner is simulated on (see kMaxLearnersDecay): the fitted ones unless
    // their curve's decay, freed, predicts the reviews clearly better.
    WeightsOf<double> learner{};
};

// The weights' curve bounds its decay (w20 at most 0.8), so a word met once keeps some recall for
// months: the power curve's long tail. A learner who forgets exponentially falls far below it,
// and a plan simulated on it prefers meeting new words to keeping the ones met. The fit is made a
// second time with the decay free up to this (a decay of 20 is exponential forgetting over every
// interval that matters, and started steep): the learner's weights the plan simulates, while the
// memories and the order keep the fitted ones.
constexpr double kMaxLearnersDecay = 20;

// FSRS-6 fitted to one learner's reviews: the four first stabilities from each word's first
// review on a later day (grouped by first grade and interval), then every weight by Adam
// (learning rate 0.04 with cosine decay, 5 epochs, batches of about 512 targets) on the
// cross-entropy weighted by recency (0.25 + 0.75 (i/N)^3 in the order the reviews were made) and
// pulled toward the starting weights (by the reference's per-weight spreads), the weights clamped
// after each step. Below 8 words with a later-day review the defaults; below 64 targets the first
// stabilities only. cancelled, asked between batches, stops early with the defaults.
Fit fitWeights(const std::vector<WordReviews>& words, const std::function<bool()>& cancelled = {});

} // namespace fsrs
