#include "bench/simlearners.h"
#include "model/memory/fsrsfit.h"
#include "model/memory/planner.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {

using scheduler::Plan;
using simulated::kDay;
using simulated::kMinute;

const qint64 kStart = QDateTime(QDate(2026, 1, 5), QTime(9, 0)).toMSecsSinceEpoch();

// A learner's grades over some days of the order by memory as the program runs it: the plan
// made each morning from the weights fitted to the grades so far (none at first: the defaults).
// What the plan of the last morning is.
struct Trial {
    planner::Choice choice;
    fsrs::Weights weights;
};
Trial learn(simulated::Family family, int words, int minutesApart, int days, quint32 seed) {
    QRandomGenerator random(seed);
    const auto truth = simulated::learnerOf(family, words, random);
    QRandomGenerator draws(seed * 7 + 1);
    simulated::Reviews reviews(static_cast<size_t>(words));
    std::vector<WordMemory> seen(static_cast<size_t>(words));
    std::vector<bool> known(static_cast<size_t>(words), false);
    fsrs::Model model;
    Trial trial;
    qint32 pos = -1;
    for (int day = 0; day <= days; ++day) {
        const std::vector<fsrs::WordReviews> all = simulated::forTheFit(reviews);
        const fsrs::Fit fit = fsrs::fitWeights(all);
        model = fsrs::Model(fit.weights);
        const planner::Situation situation = simulated::morning(
            reviews, all, model, fit.learner, kStart + day * kDay, minutesApart, seen);
        trial.choice = planner::choosePlan(situation);
        trial.weights = model.weights();
        if (day == days)
            break;
        for (qint64 t = 0; t < 8 * 60; t += minutesApart) {
            const qint64 now = kStart + day * kDay + t * kMinute;
            scheduler::Inputs in;
            in.now = now;
            in.newToday = 0;
            for (int i = 0; i < words; ++i)
                in.newToday += known[size_t(i)] && seen[size_t(i)].firstAt >= kStart + day * kDay;
            in.last = pos;
            in.plan = trial.choice.plan;
            in.model = &model;
            for (int i = 0; i < words; ++i)
                in.words.push_back({known[size_t(i)] ? &seen[size_t(i)] : nullptr, 0, 0,
                                    scheduler::exploresRelearning(QString::number(i))});
            pos = scheduler::choose(in);
            const bool remembered = draws.generateDouble() < truth->recall(pos, now);
            truth->review(pos, now, remembered);
            reviews[size_t(pos)].emplace_back(now, remembered);
            seen[size_t(pos)] = ReviewHistory::replay(
                known[size_t(pos)] ? seen[size_t(pos)] : WordMemory(), now, remembered, model);
            known[size_t(pos)] = true;
        }
    }
    return trial;
}

} // namespace

// From their grades alone, after three weeks: no relearning for a learner whose memory fades as
// FSRS's flat curve says (a second look the same day buys little there); relearning of first
// meetings for a drill learner, who keeps only a faint trace of a word until it is first recalled.
// A plan is a guess from a learner's chance grades, so each family is four learners and three of
// them must get it. Whatever the learner, the plan keeps at least what each fixed member of the
// family keeps in the fitted model (plain deck order, deck order with relearning, depth first).
TEST(Planner, ThePlanFollowsTheLearnersGrades) {
    for (const auto family : {simulated::Family::Fsrs, simulated::Family::Drill}) {
        int followed = 0;
        std::string plans;
        for (quint32 seed = 1; seed <= 4; ++seed) {
            const Trial trial = learn(family, 300, 15, 20, seed);
            const planner::Choice& c = trial.choice;
            const std::string what = std::string(simulated::familyName(family)) + ": " +
                                     planner::describe(c.plan).toStdString();
            EXPECT_GE(c.score.total(), c.deckOrder.total()) << what;
            EXPECT_GE(c.score.total(), c.deckOrderRelearning.total()) << what;
            EXPECT_GE(c.score.total(), c.depthFirst.total()) << what;
            EXPECT_GE(c.members, 3) << what;
            const bool follows = family == simulated::Family::Fsrs
                                     ? !c.plan.relearnNew && !c.plan.relearnLapses
                                     : c.plan.relearnNew;
            followed += follows ? 1 : 0;
            plans += what + "\n";
        }
        EXPECT_GE(followed, 3) << plans;
    }
}

