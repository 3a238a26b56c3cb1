// The order by memory against random and sequential order, on simulated learners whose true
// memory is known (a simulation, not a timed test). Each card is graded by drawing from the
// learner's true recall; the order sees only the grades, as the program does.
//
// Learners of three families: an FSRS-6 learner whose first stabilities and growth are spread per
// learner and per word; exponential forgetting with per-word half-lives that grow more when the
// word was nearly forgotten; and a drill learner, for whom a word never yet recalled keeps only a
// faint trace (a tenth of its half-life) until it is first recalled, even ten minutes after a
// miss, which sets the trace at its full half-life. Grid: decks of 300 and 2,000 new words; a
// card every 3 or 15 minutes for 8 hours a day; 60 days of cards, then 30 days without. Fixed
// orders: random, deck order, and deck order with a missed word back after ten minutes.
// Figures: the sum of true recall over the deck at the end of each day, averaged over the 60
// days, and the sum 30 days after the last card; in brackets the words at 90% or more.
// Goal: in every cell at least the best of the fixed orders, and on average at least 1.5x random on
// the 30-days-later figure. Per family, the log-loss on each learner's last 20 days of reviews (in
// the order by memory) of the weights fitted to their first 40 days, and of the defaults.
//
// Each cell sums several learners of the family (the same ones for every order), so that one
// learner's luck does not decide it.
//
// Usage: order_sim [seed] [learners per cell, default 6]; SIM_NEW and SIM_DUE set the order's
// new words a day and the recall below which a word is due, to try other settings;
// the last column is the order by memory with misses hidden from its ten-minute relearning.
#include "model/memory/fsrs.h"
#include "model/memory/fsrsfit.h"
#include "model/memory/history.h"
#include "model/memory/scheduler.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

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

