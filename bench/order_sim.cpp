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
// Usage: order_sim [seed] [learners per cell, default 6]. The last column is the plan the order
// by memory chose on the first learner's last day. SIM_DAYS and SIM_AFTER set the plan's
// simulated days of cards and days after, to try other horizons; SIM_FAMILY one family alone;
// SIM_DEPTH the family's depth-first member every day instead of the plan (with the fitted
// weights), to see what the plan's choice costs or brings; SIM_WORDS and SIM_EVERY one deck size or
// card interval alone; SIM_ALLOWANCE the learner's new words a day (the fixed orders have no such
// cap); SIM_DEBUG what the order by memory saw every fifth morning (on stderr).
#include "bench/simlearners.h"
#include "model/memory/fsrs.h"
#include "model/memory/fsrsfit.h"
#include "model/memory/history.h"
#include "model/memory/planner.h"
#include "model/memory/scheduler.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using namespace simulated;

// SequentialRelearning: deck order, a missed word back after ten minutes (until remembered).
// Memory: the order by memory as the program runs it: each morning the weights fitted again when
// enough new later-day reviews came (as the study does), every memory replayed with them, and the
// plan chosen by simulating the fitted learner from the present memories.
enum class Order { Random, Sequential, SequentialRelearning, Memory };

struct Result {
    double average = 0; // sum of true recall at the end of each day, averaged over the days
    double later = 0;   // the sum 30 days after the last card
    int laterKnown = 0; // words at 90% or more then
    int averageKnown = 0;
    double fittedLoss = 0;  // log-loss on the last 20 days' reviews: weights fitted to the first 40
    double defaultLoss = 0; // and the defaults
    scheduler::Plan plan;   // the plan of the last day
    double planMs = 0;      // the longest planning
};