// The plan is made again from the same situation to the same member (the same draws), and a
// simulation of a deck with no words keeps nothing.
TEST(Planner, TheSameSituationMakesTheSamePlan) {
    planner::Situation s;
    s.now = kStart;
    for (int i = 0; i < 50; ++i)
        s.words.push_back({});
    const planner::Choice a = planner::choosePlan(s), b = planner::choosePlan(s);
    EXPECT_EQ(a.plan, b.plan);
    EXPECT_EQ(a.score.total(), b.score.total());
    EXPECT_EQ(planner::simulate(planner::Situation(), a.plan).total(), 0);
    // Cancelled at once: a fixed member, never a half-searched one.
    const planner::Choice cut = planner::choosePlan(s, [] { return true; });
    EXPECT_EQ(cut.members, 3);
}

TEST(Planner, CardsADayAndThePlanInWords) {
    EXPECT_DOUBLE_EQ(planner::cardsPerDay(0, 5, 3), 160);      // none yet: 8 hours of the interval
    EXPECT_DOUBLE_EQ(planner::cardsPerDay(700, 14, 3), 50);    // two weeks
    EXPECT_DOUBLE_EQ(planner::cardsPerDay(100, 0.5, 3), 100);  // the first day counts whole
    EXPECT_DOUBLE_EQ(planner::cardsPerDay(20000, 14, 1), 960); // 16 hours at most
    // From the history: the whole days before today from the first with a grading (30 a day on
    // three days, whatever today brought so far); while there are none before, 8 hours of the
    // interval unless today brought more.
    planner::Situation s;
    s.now = kStart + 20 * kDay; // 9:00
    s.minutesApart = 3;
    std::vector<fsrs::WordReviews> words(1);
    for (int day = 3; day >= 1; --day)
        for (int card = 0; card < 30; ++card)
            words[0].push_back({day == 3 && card == 0 ? 0 : 1, card % 3 ? 3 : 1,
                                kStart + (20 - day) * kDay + card * kMinute});
    words.push_back({{0, 3, s.now - 5 * kMinute}});
    planner::learnFrom(s, words);
    EXPECT_DOUBLE_EQ(s.cardsPerDay, 30);
    EXPECT_DOUBLE_EQ(s.firstRecall, 0.5); // the first word's first card missed, the second's not
    planner::Situation first;
    first.now = s.now;
    first.minutesApart = 3;
    planner::learnFrom(first, {{{0, 3, s.now - 5 * kMinute}, {0, 1, s.now - kMinute}}});
    EXPECT_DOUBLE_EQ(first.cardsPerDay, 160);
    first.minutesApart = 60;
    fsrs::WordReviews many;
    for (int card = 0; card < 20; ++card)
        many.push_back({0, 3, s.now - 60 * kMinute + card * kMinute});
    planner::learnFrom(first, {many});
    EXPECT_DOUBLE_EQ(first.cardsPerDay, 16); // 20 today, but no more than 16 hours allow
    EXPECT_EQ(planner::describe({0.75, true, true, 40, Plan::Order::LowestRecall, false}),
              QStringLiteral("Новые слова: до 40 в день; повтор, когда память ниже 75%; "
                             "ошибки — повтор через 10 минут"));
    EXPECT_EQ(planner::describe(Plan::deckOrder(20)),
              QStringLiteral("Новые слова: до 20 в день; повтор по кругу, давно не виденные "
                             "первыми; ошибки — без повтора в тот же день (у каждого десятого "
                             "слова — наоборот и повтор, когда память ниже 90%, для проверки)"));
    EXPECT_EQ(planner::describe(Plan::depthFirst(20)),
              QStringLiteral("Новые слова: до 20 в день; повтор, когда память ниже 90%; ошибки — "
                             "повтор через 10 минут (у каждого десятого слова — наоборот, для "
                             "проверки)"));
    EXPECT_EQ(planner::describe({0.9, true, false, 10, Plan::Order::LeastRecent, false}),
              QStringLiteral("Новые слова: до 10 в день; повтор, когда память ниже 90%, давно не "
                             "виденные первыми; ошибки в новых словах — повтор через 10 минут"));
    EXPECT_EQ(planner::describe({0, false, false, 10, Plan::Order::Scattered, false}),
              QStringLiteral("Новые слова: до 10 в день; повтор вразброс; ошибки — без повтора в "
                             "тот же день"));
    EXPECT_EQ(planner::describe({0.8, false, true, 10, Plan::Order::Scattered, false}),
              QStringLiteral("Новые слова: до 10 в день; повтор, когда память ниже 80%, вразброс; "
                             "забытые слова — повтор через 10 минут"));
}

