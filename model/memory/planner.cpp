/*
 * Chooses the order's plan by simulation: prepare builds once per search an evenly spaced sample
 * of the deck's words, the sample's scale and the daily active span, and simulate then plays each
 * plan over kRuns fixed chance streams. On every card the scheduler picks a word, a draw against
 * the learner's recall grades it, and both the order's model and the learner's curve move on. The
 * score sums recall each evening and once more after the rest days, in whole-deck words.
 * choosePlan scores the three fixed members, then varies one number at a time from the best.
 * learnFrom fills a Situation from the review history.
 */
#include "model/memory/planner.h"

#include <algorithm>
#include <cmath>

namespace planner {

namespace {

using scheduler::Plan;
constexpr qint64 kDayMs = 24LL * 3600 * 1000;
constexpr double kMinuteMs = 60.0 * 1000;

// One word as the simulation moves it on.
struct SimWord {
    // What scheduler::choose reads; its state moves on by the order's model, while learner moves
    // by the learner's weights and alone decides recall.
    WordMemory memory;   // as the order sees it
    fsrs::State learner; // as the learner has it
    bool known = false;
    qint64 lastDay = 0; // the model's day of its last review
    qint32 attempts = 0, misses = 0;
};

// The situation made ready once for every member: the sample of words and the days of their
// last reviews (the calendar is asked here, not per card).
struct Prepared {
    const Situation& situation;
    fsrs::Model model;   // the order's
    fsrs::Model learner; // the learner's curve
    std::vector<SimWord> words;
    // Example: 488 of 2000 words sampled gives 0.244; cards and new words a day are multiplied by
    // it, and scores divided by it.
    double scale = 1; // sample words / deck words
    qint64 today = 0;
    double activeMinutes = 0; // the part of a day the cards come in
};

// Example: 2000 words, 160 cards a day, 21 days: perWord is 0.08 and affordable is sqrt(1.2e6 / 3
// / 1.68), about 488, so 488 words are taken. The floor of 16 holds only while the deck has that
// many words, since n also caps m.
Prepared prepare(const Situation& s) {
    Prepared p{
        s, fsrs::Model(s.weights), fsrs::Model(learnersWeights(s)), {}, 1, fsrs::dayOf(s.now), 0};
    const size_t n = s.words.size();
    // A run looks at m words for each of its m * (cards a day / n) * days cards.
    const double perWord = std::max(s.cardsPerDay, 1.0) / double(std::max<size_t>(n, 1));
    const double affordable = std::sqrt(kWordVisits / kRuns / (perWord * std::max(s.days, 1)));
    const size_t m = std::min({n, size_t(kSampleWords), size_t(std::max(affordable, 16.0))});
    p.scale = n > 0 ? double(m) / double(n) : 1;
    p.words.reserve(m);
    for (size_t k = 0; k < m; ++k) {
        // The middle word of each of m equal strata: (2k + 1) * n / (2m) stays below n, e.g. k = 0
        // with n = 2000 and m = 488 picks index 2.
        const Situation::Word& w = s.words[(2 * k + 1) * n / (2 * m)];
        SimWord sim;
        sim.attempts = w.attempts;
        sim.misses = w.misses;
        if (w.memory) {
            sim.memory = *w.memory;
            sim.learner = w.memory->state;
            sim.known = true;
            sim.lastDay = fsrs::dayOf(w.memory->lastAt);
        }
        p.words.push_back(sim);
    }
    const int apart = std::max(1, s.minutesApart);
    // Cards times the interval, kept between one minute and 16 hours: 160 cards 3 minutes apart
    // span 480 minutes.
    p.activeMinutes = std::clamp(s.cardsPerDay * apart, 1.0, 16 * 60.0);
    return p;
}

// A fast, fixed stream of chances (splitmix64): the same draws for every member.
struct Draws {
    quint64 state;
    double next() {
        // Each run's seed is fixed, so every plan meets the same sequence of draws and scores
        // differ by the plan alone; the result lies in [0, 1) with 53 bits.
        quint64 z = (state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return double((z ^ (z >> 31)) >> 11) * 0x1.0p-53;
    }
};

// Cards (or new words) on day d out of a rate that need not be whole: the fractions carried on.
int onDay(double perDay, int d) {
    // Example at 2.5 a day: day 0 gives 2, day 1 gives 3; over d days the total is always
    // floor(perDay * d).
    return int(std::floor(perDay * (d + 1)) - std::floor(perDay * d));
}

// The learner's recall of a word at a moment of the model's day; on a later day than its last
// review, as the learner keeps words against the model.
double recallOf(const Prepared& p, const SimWord& w, qint64 at, qint64 day) {
    if (!w.known)
        return p.situation.firstRecall;
    const double r = p.learner.retrievability(double(at - w.memory.lastAt) / double(kDayMs),
                                              w.learner.stability);
    // On the day of the last review, or before it, the curve stands as the learner's weights give
    // it.
    if (day <= w.lastDay)
        return r;
    const Kept& kept = p.situation.kept;
    // Words never yet remembered (misses at least reviews) take the never-recalled share, the
    // others the recalled one; the product is capped at 1.
    return std::min(1.0,
                    r * (w.memory.misses >= w.memory.reviews ? kept.neverRecalled : kept.recalled));
}

double sumOfRecall(const Prepared& p, const std::vector<SimWord>& words, qint64 at, qint64 day) {
    double sum = 0;
    for (const SimWord& w : words)
        sum += recallOf(p, w, at, day);
    return sum;
}

Score simulate(const Prepared& p, const Plan& plan) {
    const Situation& s = p.situation;
    Score score;
    if (p.words.empty())
        return score;
    const double cards = s.cardsPerDay * p.scale;
    const double fresh = std::max(0, std::min(plan.newPerDay, s.newPerDay)) * p.scale;
    for (int run = 0; run < kRuns; ++run) {
        // Each run starts from the prepared words; in.words holds pointers into this copy, which
        // is never resized, so they stay valid.
        std::vector<SimWord> words = p.words;
        Draws draws{quint64(run) * 7919 + 17};
        scheduler::Inputs in;
        in.plan = plan;
        // choose caps new words at the smaller of the plan's and the input's number, so the day's
        // scaled share in in.newPerDay alone decides.
        in.plan.newPerDay = std::numeric_limits<int>::max(); // the day's share is in.newPerDay
        in.model = &p.model;
        in.words.reserve(words.size());
        for (const SimWord& w : words)
            in.words.push_back({w.known ? &w.memory : nullptr, w.attempts, w.misses, false});
        for (int d = 0; d < s.days; ++d) {
            const int today = onDay(cards, d);
            in.newPerDay = onDay(fresh, d);
            // Only the first simulated day starts with the new words already met today, scaled to
            // the sample.
            in.newToday = d == 0 ? int(std::lround(s.newToday * p.scale)) : 0;
            // Cards are spread evenly over the active span, e.g. 480 minutes for 39 cards puts
            // about 12.3 minutes between them.
            const double spacing = p.activeMinutes * kMinuteMs / std::max(today, 1);
            const qint64 dayStart = s.now + d * kDayMs;
            for (int c = 0; c < today; ++c) {
                const qint64 at = dayStart + qint64(c * spacing);
                in.now = at;
                const qint32 pos = scheduler::choose(in);
                // choose gives -1 only when the list is empty.
                if (pos < 0)
                    break;
                SimWord& w = words[size_t(pos)];
                const qint64 day = p.today + d;
                const bool remembered = draws.next() < recallOf(p, w, at, day);
                const fsrs::Grade grade = remembered ? fsrs::Good : fsrs::Again;
                WordMemory& m = w.memory;
                // Whole model days since the last review; 0 on a first meeting, whose state starts
                // from the empty State.
                const qint64 days = w.known ? day - w.lastDay : 0;
                m.state = p.model.next(w.known ? m.state : fsrs::State(), days, grade);
                w.learner = p.learner.next(w.known ? w.learner : fsrs::State(), days, grade);
                if (!w.known) {
                    w.known = true;
                    m.firstAt = at;
                    // From now on the scheduler sees the word as seen, and it counts against the
                    // day's new-word allowance.
                    in.words[size_t(pos)].memory = &m;
                    ++in.newToday;
                }
                m.lastAt = at;
                ++m.reviews;
                m.misses += remembered ? 0 : 1;
                m.lastRemembered = remembered;
                w.lastDay = day;
                // Keeps choose from showing the same word twice in a row.
                in.last = pos;
            }
            // The evening, as the next day begins.
            score.average +=
                sumOfRecall(p, words, dayStart + kDayMs - 1, p.today + d + 1) / std::max(s.days, 1);
        }
        score.later += sumOfRecall(p, words, s.now + qint64(s.days + s.afterDays) * kDayMs,
                                   p.today + s.days + s.afterDays);
    }
    // Back to whole-deck words: a sample sum of 300 at scale 0.25 reads as 1200.
    score.average /= kRuns * p.scale;
    score.later /= kRuns * p.scale;
    return score;
}

} // namespace

Score simulate(const Situation& situation, const Plan& plan) {
    return simulate(prepare(situation), plan);
}

// Each word's reviews are replayed from an empty state; every review after the first that comes on
// a later day is a check, compared before it moves the state. The result is share remembered over
// share predicted, each side starting at kPrior. Example: 20 checks of never-recalled words
// predicting 12 recalls with 3 remembered give (5 + 3) / (5 + 12), about 0.47.
Kept keptAgainstModel(const fsrs::Weights& weights, const std::vector<fsrs::WordReviews>& words) {
    // A few reviews' worth of "as predicted" in each share.
    constexpr double kPrior = 5;
    const fsrs::Curve<double> curve(weights);
    double remembered[2] = {kPrior, kPrior}, predicted[2] = {kPrior, kPrior};
    int checks[2] = {0, 0};
    for (const fsrs::WordReviews& word : words) {
        fsrs::StateOf<double> state;
        bool everRemembered = false;
        for (size_t i = 0; i < word.size(); ++i) {
            const fsrs::ReviewStep& step = word[i];
            if (i > 0 && step.elapsedDays > 0) {
                const int k = everRemembered ? 1 : 0;
                predicted[k] += curve.recall(double(step.elapsedDays), state.stability);
                // Grades above 1 count as remembered here and in everRemembered.
                remembered[k] += step.grade > 1 ? 1 : 0;
                ++checks[k];
            }
            state =
                fsrs::nextState(weights, curve, state, i == 0 ? 0 : step.elapsedDays, step.grade);
            everRemembered = everRemembered || step.grade > 1;
        }
    }
    return {remembered[0] / predicted[0], remembered[1] / predicted[1], checks[0], checks[1]};
}

Choice choosePlan(const Situation& situation, const std::function<bool()>& cancelled) {
    const Prepared prepared = prepare(situation);
    const int allowance = std::max(1, situation.newPerDay);
    Choice choice;
    std::vector<Plan> tried;
    // Exploring is kept while either share rests on fewer than kExploreUntil checks and enough
    // cards are on words met before.
    const bool explores = std::min(situation.kept.neverRecalledChecks,
                                   situation.kept.recalledChecks) < kExploreUntil &&
                          situation.laterDayShare >= kExploreWhenReviews;
    // Every simulated plan is recorded so that the search never simulates it twice; simulated
    // words never explore, so the flag is set on the result only.
    const auto score = [&](const Plan& plan) {
        tried.push_back(plan);
        ++choice.members;
        return simulate(prepared, plan);
    };
    choice.deckOrder = score(Plan::deckOrder(allowance));
    choice.deckOrderRelearning = score(Plan::deckOrderRelearning(allowance));
    choice.depthFirst = score(Plan::depthFirst(allowance));
    const std::pair<Plan, Score> fixed[] = {
        {Plan::deckOrder(allowance), choice.deckOrder},
        {Plan::deckOrderRelearning(allowance), choice.deckOrderRelearning},
        {Plan::depthFirst(allowance), choice.depthFirst}};
    choice.plan = fixed[0].first;
    choice.score = fixed[0].second;
    // Strictly greater: on a tie the earlier fixed member stays.
    for (const auto& [plan, s] : fixed)
        if (s.total() > choice.score.total()) {
            choice.plan = plan;
            choice.score = s;
        }

    // Each number in turn, the others kept, while that keeps more.
    std::vector<std::function<void(Plan&, int)>> dimensions;
    std::vector<int> sizes;
    static const double kDue[] = {0, 0.5, 0.6, 0.7, 0.8, 0.85, 0.9, 0.95};
    dimensions.push_back([](Plan& p, int k) { p.dueRecall = kDue[k]; });
    sizes.push_back(int(std::size(kDue)));
    dimensions.push_back([](Plan& p, int k) {
        p.relearnNew = k & 1;
        p.relearnLapses = k & 2;
    });
    sizes.push_back(4);
    // New words a day: the allowance, or a share of the learner's cards a day within it (a card
    // every 15 minutes brings 32 a day: 10 or 25 new words, a share of the allowance, would be
    // nearly none or most of them).
    static const double kNewShare[] = {0.75, 0.5, 0.25, 0.1, 0.05};
    // Example at 32 cards a day and an allowance of 100: shares give 24, 16, 8, 3 and 2 new words,
    // each kept between 1 and the allowance.
    dimensions.push_back([allowance, cards = situation.cardsPerDay](Plan& p, int k) {
        p.newPerDay = k == 0 ? allowance
                             : std::clamp(int(std::lround(cards * kNewShare[k - 1])), 1, allowance);
    });
    sizes.push_back(int(std::size(kNewShare)) + 1);
    dimensions.push_back([](Plan& p, int k) {
        p.order = k == 2   ? Plan::Order::Scattered
                  : k == 1 ? Plan::Order::LeastRecent
                           : Plan::Order::LowestRecall;
    });
    sizes.push_back(3);
    const auto finished = [&] {
        choice.plan.explores = explores;
        return choice;
    };
    // At most two passes, the second only when the first improved; each candidate varies the best
    // so far, which may already have changed within the same dimension.
    for (int pass = 0; pass < 2; ++pass) {
        bool better = false;
        for (size_t d = 0; d < dimensions.size(); ++d)
            for (int k = 0; k < sizes[d]; ++k) {
                if (cancelled && cancelled())
                    return finished();
                Plan plan = choice.plan;
                dimensions[d](plan, k);
                if (std::find(tried.cbegin(), tried.cend(), plan) != tried.cend())
                    continue;
                const Score s = score(plan);
                // A candidate must beat the best by more than 0.01% to replace it.
                if (s.total() > choice.score.total() * (1 + 1e-4)) {
                    choice.plan = plan;
                    choice.score = s;
                    better = true;
                }
            }
        if (!better)
            break;
    }
    return finished();
}

// Three parts joined by semicolons, plus a note on exploring words; when the plan's due recall
// lies below kExploreDueRecall the note also names that recall, at which exploring words come due
// anyway.
QString describe(const Plan& plan) {
    const QString fresh = QStringLiteral("Новые слова: до %1 в день").arg(plan.newPerDay);
    QString review;
    const bool leastRecent = plan.order == Plan::Order::LeastRecent;
    if (plan.dueRecall > 0)
        review = QStringLiteral("повтор, когда память ниже %1%")
                     .arg(int(std::lround(plan.dueRecall * 100))) +
                 (leastRecent ? QStringLiteral(", давно не виденные первыми")
                  : plan.order == Plan::Order::Scattered ? QStringLiteral(", вразброс")
                                                         : QString());
    else
        review = plan.order == Plan::Order::Scattered ? QStringLiteral("повтор вразброс")
                 : leastRecent ? QStringLiteral("повтор по кругу, давно не виденные первыми")
                               : QStringLiteral("повтор по кругу, самые забытые первыми");
    QString misses;
    if (plan.relearnNew && plan.relearnLapses)
        misses = QStringLiteral("ошибки — повтор через 10 минут");
    else if (plan.relearnNew)
        misses = QStringLiteral("ошибки в новых словах — повтор через 10 минут");
    else if (plan.relearnLapses)
        misses = QStringLiteral("забытые слова — повтор через 10 минут");
    else
        misses = QStringLiteral("ошибки — без повтора в тот же день");
    return fresh + QStringLiteral("; ") + review + QStringLiteral("; ") + misses +
           (!plan.explores ? QString()
            : plan.dueRecall < scheduler::kExploreDueRecall
                ? QStringLiteral(" (у каждого десятого слова — наоборот и повтор, когда память "
                                 "ниже %1%, для проверки)")
                      .arg(int(std::lround(scheduler::kExploreDueRecall * 100)))
                : QStringLiteral(" (у каждого десятого слова — наоборот, для проверки)"));
}

// Gradings in the 15 days up to now count for the shares; of them, those on today's date and those
// on the 14 days before go to the card rate, the earliest such day giving the span.
void learnFrom(Situation& s, const std::vector<fsrs::WordReviews>& words) {
    // The whole days of the last two weeks before today, from the first with a grading; while
    // there are none before, the interval's 8 hours a day unless today brought more already.
    const qint64 today = fsrs::dayOf(s.now);
    qint64 firstDay = today;
    int past = 0, ofToday = 0, firstRemembered = 0, recent = 0, laterDay = 0;
    for (const fsrs::WordReviews& w : words) {
        if (w.empty())
            continue;
        firstRemembered += w.front().grade > 1 ? 1 : 0;
        bool earlierDay = false; // met on a day before this review's
        for (const fsrs::ReviewStep& r : w) {
            // Becomes true at the first step after the word's first on a later day and stays so;
            // it is followed even for reviews outside the window.
            earlierDay = earlierDay || (&r != &w.front() && r.elapsedDays > 0);
            if (r.order < s.now - 15 * kDayMs || r.order > s.now)
                continue;
            ++recent;
            laterDay += earlierDay ? 1 : 0;
            const qint64 day = fsrs::dayOf(r.order);
            if (day == today) {
                ++ofToday;
            } else if (day >= today - 14) {
                ++past;
                firstDay = std::min(firstDay, day);
            }
        }
    }
    s.firstRecall = words.empty() ? 0 : double(firstRemembered) / double(words.size());
    s.laterDayShare = recent > 0 ? double(laterDay) / recent : 0;
    // Example: 200 gradings over five past days give 40 a day; with none, the larger of the 8-hour
    // rate and today's count.
    s.cardsPerDay = past > 0 ? cardsPerDay(past, double(today - firstDay), s.minutesApart)
                             : std::max(cardsPerDay(0, 1, s.minutesApart),
                                        cardsPerDay(ofToday, 1, s.minutesApart));
    s.kept = keptAgainstModel(learnersWeights(s), words);
}

fsrs::Weights learnersWeights(const Situation& situation) {
    return situation.learner.value_or(situation.weights);
}

// Example: 300 gradings over 20 days, the days clamped to 14, give about 21.4; at 3 minutes apart
// the cap is 320 and no gradings give 160.
double cardsPerDay(int gradings, double days, int minutesApart) {
    const int apart = std::max(1, minutesApart);
    if (gradings <= 0)
        return 8.0 * 60 / apart;
    return std::min(double(gradings) / std::clamp(days, 1.0, 14.0), 16.0 * 60 / apart);
}

} // namespace planner