double lognormal(QRandomGenerator& random, double sigma) {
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

class ExponentialLearner : public Learner {
public:
    ExponentialLearner(int words, QRandomGenerator& random)
        : m_halfLife(size_t(words)), m_at(size_t(words), -1) {
        const double learner = lognormal(random, 0.4);
        for (int i = 0; i < words; ++i)
            m_halfLife[size_t(i)] = 1.0 * learner * lognormal(random, 0.5); // days
    }
    double recall(int word, qint64 now) const override {
        if (m_at[size_t(word)] < 0)
            return 0;
        return std::exp2(-double(now - m_at[size_t(word)]) / kDay / m_halfLife[size_t(word)]);
    }
    void review(int word, qint64 now, bool remembered) override {
        double& h = m_halfLife[size_t(word)];
        if (m_at[size_t(word)] >= 0) {
            const double p = recall(word, now);
            // Nearly forgotten and still remembered: the half-life grows most.
            h = remembered ? h * (1 + 3 * (1 - p)) : std::max(0.05, h * 0.7);
        }
        m_at[size_t(word)] = now;
    }

private:
    std::vector<double> m_halfLife;
    std::vector<qint64> m_at;
};

// A drill learner: exponential forgetting as above once a word has been recalled; before that only
// a tenth of the half-life.
class DrillLearner : public Learner {
public:
    DrillLearner(int words, QRandomGenerator& random)
        : m_halfLife(size_t(words)), m_at(size_t(words), -1), m_recalled(size_t(words), false) {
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

enum class Family { Fsrs, Exponential, Drill };
const char* familyName(Family f) {
    return f == Family::Fsrs ? "FSRS" : f == Family::Exponential ? "exponential" : "drill";
}

// SequentialRelearning: deck order, a missed word back after ten minutes (until remembered).
// MemoryNoRelearning: the order by memory with misses hidden from its ten-minute relearning, to
// show what the relearning costs in the budget.
enum class Order { Random, Sequential, SequentialRelearning, Memory, MemoryNoRelearning };

struct Result {
    double average = 0; // sum of true recall at the end of each day, averaged over the days
    double later = 0;   // the sum 30 days after the last card
    int laterKnown = 0; // words at 90% or more then
    int averageKnown = 0;
    double fittedLoss = 0;  // log-loss on the last 20 days' reviews: weights fitted to the first 40
    double defaultLoss = 0; // and the defaults
};

Result run(Order order, Family family, int words, int minutesApart, quint32 seed) {
    QRandomGenerator random(seed);
    std::unique_ptr<Learner> truth;
    if (family == Family::Fsrs)
        truth = std::make_unique<FsrsLearner>(words, random);
    else if (family == Family::Exponential)
        truth = std::make_unique<ExponentialLearner>(words, random);
    else
        truth = std::make_unique<DrillLearner>(words, random);
    std::vector<std::vector<std::pair<long long, bool>>> reviews(static_cast<size_t>(words));
    // Missed words waiting to come back (deck order with relearning): word -> when missed.
    std::vector<qint64> missedAt(size_t(words), -1);
    qint32 deckPos = -1;
    QRandomGenerator draws(seed * 7 + 1);
    QRandomGenerator picks(seed * 13 + 5);
    std::vector<WordMemory> seen(static_cast<size_t>(words), WordMemory());
    std::vector<WordMemory> shown = seen; // as the order sees them
    std::vector<bool> known(size_t(words), false);
    scheduler::Learner learner;
    const bool noRelearn = order == Order::MemoryNoRelearning;
    const qint64 start = QDateTime(QDate(2026, 1, 5), QTime(9, 0)).toMSecsSinceEpoch();
    qint32 pos = -1;
    int newToday = 0;
    Result result;
    long long knownSum = 0;
    for (int day = 0; day < 60; ++day) {
        newToday = 0;
        for (qint64 t = 0; t < 8 * 60; t += minutesApart) {
            const qint64 now = start + day * kDay + t * kMinute;
            if (order == Order::Random) {
                pos = qint32(picks.bounded(words));
            } else if (order == Order::Sequential) {
                pos = (pos + 1) % words;
            } else if (order == Order::SequentialRelearning) {
                qint32 waiting = -1;
                for (int i = 0; i < words; ++i)
                    if (missedAt[size_t(i)] >= 0 && now - missedAt[size_t(i)] >= 10 * kMinute &&
                        (waiting < 0 || missedAt[size_t(i)] < missedAt[size_t(waiting)]))
                        waiting = i;
                if (waiting >= 0) {
                    pos = waiting;
                } else {
                    deckPos = (deckPos + 1) % words;
                    pos = deckPos;
                }
            } else { // by memory
                scheduler::Inputs in;
                in.now = now;
                in.newToday = newToday;
                in.last = pos;
                if (const char* v = std::getenv("SIM_NEW"))
                    in.newPerDay = std::atoi(v);
                if (const char* v = std::getenv("SIM_DUE"))
                    in.dueRecall = std::atof(v);
                in.words.reserve(size_t(words));
                for (int i = 0; i < words; ++i)
                    in.words.push_back({known[size_t(i)] ? &shown[size_t(i)] : nullptr, 0, 0});
                in.learner = learner;
                pos = scheduler::choose(in);
            }
            const bool remembered = draws.generateDouble() < truth->recall(pos, now);
            truth->review(pos, now, remembered);
            reviews[size_t(pos)].emplace_back(now, remembered);
            missedAt[size_t(pos)] = remembered ? -1 : now;
            if (!known[size_t(pos)])
                ++newToday;
            const WordMemory before = known[size_t(pos)] ? seen[size_t(pos)] : WordMemory();
            seen[size_t(pos)] = ReviewHistory::replay(before, now, remembered);
            known[size_t(pos)] = true;
            learner.update(&before, seen[size_t(pos)]);
            shown[size_t(pos)] = seen[size_t(pos)];
            if (noRelearn)
                shown[size_t(pos)].lastRemembered = true;
        }
        const qint64 evening = start + day * kDay + 15 * 60 * kMinute;
        double sum = 0;
        for (int i = 0; i < words; ++i) {
            const double r = truth->recall(i, evening);
            sum += r;
            knownSum += r >= 0.9;
        }
        result.average += sum / 60;
    }
    result.averageKnown = int(knownSum / 60);
    const qint64 later = start + 89 * kDay + 15 * 60 * kMinute;
    for (int i = 0; i < words; ++i) {
        const double r = truth->recall(i, later);
        result.later += r;
        result.laterKnown += r >= 0.9;
    }
    if (order == Order::Memory) {
        // The model against this learner: fitted to the first 40 days, judged on the last 20.
        const qint64 split = start + 40 * kDay;
        std::vector<fsrs::WordReviews> before, all;
        for (const auto& word : reviews) {
            if (word.empty())
                continue;
            all.push_back(fsrs::fromHistory(word));
            std::vector<std::pair<long long, bool>> early;
            for (const auto& r : word)
                if (r.first < split)
                    early.push_back(r);
            if (!early.empty())
                before.push_back(fsrs::fromHistory(early));
        }
        const fsrs::Fit fit = fsrs::fitWeights(before);
        result.fittedLoss = fsrs::evaluate(fit.weights, all, split).logLoss;
        result.defaultLoss = fsrs::evaluate(fsrs::defaultWeights(), all, split).logLoss;
    }
    return result;
}

} // namespace

int main(int argc, char** argv) {
    const quint32 seed = argc > 1 ? quint32(std::atoi(argv[1])) : 1;
    const int learners = argc > 2 ? std::max(1, std::atoi(argv[2])) : 6;
    std::printf("%d learners of each family per cell (seeds %u to %u), figures summed over them\n",
                learners, seed, seed + quint32(learners) - 1);
    std::printf("%-12s %5s %5s | %-26s | %-26s | %-26s | %-26s | %-17s | %s\n", "learner", "words",
                "every", "random avg (90%) / later", "deck order", "deck order, relearning",
                "by memory", "goal: memory/best", "by memory, no relearning");
    double ratioSum = 0, totalMemory = 0, totalRandom = 0;
    int cells = 0;
    bool allCells = true;
    for (const Family family : {Family::Fsrs, Family::Exponential, Family::Drill}) {
        double fitted = 0, defaults = 0;
        int runs = 0;
        for (const int words : {300, 2000})
            for (const int minutes : {3, 15}) {
                const auto over = [&](Order order) {
                    Result total;
                    for (int k = 0; k < learners; ++k) {
                        const Result x = run(order, family, words, minutes, seed + quint32(k));
                        total.average += x.average;
                        total.later += x.later;
                        total.averageKnown += x.averageKnown;
                        total.laterKnown += x.laterKnown;
                        if (order == Order::Memory) {
                            fitted += x.fittedLoss;
                            defaults += x.defaultLoss;
                            ++runs;
                        }
                    }
                    return total;
                };
                const Result r = over(Order::Random);
                const Result s = over(Order::Sequential);
                const Result sr = over(Order::SequentialRelearning);
                const Result m = over(Order::Memory);
                const Result q = over(Order::MemoryNoRelearning);
                const double bestAverage = std::max({r.average, s.average, sr.average});
                const double bestLater = std::max({r.later, s.later, sr.later, 1.0});
                const bool cellMet =
                    m.average >= bestAverage * 0.999 && m.later >= bestLater * 0.999;
                allCells = allCells && cellMet;
                // A cell where random order keeps less than one word adds no more than that word.
                ratioSum += m.later / std::max(r.later, 1.0);
                totalMemory += m.later;
                totalRandom += r.later;
                ++cells;
                const auto cell = [](const Result& x) {
                    static char text[8][64];
                    static int n = 0;
                    char* out = text[n++ % 8];
                    std::snprintf(out, 64, "%6.0f (%4d) / %5.0f (%4d)", x.average, x.averageKnown,
                                  x.later, x.laterKnown);
                    return out;
                };
                std::printf("%-12s %5d %4dm | %s | %s | %s | %s | %4.2f/%5.2f %-6s | %s\n",
                            familyName(family), words, minutes, cell(r), cell(s), cell(sr), cell(m),
                            m.average / bestAverage, m.later / bestLater,
                            cellMet ? "met" : "missed", cell(q));
            }
        std::printf("%-12s log-loss on the last 20 days: fitted %.4f, defaults %.4f\n",
                    familyName(family), fitted / std::max(runs, 1), defaults / std::max(runs, 1));
    }
    const double ratio = ratioSum / cells;
    std::printf(
        "by memory / random, 30 days later, averaged over the cells: %.2fx (goal 1.5x: %s); "
        "over all cells together %.2fx; every cell at least the best fixed order: %s\n",
        ratio, ratio >= 1.5 ? "met" : "missed", totalMemory / std::max(totalRandom, 1.0),
        allCells ? "met" : "missed");
    return 0;
}