// What the learner keeps against the model on later days: words never remembered that are always
// forgotten fall far below it; with no reviews of the others their share stays as predicted; a
// handful of reviews moves a share little.
TEST(Planner, WhatTheLearnerKeepsAgainstTheModel) {
    std::vector<fsrs::WordReviews> forgetting(50, {{0, 1, 0}, {2, 1, 1}, {3, 1, 2}});
    const planner::Kept kept = planner::keptAgainstModel(fsrs::defaultWeights(), forgetting);
    EXPECT_EQ(kept.neverRecalledChecks, 100);
    EXPECT_EQ(kept.recalledChecks, 0);
    EXPECT_LT(kept.neverRecalled, 0.2);
    EXPECT_DOUBLE_EQ(kept.recalled, 1);
    const planner::Kept few =
        planner::keptAgainstModel(fsrs::defaultWeights(), {{{0, 1, 0}, {2, 1, 1}}});
    EXPECT_GT(few.neverRecalled, 0.8);
    // Remembered words kept as the model says: near 1.
    std::vector<fsrs::WordReviews> keeping;
    const fsrs::Model model;
    for (int k = 0; k < 400; ++k) {
        fsrs::WordReviews w = {{0, 3, 0}};
        const double p = model.retrievability(3, model.next({}, 0, fsrs::Good).stability);
        w.push_back({3, (k % 100) < p * 100 ? 3 : 1, 1});
        keeping.push_back(w);
    }
    EXPECT_NEAR(planner::keptAgainstModel(fsrs::defaultWeights(), keeping).recalled, 1, 0.05);
}

// The few words that explore relearn against the plan while either share of what the learner
// keeps rests on fewer than 100 checks, and only while enough of the cards are words met on an
// earlier day for the checks to come.
TEST(Planner, TheFewWordsExploreOnlyWhileTheirChecksCanCome) {
    planner::Situation s;
    s.now = kStart + 20 * kDay;
    // One word met two days ago and again today; one met and relearned today: one card in four
    // is a word met on an earlier day.
    planner::learnFrom(s, {{{0, 1, s.now - 2 * kDay}, {2, 3, s.now - kMinute}},
                           {{0, 1, s.now - 60 * kMinute}, {0, 3, s.now - 50 * kMinute}}});
    EXPECT_DOUBLE_EQ(s.laterDayShare, 0.25);
    for (int i = 0; i < 30; ++i)
        s.words.push_back({});
    const struct {
        int neverRecalledChecks, recalledChecks;
        double laterDayShare;
        bool explores;
    } cases[] = {{0, 0, 0.5, true},      {150, 20, 0.5, true}, {20, 150, 0.1, true},
                 {150, 150, 0.5, false}, {0, 0, 0.05, false},  {0, 0, 0, false}};
    for (const auto& c : cases) {
        s.kept.neverRecalledChecks = c.neverRecalledChecks;
        s.kept.recalledChecks = c.recalledChecks;
        s.laterDayShare = c.laterDayShare;
        EXPECT_EQ(planner::choosePlan(s).plan.explores, c.explores)
            << c.neverRecalledChecks << " " << c.recalledChecks << " " << c.laterDayShare;
    }
}
