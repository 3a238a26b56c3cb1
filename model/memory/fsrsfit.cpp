/*
 * Fits the memory model's weights to one learner's reviews, and scores a set of weights against
 * them. Each word is a sequence of steps built by fromHistory, and a target is any step after the
 * first that falls on a later day. fitWeights falls back to the defaults when too few words have
 * targets. With too few targets it uses only the first stabilities estimated by pretrained.
 * Otherwise it runs Adam over shuffled batches of whole words twice, once on the standard curve
 * and once with the decay started steep, keeping the second only when its mean loss is clearly
 * lower. evaluate replays every word and reports recency-weighted log loss and a binned
 * calibration error.
 */
#include "model/memory/fsrsfit.h"

#include "model/memory/fsrs.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <optional>
#include <tuple>

namespace fsrs {

namespace {

// How far each weight may stray from its start before the pull toward it costs as much as a
// review: the reference optimizer's spreads.
constexpr std::array<double, kWeightCount> kSpread = {6.43, 9.66, 17.58, 27.85, 0.57, 0.28, 0.6,
                                                      0.12, 0.39, 0.18,  0.33,  0.3,  0.09, 0.16,
                                                      0.57, 0.25, 1.03,  0.31,  0.32, 0.14, 0.27};

// Lower and upper limit for each weight, enforced by clampWeights after every step; the last
// entry's upper limit is replaced by the maxDecay passed in.
constexpr std::array<std::pair<double, double>, kWeightCount> kBounds = {{{kMinStability, 100},
                                                                          {kMinStability, 100},
                                                                          {kMinStability, 100},
                                                                          {kMinStability, 100},
                                                                          {1, 10},
                                                                          {0.001, 4},
                                                                          {0.001, 4},
                                                                          {0.001, 0.75},
                                                                          {0, 4.5},
                                                                          {0, 0.8},
                                                                          {0.001, 3.5},
                                                                          {0.001, 5},
                                                                          {0.001, 0.25},
                                                                          {0.001, 0.9},
                                                                          {0, 4},
                                                                          {0, 1},
                                                                          {1, 6},
                                                                          {0, 2},
                                                                          {0, 2},
                                                                          {0.01, 0.8},
                                                                          {0.1, kMaxDecay}}};

// Fewer words with targets than this, and the defaults are kept untouched.
constexpr int kMinWords = 8;
// Enough words but fewer targets than this, and only the first stabilities are estimated.
constexpr int kMinTargets = 64;
constexpr int kEpochs = 5;
// A batch is closed once it reaches this many targets, so it can exceed it by one word's targets;
// words are never split.
constexpr int kBatchTargets = 512;
constexpr double kLearningRate = 0.04;
constexpr double kPull = 1.0;
// The learner's curve: where its fit starts the decay, and by how much its mean loss must be
// lower than the fit's to be taken.
constexpr double kLearnersDecayStart = 2.0;
constexpr double kLearnersMargin = 0.001;

// Only reviews after the first that come on a later day count. For example, elapsed days 0, 0, 3,
// 0, 5 give 2 targets.
int targetsOf(const WordReviews& word) {
    int n = 0;
    for (size_t i = 1; i < word.size(); ++i)
        n += word[i].elapsedDays > 0 ? 1 : 0;
    return n;
}

} // namespace

int laterDayReviews(const std::vector<WordReviews>& words) {
    int n = 0;
    for (const WordReviews& word : words)
        n += targetsOf(word);
    return n;
}

namespace {

// The groups of one first grade: interval in days -> (remembered, count).
using FirstLooks = std::map<long long, std::pair<int, int>>;

// The first stability of a first grade that best predicts the words' first later-day reviews:
// the groups' recall smoothed toward the learner's average (one pseudo-review), each group's
// cross-entropy weighted by the square root of its count, a gentle pull toward the default
// (|s - default| / 16), searched over [0.1, 100].
double firstStability(const FirstLooks& groups, double averageRecall, double standard,
                      const Curve<double>& curve) {
    // The total of all groups' reviews for this grade; it weights every group's own recall against
    // the single pseudo-review.
    double n = 0;
    for (const auto& group : groups)
        n += group.second.second;
    const auto loss = [&](double s) {
        double total = 0;
        for (const auto& [days, counts] : groups) {
            // For example, 3 of 4 remembered with n = 10 and an average of 0.8 gives (0.75·10 +
            // 0.8) / 11 ≈ 0.755.
            const double recall =
                (double(counts.first) / counts.second * n + averageRecall) / (n + 1);
            // Clamped away from 0 and 1 so neither log can become infinite.
            const double p = std::clamp(curve.recall(double(days), s), 1e-7, 1 - 1e-7);
            total -= (recall * std::log(p) + (1 - recall) * std::log(1 - p)) *
                     std::sqrt(double(counts.second));
        }
        return total + std::abs(s - standard) / 16;
    };
    // A ternary search that assumes the loss has a single minimum on [0.1, 100]; it keeps two
    // thirds of the interval per step, for at most 200 steps or until the interval is narrower
    // than 1e-6.
    double low = 0.1, high = 100;
    for (int i = 0; i < 200 && high - low > 1e-6; ++i) {
        const double a = low + (high - low) / 3, b = high - (high - low) / 3;
        if (loss(a) < loss(b))
            high = b;
        else
            low = a;
    }
    return (low + high) / 2;
}

// The four first stabilities from the words whose first later-day review came with no same-day
// look between. Grades without such words are filled in from the ones that have some, as the
// reference does (a lower grade never starts above a higher one; the missing ones by the
// reference's geometric rules; one grade alone scales all four defaults). On the curve of the
// given decay, which the weights returned keep.
WeightsOf<double> pretrained(const std::vector<WordReviews>& words, double decay) {
    // Defaults with the requested decay, so the stabilities are found on the curve that the
    // returned weights will use.
    WeightsOf<double> w = defaultWeights();
    w[20] = decay;
    const Curve<double> curve(w);
    std::map<int, FirstLooks> byGrade;
    int remembered = 0, targets = 0;
    for (const WordReviews& word : words) {
        for (size_t i = 1; i < word.size(); ++i) {
            if (word[i].elapsedDays <= 0)
                continue;
            ++targets;
            remembered += word[i].grade > 1 ? 1 : 0;
        }
        // Only words whose second review came on a later day feed the groups, keyed by the first
        // grade and then by the interval to that second review.
        if (word.size() >= 2 && word[1].elapsedDays > 0 && word[0].grade >= 1 &&
            word[0].grade <= 4) {
            auto& counts = byGrade[word[0].grade][word[1].elapsedDays];
            counts.first += word[1].grade > 1 ? 1 : 0;
            ++counts.second;
        }
    }
    // No usable word: the defaults come back with only the decay changed.
    if (byGrade.empty())
        return w;
    const double average = targets > 0 ? double(remembered) / targets : 0.9;
    std::map<int, double> found;
    std::map<int, int> count;
    for (const auto& [grade, groups] : byGrade) {
        // The pull target for grade g is the default weight at index g - 1.
        found[grade] = firstStability(groups, average, w[size_t(grade - 1)], curve);
        for (const auto& group : groups)
            count[grade] += group.second.second;
    }
    // When a lower grade ends up with a higher stability than a higher grade, the side with more
    // reviews wins and ties go to the higher grade. For example, grade 1 at 5 (10 reviews) and
    // grade 3 at 3 (40 reviews) set grade 1 to 3.
    for (const auto& [small, big] : {std::pair{1, 2}, {2, 3}, {3, 4}, {1, 3}, {2, 4}, {1, 4}}) {
        if (found.count(small) && found.count(big) && found[small] > found[big]) {
            if (count[small] > count[big])
                found[big] = found[small];
            else
                found[small] = found[big];
        }
    }
    // Indexed by grade 1 to 4; slot 0 stays empty.
    std::array<std::optional<double>, 5> r;
    for (const auto& [grade, s] : found)
        r[size_t(grade)] = s;
    constexpr double w1 = 3.0 / 5, w2 = 3.0 / 5;
    // A single grade scales every default by its ratio. If its default were 2 and it was found at
    // 4, all four defaults double.
    if (found.size() == 1) {
        const auto [grade, s] = *found.begin();
        const double factor = s / w[size_t(grade - 1)];
        for (int g = 1; g <= 4; ++g)
            r[size_t(g)] = w[size_t(g - 1)] * factor;
    } else if (r[1] && r[3] && !r[2] && !r[4]) {
        // Our grades: Again and Good.
        r[2] = std::pow(*r[1], w1) * std::pow(*r[3], 1 - w1);
        r[4] = std::pow(*r[2], 1 - 1 / w2) * std::pow(*r[3], 1 / w2);
    }
    for (int g = 1; g <= 4; ++g)
        if (r[size_t(g)])
            w[size_t(g - 1)] = std::clamp(*r[size_t(g)], 0.1, 100.0);
    // Clamped with the learner's decay limit, because the learner's run starts from these weights
    // with a decay above the standard one.
    clampWeights(w, kMaxLearnersDecay);
    return w;
}

// The weights are wrapped as constant duals, so only the value of the loss is used; with no
// targets the mean is 0.
double meanLoss(const WeightsOf<double>& w, const std::vector<WordReviews>& words) {
    int targets = 0;
    WeightsOf<Dual> constant;
    for (int i = 0; i < kWeightCount; ++i)
        constant[size_t(i)] = Dual(w[size_t(i)]);
    const double total = crossEntropy(constant, words, {}, &targets).v;
    return targets > 0 ? total / targets : 0;
}

} // namespace

// The first step gets 0 elapsed days, and each later one gets the whole model days since the one
// before, in the given order. Remembered becomes grade 3 and forgotten grade 1, and the timestamp
// becomes the step's order. Reviews on model days 10 and 13 give 0 and 3.
WordReviews fromHistory(const std::vector<std::pair<long long, bool>>& reviews) {
    WordReviews word;
    word.reserve(reviews.size());
    long long lastDay = 0;
    for (const auto& [at, remembered] : reviews) {
        const long long day = dayOf(at);
        word.push_back({word.empty() ? 0 : day - lastDay, remembered ? 3 : 1, at});
        lastDay = day;
    }
    return word;
}

Evaluation evaluate(const WeightsOf<double>& w, const std::vector<WordReviews>& words,
                    long long from) {
    struct Target {
        long long order;
        double p;
        bool remembered;
        std::array<long long, 3> bin;
    };
    std::vector<Target> targets;
    const Curve<double> curve(w);
    for (const WordReviews& word : words) {
        StateOf<double> state;
        int longTerm = 0;
        int lapses = 0;
        for (size_t i = 0; i < word.size(); ++i) {
            const ReviewStep& step = word[i];
            // Only targets from `from` onward are scored, but every step still updates the state,
            // so earlier history shapes each prediction.
            if (i > 0 && step.elapsedDays > 0 && step.order >= from) {
                const double t = double(step.elapsedDays);
                const long long timeBin = std::llround(
                    2.48 * std::pow(3.62, std::floor(std::log(t) / std::log(3.62))) * 100);
                // The first target of a word has longTerm 0, so length 2.
                const double length = longTerm + 2.0; // this review among them, and one more
                const long long lengthBin = std::llround(
                    1.99 * std::pow(1.89, std::floor(std::log(length) / std::log(1.89))));
                // No lapses gets bin 0, which also keeps log(0) out of the formula.
                const long long lapseBin =
                    lapses == 0
                        ? 0
                        : std::llround(1.65 * std::pow(1.73, std::floor(std::log(double(lapses)) /
                                                                        std::log(1.73))));
                const double p = std::clamp(curve.recall(t, state.stability), 1e-7, 1 - 1e-7);
                targets.push_back({step.order, p, step.grade > 1, {timeBin, lengthBin, lapseBin}});
            }
            if (i > 0 && step.elapsedDays > 0) {
                ++longTerm;
                lapses += step.grade == 1 ? 1 : 0;
            }
            // The first step always goes in with 0 elapsed days, whatever it holds.
            state = nextState(w, curve, state, i == 0 ? 0 : step.elapsedDays, step.grade);
        }
    }
    Evaluation e;
    e.targets = int(targets.size());
    if (targets.empty())
        return e;
    // Targets are sorted by when they were made, so the weight below grows with recency; ties keep
    // their word order.
    std::stable_sort(targets.begin(), targets.end(),
                     [](const Target& a, const Target& b) { return a.order < b.order; });
    struct Bin {
        double predicted = 0, actual = 0, count = 0, weight = 0;
    };
    std::map<std::array<long long, 3>, Bin> bins;
    double loss = 0, weights = 0;
    // With a single target, dividing by 1 instead of 0 gives x = 0 and weight 0.25.
    const double last = double(std::max<size_t>(targets.size() - 1, 1));
    for (size_t i = 0; i < targets.size(); ++i) {
        const Target& t = targets[i];
        const double x = double(i) / last;
        // The weight rises from 0.25 to 1 along a cube: the middle target (x = 0.5) gets 0.25 +
        // 0.75·0.125 ≈ 0.34.
        const double weight = 0.25 + 0.75 * x * x * x;
        loss -= weight * (t.remembered ? std::log(t.p) : std::log(1 - t.p));
        weights += weight;
        Bin& b = bins[t.bin];
        b.predicted += t.p;
        b.actual += t.remembered ? 1 : 0;
        b.count += 1;
        b.weight += weight;
    }
    e.logLoss = loss / weights;
    double squared = 0, binWeights = 0;
    for (const auto& [key, b] : bins) {
        // A bin's gap between its mean prediction and its mean outcome, counted by the bin's total
        // recency weight.
        const double d = b.predicted / b.count - b.actual / b.count;
        squared += d * d * b.weight;
        binWeights += b.weight;
    }
    e.rmseBins = std::sqrt(squared / binWeights);
    return e;
}

void clampWeights(WeightsOf<double>& w, double maxDecay) {
    for (int i = 0; i < kWeightCount; ++i)
        w[size_t(i)] = std::clamp(w[size_t(i)], kBounds[size_t(i)].first,
                                  i == 20 ? maxDecay : kBounds[size_t(i)].second);
}

Fit fitWeights(const std::vector<WordReviews>& words, const std::function<bool()>& cancelled) {
    Fit fit;
    fit.weights = defaultWeights();
    // Pointers into words, valid while this call runs; words without targets never enter a batch
    // but still count in meanLoss.
    std::vector<const WordReviews*> trained;
    for (const WordReviews& word : words) {
        const int n = targetsOf(word);
        if (n > 0) {
            trained.push_back(&word);
            fit.targets += n;
        }
    }
    fit.words = int(trained.size());
    // Too little data: the defaults are returned with their loss, and learner is the same weights.
    if (fit.words < kMinWords) {
        fit.logLoss = meanLoss(fit.weights, words);
        fit.learner = fit.weights;
        return fit;
    }
    const WeightsOf<double> start = pretrained(words, defaultWeights()[20]);
    fit.weights = start;
    if (fit.targets < kMinTargets) {
        fit.logLoss = meanLoss(fit.weights, words);
        fit.learner = fit.weights;
        return fit;
    }

    // Recency: each target's weight by its place among all targets in the order they were made.
    std::vector<std::pair<long long, std::pair<size_t, int>>> order; // (made, (word, target))
    // t counts only a word's later-day reviews, matching the slots of recency[k].
    for (size_t k = 0; k < trained.size(); ++k) {
        int t = 0;
        for (size_t i = 1; i < trained[k]->size(); ++i)
            if ((*trained[k])[i].elapsedDays > 0)
                order.push_back({(*trained[k])[i].order, {k, t++}});
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::vector<double>> recency(trained.size());
    for (size_t k = 0; k < trained.size(); ++k)
        recency[k].assign(size_t(targetsOf(*trained[k])), 0);
    // The same ramp as evaluate, so training stresses recent reviews as the score does.
    const double last = double(std::max<size_t>(order.size() - 1, 1));
    for (size_t i = 0; i < order.size(); ++i) {
        const double x = double(i) / last;
        recency[order[i].second.first][size_t(order[i].second.second)] = 0.25 + 0.75 * x * x * x;
    }

    // Batches of whole words, about kBatchTargets targets each, in a fixed shuffled order.
    std::vector<size_t> shuffled(trained.size());
    std::iota(shuffled.begin(), shuffled.end(), size_t(0));
    // A fixed seed makes the shuffle, and so the whole fit, repeat exactly for the same reviews;
    // each step swaps slot i - 1 with a slot below i.
    quint64 seed = 2023;
    for (size_t i = shuffled.size(); i > 1; --i) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        std::swap(shuffled[i - 1], shuffled[size_t((seed >> 33) % i)]);
    }
    std::vector<std::vector<size_t>> batches(1);
    int inBatch = 0;
    for (const size_t k : shuffled) {
        batches.back().push_back(k);
        inBatch += int(recency[k].size());
        if (inBatch >= kBatchTargets) {
            batches.emplace_back();
            inBatch = 0;
        }
    }
    // The last batch is empty when the previous word exactly closed a batch.
    if (batches.back().empty())
        batches.pop_back();

    // Adam from the start, the weights held within their bounds (the curve's decay up to
    // maxDecay); the best epoch's weights and mean loss, none when cancelled.
    const auto adam = [&](const WeightsOf<double>& start,
                          double maxDecay) -> std::optional<std::pair<WeightsOf<double>, double>> {
        WeightsOf<double> w = start;
        std::array<double, kWeightCount> m{}, v{};
        // The total step count sets the cosine schedule's length.
        const int iterations = kEpochs * int(batches.size());
        int step = 0;
        WeightsOf<double> best = w;
        // Starting from the start's own loss, the start itself is returned if no epoch improves on
        // it.
        double bestLoss = meanLoss(w, words);
        std::vector<WordReviews> batchWords;
        std::vector<double> batchWeights;
        for (int epoch = 0; epoch < kEpochs; ++epoch) {
            for (const std::vector<size_t>& batch : batches) {
                if (cancelled && cancelled())
                    return std::nullopt;
                batchWords.clear();
                batchWeights.clear();
                for (const size_t k : batch) {
                    batchWords.push_back(*trained[k]);
                    batchWeights.insert(batchWeights.end(), recency[k].begin(), recency[k].end());
                }
                Dual loss = crossEntropyWithGradient(w, batchWords, batchWeights);
                // The batch's share of all targets: the shares add up to 1 over an epoch, so each
                // epoch applies the full pull toward the start exactly once.
                const double share = double(batchWeights.size()) / double(fit.targets);
                std::array<double, kWeightCount> g{};
                for (int i = 0; i < kWeightCount; ++i) {
                    const double d = w[size_t(i)] - start[size_t(i)];
                    const double spread = kSpread[size_t(i)];
                    // The pull's gradient is 2d / spread² scaled by share; a weight sitting one
                    // spread away from its start pays a full pull.
                    g[size_t(i)] = loss.d[size_t(i)] + kPull * share * 2 * d / (spread * spread);
                    // A non-finite gradient is zeroed so one bad batch cannot spread NaN through
                    // the moment estimates.
                    if (!std::isfinite(g[size_t(i)]))
                        g[size_t(i)] = 0;
                }
                // Adam, the rate decaying along a half cosine over all the steps.
                ++step;
                // Step 1 gets the full 0.04, the middle step about 0.02, and the last step almost
                // 0.
                const double rate =
                    kLearningRate * 0.5 * (1 + std::cos(M_PI * double(step - 1) / iterations));
                constexpr double b1 = 0.9, b2 = 0.999, eps = 1e-8;
                for (int i = 0; i < kWeightCount; ++i) {
                    m[size_t(i)] = b1 * m[size_t(i)] + (1 - b1) * g[size_t(i)];
                    v[size_t(i)] = b2 * v[size_t(i)] + (1 - b2) * g[size_t(i)] * g[size_t(i)];
                    // Bias correction, because m and v start at zero and underestimate the moments
                    // in early steps.
                    const double mh = m[size_t(i)] / (1 - std::pow(b1, step));
                    const double vh = v[size_t(i)] / (1 - std::pow(b2, step));
                    w[size_t(i)] -= rate * mh / (std::sqrt(vh) + eps);
                }
                // Clamping after every update keeps each weight inside its bounds before the next
                // batch.
                clampWeights(w, maxDecay);
            }
            // The best epoch is kept: a fit never ends worse than where an epoch left it.
            const double epochLoss = meanLoss(w, words);
            if (epochLoss < bestLoss) {
                bestLoss = epochLoss;
                best = w;
            }
        }
        return std::pair{best, bestLoss};
    };

    // Cancellation, in either run, leaves the defaults in place and marks the fit as not fitted.
    const auto stopped = [&] {
        fit.weights = defaultWeights();
        fit.learner = fit.weights;
        fit.fitted = false;
        return fit;
    };
    const auto fitted = adam(start, kMaxDecay);
    if (!fitted)
        return stopped();
    std::tie(fit.weights, fit.logLoss) = *fitted;
    fit.fitted = true;
    // The learner's curve: the fit again with the decay free and started steep (the first
    // stabilities found on that curve); taken when it predicts the reviews clearly better.
    const auto learner = adam(pretrained(words, kLearnersDecayStart), kMaxLearnersDecay);
    if (!learner)
        return stopped();
    // For example, with the fit at 0.350, a learner at 0.3495 is not below 0.349, so the fit's
    // weights are used as the learner.
    fit.learner = learner->second < fit.logLoss - kLearnersMargin ? learner->first : fit.weights;
    return fit;
}

} // namespace fsrs