Result run(Order order, Family family, int words, int minutesApart, quint32 seed) {
    QRandomGenerator random(seed);
    const std::unique_ptr<Learner> truth = learnerOf(family, words, random);
    Reviews reviews(static_cast<size_t>(words));
    // Missed words waiting to come back (deck order with relearning): word -> when missed.
    std::vector<qint64> missedAt(size_t(words), -1);
    qint32 deckPos = -1;
    QRandomGenerator draws(seed * 7 + 1);
    QRandomGenerator picks(seed * 13 + 5);
    std::vector<WordMemory> seen(static_cast<size_t>(words), WordMemory());
    std::vector<bool> known(size_t(words), false);
    std::vector<bool> explores(static_cast<size_t>(words));
    for (int i = 0; i < words; ++i)
        explores[size_t(i)] =
            !std::getenv("SIM_NO_EXPLORE") && scheduler::exploresRelearning(QString::number(i));
    const qint64 start = QDateTime(QDate(2026, 1, 5), QTime(9, 0)).toMSecsSinceEpoch();
    qint32 pos = -1;
    int newToday = 0;
    Result result;
    long long knownSum = 0;
    fsrs::Model model;
    int fittedTargets = -1;
    fsrs::Weights learner = fsrs::defaultWeights();
    // The learner's "Новых слов в день": the program's default unless SIM_ALLOWANCE says.
    const int allowance = std::getenv("SIM_ALLOWANCE") ? std::atoi(std::getenv("SIM_ALLOWANCE"))
                                                       : scheduler::kDefaultNewPerDay;
    scheduler::Plan plan = scheduler::Plan::depthFirst(allowance);
    for (int day = 0; day < 60; ++day) {
        newToday = 0;
        if (order == Order::Memory) {
            // The morning: a fit when enough came since the last, the memories replayed with it,
            // the plan made.
            const std::vector<fsrs::WordReviews> all = forTheFit(reviews);
            int seenTwice = 0;
            for (const fsrs::WordReviews& word : all)
                seenTwice += word.size() >= 2;
            const int targets = fsrs::laterDayReviews(all);
            if (seenTwice >= 8 &&
                (fittedTargets < 0 ||
                 targets >= fittedTargets + std::max(64, int(fittedTargets * 0.1)))) {
                const fsrs::Fit fit = fsrs::fitWeights(all);
                model = fsrs::Model(fit.weights);
                learner = fit.learner;
                fittedTargets = targets;
            }
            planner::Situation situation =
                morning(reviews, all, model, learner, start + day * kDay, minutesApart, seen);
            situation.newPerDay = allowance;
            if (const char* v = std::getenv("SIM_DAYS"))
                situation.days = std::max(1, std::atoi(v));
            if (const char* v = std::getenv("SIM_AFTER"))
                situation.afterDays = std::max(0, std::atoi(v));
            QElapsedTimer timer;
            timer.start();
            const planner::Choice choice = planner::choosePlan(situation);
            plan = choice.plan;
            if (std::getenv("SIM_DEBUG") && day % 5 == 4)
                std::fprintf(stderr,
                             "day %d w20 %.3f learner %.3f kept %.2f/%.2f (%d/%d) cards %.0f: "
                             "deck %.1f/%.1f depth %.1f/%.1f chosen %.1f/%.1f %s\n",
                             day, model.weights()[20], learner[20], situation.kept.neverRecalled,
                             situation.kept.recalled, situation.kept.neverRecalledChecks,
                             situation.kept.recalledChecks, situation.cardsPerDay,
                             choice.deckOrder.average, choice.deckOrder.later,
                             choice.depthFirst.average, choice.depthFirst.later,
                             choice.score.average, choice.score.later,
                             planner::describe(plan).toUtf8().constData());
            if (std::getenv("SIM_DEBUG") && day % 10 == 9) {
                for (int i = 0; i < 21; ++i)
                    std::fprintf(stderr, "%.3f/%.3f ", model.weights()[size_t(i)],
                                 learner[size_t(i)]);
                std::fprintf(stderr, "\n");
            }
            if (std::getenv("SIM_DEPTH"))
                plan = scheduler::Plan::depthFirst(allowance);
            result.planMs = std::max(result.planMs, timer.nsecsElapsed() / 1e6);
        }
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
                in.newPerDay = allowance;
                in.last = pos;
                in.plan = plan;
                in.model = &model;
                in.words.reserve(size_t(words));
                for (int i = 0; i < words; ++i)
                    in.words.push_back(
                        {known[size_t(i)] ? &seen[size_t(i)] : nullptr, 0, 0, explores[size_t(i)]});
                pos = scheduler::choose(in);
            }
            const bool remembered = draws.generateDouble() < truth->recall(pos, now);
            truth->review(pos, now, remembered);
            reviews[size_t(pos)].emplace_back(now, remembered);
            missedAt[size_t(pos)] = remembered ? -1 : now;
            if (!known[size_t(pos)])
                ++newToday;
            seen[size_t(pos)] = ReviewHistory::replay(
                known[size_t(pos)] ? seen[size_t(pos)] : WordMemory(), now, remembered, model);
            known[size_t(pos)] = true;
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
    result.plan = plan;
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
                "by memory", "goal: memory/best", "plan of the first learner's last day");
    double ratioSum = 0, totalMemory = 0, totalRandom = 0;
    int cells = 0;
    bool allCells = true;
    double longestPlan = 0;
    for (const Family family : {Family::Fsrs, Family::Exponential, Family::Drill}) {
        // SIM_FAMILY=FSRS, exponential or drill: that family alone.
        if (const char* only = std::getenv("SIM_FAMILY");
            only && std::strcmp(only, familyName(family)) != 0)
            continue;
        double fitted = 0, defaults = 0;
        int runs = 0;
        for (const int words : {300, 2000})
            for (const int minutes : {3, 15}) {
                // SIM_WORDS and SIM_EVERY: one size or interval alone.
                if ((std::getenv("SIM_WORDS") && std::atoi(std::getenv("SIM_WORDS")) != words) ||
                    (std::getenv("SIM_EVERY") && std::atoi(std::getenv("SIM_EVERY")) != minutes))
                    continue;
                const auto over = [&](Order order) {
                    Result total;
                    for (int k = 0; k < learners; ++k) {
                        const Result x = run(order, family, words, minutes, seed + quint32(k));
                        total.average += x.average;
                        total.later += x.later;
                        total.averageKnown += x.averageKnown;
                        total.laterKnown += x.laterKnown;
                        if (k == 0)
                            total.plan = x.plan;
                        total.planMs = std::max(total.planMs, x.planMs);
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
                            cellMet ? "met" : "missed",
                            planner::describe(m.plan).toUtf8().constData());
                longestPlan = std::max(longestPlan, m.planMs);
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
    std::printf("longest planning: %.0f ms\n", longestPlan);
    return 0;
}
