#pragma once

// Simulated learners whose true memory is known: the order and the plan are judged against them
// (bench/order_sim) and tested on them. Each card is graded by drawing from the learner's true
// recall.
#include "model/memory/fsrs.h"
#include "model/memory/history.h"
#include "model/memory/planner.h"

#include <QRandomGenerator>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace simulated {

constexpr qint64 kMinute = 60 * 1000;
constexpr qint64 kDay = 24 * 60 * kMinute;

// A learner's true memory of each word.
class Learner {
public:
    virtual ~Learner() = default;
    virtual double recall(int word, qint64 now) const = 0;
    // The word was shown at now and graded remembered or not.
    virtual void review(int word, qint64 now, bool remembered) = 0;
};

inline double lognormal(QRandomGenerator& random, double sigma) {
    // Box-Muller.
    const double u1 = std::max(1e-12, random.generateDouble()), u2 = random.generateDouble();
    return std::exp(sigma * std::sqrt(-2 * std::log(u1)) * std::cos(2 * M_PI * u2));
}

class FsrsLearner : public Learner {
public:
    FsrsLearner(int words, QRandomGenerator& random) : m_state(size_t(words)), m_at(size_t(words)) {
        const double learner = lognormal(random, 0.4);
        for (int i = 0; i < words; ++i) {
            fsrs::Weights w = fsrs::defaultWeights();
            const double word = lognormal(random, 0.4);
            for (int k = 0; k < 4; ++k)
                w[size_t(k)] *= learner * word;
            w[8] += std::log(learner * lognormal(random, 0.2)); // growth on success
            m_models.emplace_back(w);
        }
    }
    double recall(int word, qint64 now) const override {
        const fsrs::State& s = m_state[size_t(word)];
        if (s.isNew())
            return 0;
        return m_models[size_t(word)].retrievability(double(now - m_at[size_t(word)]) / kDay,
                                                     s.stability);
    }
    void review(int word, qint64 now, bool remembered) override {
        fsrs::State& s = m_state[size_t(word)];
        const qint64 days = s.isNew() ? 0 : fsrs::dayOf(now) - fsrs::dayOf(m_at[size_t(word)]);
        s = m_models[size_t(word)].next(s, days, remembered ? fsrs::Good : fsrs::Again);
        m_at[size_t(word)] = now;
    }

private:
    std::vector<fsrs::Model> m_models;
    std::vector<fsrs::State> m_state;
    std::vector<qint64> m_at;
};

// Exponential forgetting with per-word half-lives that grow most when the word was nearly
// forgotten. As a drill learner: the same once a word has been recalled; before that only a tenth
// of the half-life, until it is first recalled (even ten minutes after a miss).
class ExponentialLearner : public Learner {
public:
    ExponentialLearner(int words, QRandomGenerator& random, bool drill = false)
        : m_halfLife(size_t(words)), m_at(size_t(words), -1), m_recalled(size_t(words), !drill) {
        const double learner = lognormal(random, 0.4);
        for (int i = 0; i < words; ++i)
            m_halfLife[size_t(i)] = 1.0 * learner * lognormal(random, 0.5); // days
    }
    double recall(int word, qint64 now) const override {
        if (m_at[size_t(word)] < 0)
            return 0;
        const double h = m_halfLife[size_t(word)] * (m_recalled[size_t(word)] ? 1 : 0.1);
        return std::exp2(-double(now - m_at[size_t(word)]) / kDay / h);
    }
    void review(int word, qint64 now, bool remembered) override {
        double& h = m_halfLife[size_t(word)];
        if (m_at[size_t(word)] >= 0 && m_recalled[size_t(word)]) {
            const double p = recall(word, now);
            // Nearly forgotten and still remembered: the half-life grows most.
            h = remembered ? h * (1 + 3 * (1 - p)) : std::max(0.05, h * 0.7);
        }
        if (remembered)
            m_recalled[size_t(word)] = true;
        m_at[size_t(word)] = now;
    }

private:
    std::vector<double> m_halfLife;
    std::vector<qint64> m_at;
    std::vector<bool> m_recalled;
};

class DrillLearner : public ExponentialLearner {
public:
    DrillLearner(int words, QRandomGenerator& random) : ExponentialLearner(words, random, true) {}
};

enum class Family { Fsrs, Exponential, Drill };
inline const char* familyName(Family f) {
    return f == Family::Fsrs ? "FSRS" : f == Family::Exponential ? "exponential" : "drill";
}

inline std::unique_ptr<Learner> learnerOf(Family family, int words, QRandomGenerator& random) {
    if (family == Family::Fsrs)
        return std::make_unique<FsrsLearner>(words, random);
    if (family == Family::Exponential)
        return std::make_unique<ExponentialLearner>(words, random);
    return std::make_unique<DrillLearner>(words, random);
}

using Reviews = std::vector<std::vector<std::pair<long long, bool>>>; // each word's, in order

// Each reviewed word's reviews as the fit reads them.
inline std::vector<fsrs::WordReviews> forTheFit(const Reviews& reviews) {
    std::vector<fsrs::WordReviews> all;
    for (const auto& word : reviews)
        if (!word.empty())
            all.push_back(fsrs::fromHistory(word));
    return all;
}

// The morning of the order by memory as the program has it: every word's memory replayed with the
// model into seen (known: reviewed at all), and the situation the plan is made from.
inline planner::Situation morning(const Reviews& reviews, const std::vector<fsrs::WordReviews>& all,
                                  const fsrs::Model& model, const fsrs::Weights& learner,
                                  qint64 now, int minutesApart, std::vector<WordMemory>& seen) {
    planner::Situation situation;
    situation.weights = model.weights();
    situation.learner = learner;
    situation.now = now;
    situation.minutesApart = minutesApart;
    for (size_t i = 0; i < reviews.size(); ++i) {
        WordMemory m;
        for (const auto& [at, remembered] : reviews[i])
            m = ReviewHistory::replay(m, at, remembered, model);
        seen[i] = m;
        situation.words.push_back(
            {reviews[i].empty() ? std::nullopt : std::optional<WordMemory>(m)});
    }
    planner::learnFrom(situation, all);
    return situation;
}

} // namespace simulated
