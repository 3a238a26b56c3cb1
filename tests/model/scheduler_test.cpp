#include "model/memory/scheduler.h"

#include <QDateTime>
#include <gtest/gtest.h>
#include <set>

namespace {

constexpr qint64 kMinute = 60 * 1000;
constexpr qint64 kDay = 24 * 60 * kMinute;
const qint64 kNow = QDateTime(QDate(2026, 12, 1), QTime(15, 0)).toMSecsSinceEpoch();

WordMemory reviewed(std::initializer_list<std::pair<qint64, bool>> reviews) {
    WordMemory m;
    for (const auto& [at, remembered] : reviews)
        m = ReviewHistory::replay(m, at, remembered);
    return m;
}

// A deck of words with crafted histories, graded as the order brings them.
class Deck {
public:
    std::vector<WordMemory> memory;
    std::vector<bool> known;
    std::vector<scheduler::Word> deckCounts;
    int newPerDay = 2;
    int newToday = 0;
    qint32 last = -1;
    scheduler::Plan plan = scheduler::Plan::depthFirst(scheduler::kDefaultNewPerDay);

    void add(std::optional<WordMemory> m, qint32 attempts = 0, qint32 misses = 0) {
        memory.push_back(m.value_or(WordMemory()));
        known.push_back(m.has_value());
        deckCounts.push_back({nullptr, attempts, misses});
    }
    qint32 next(qint64 now) const {
        scheduler::Inputs in;
        in.now = now;
        in.newPerDay = newPerDay;
        in.newToday = newToday;
        in.last = last;
        in.plan = plan;
        for (size_t i = 0; i < memory.size(); ++i) {
            scheduler::Word w = deckCounts[i];
            w.memory = known[i] ? &memory[i] : nullptr;
            in.words.push_back(w);
        }
        return scheduler::choose(in);
    }
    void grade(qint32 pos, qint64 now, bool remembered) {
        if (!known[size_t(pos)] && deckCounts[size_t(pos)].attempts == 0)
            ++newToday;
        memory[size_t(pos)] = ReviewHistory::replay(
            known[size_t(pos)] ? memory[size_t(pos)] : WordMemory(), now, remembered);
        known[size_t(pos)] = true;
        last = pos;
    }
};

} // namespace

// A word missed 11 minutes ago, one seen once 60 days ago, one reviewed daily for a month, and
// three new ones: the cards come as the rules say.
TEST(Scheduler, ACraftedHistoryComesInTheOrderOfTheRules) {
    Deck deck;
    deck.add(reviewed({{kNow - 3 * kDay, true}, {kNow - 11 * kMinute, false}})); // 0
    deck.add(reviewed({{kNow - 60 * kDay, true}}));                              // 1
    WordMemory daily;
    for (int d = 30; d >= 1; --d)
        daily = ReviewHistory::replay(daily, kNow - d * kDay, true);
    deck.add(daily);        // 2
    deck.add(std::nullopt); // 3, new
    deck.add(std::nullopt); // 4, new
    deck.add(std::nullopt); // 5, new

    qint64 now = kNow;
    std::vector<qint32> order;
    for (int card = 0; card < 6; ++card) {
        const qint32 pos = deck.next(now);
        order.push_back(pos);
        deck.grade(pos, now, true);
        now += 3 * kMinute;
    }
    // Relearning first, then the word nearly forgotten, then new words in deck order up to the
    // day's two, then the seen word nearest to being forgotten (never the one just shown).
    ASSERT_GE(order.size(), 5u);
    EXPECT_EQ(order[0], 0);
    EXPECT_EQ(order[1], 1);
    EXPECT_EQ(order[2], 3);
    EXPECT_EQ(order[3], 4);
    EXPECT_EQ(deck.newToday, 2);
    EXPECT_NE(order[4], 5); // the cap: no third new word today
    for (size_t i = 1; i < order.size(); ++i)
        EXPECT_NE(order[i], order[i - 1]) << i;
    // The next day, once the words that have fallen due are seen, the third new word comes.
    deck.newToday = 0;
    now = kNow + kDay;
    std::vector<qint32> nextDay;
    for (int card = 0; card < 6 && (nextDay.empty() || nextDay.back() != 5); ++card) {
        nextDay.push_back(deck.next(now));
        deck.grade(nextDay.back(), now, true);
        now += 3 * kMinute;
    }
    ASSERT_EQ(nextDay.back(), 5);
    EXPECT_LE(nextDay.size(), 4u);
}

TEST(Scheduler, AMissedWordWaitsTenMinutesThenComesBackUntilRemembered) {
    Deck deck;
    deck.add(reviewed({{kNow - 2 * kDay, true}}));
    deck.add(reviewed({{kNow - kDay, true}}));
    deck.newPerDay = 0;
    deck.grade(0, kNow, false);
    // A card every five minutes: the missed word waits its ten minutes, then comes back until it
    // is remembered once.
    const std::pair<qint64, bool> cards[] = {{5, true},  {10, false}, {15, true},
                                             {20, true}, {25, true},  {30, true}};
    std::vector<qint32> order;
    for (const auto& [minutes, remembered] : cards) {
        const qint32 pos = deck.next(kNow + minutes * kMinute);
        order.push_back(pos);
        deck.grade(pos, kNow + minutes * kMinute, pos == 0 ? remembered : true);
    }
    // 5: the other word; 10: the missed one (missed again); 15: the other; 20: the missed one,
    // remembered; then no more relearning.
    EXPECT_EQ(order, (std::vector<qint32>{1, 0, 1, 0, 1, 0}));
    EXPECT_TRUE(deck.memory[0].lastRemembered);
}

TEST(Scheduler, WordsKnownOnlyFromTheDecksCountsComeFirstByTheirMisses) {
    Deck deck;
    deck.add(reviewed({{kNow - 40 * kDay, true}}));
    deck.add(std::nullopt, 10, 2); // graded before the history, 20% missed
    deck.add(std::nullopt, 4, 3);  // 75% missed
    deck.add(std::nullopt);        // new
    EXPECT_EQ(deck.next(kNow), 2);
    deck.last = 2;
    EXPECT_EQ(deck.next(kNow), 1);
}

TEST(Scheduler, NeverTheSameWordTwiceInARowWhenAnotherCanCome) {
    Deck deck;
    deck.add(reviewed({{kNow - 90 * kDay, true}}));
    deck.last = 0;
    EXPECT_EQ(deck.next(kNow), 0); // alone: it comes again
    deck.add(reviewed({{kNow - kMinute, true}}));
    EXPECT_EQ(deck.next(kNow), 1);
    EXPECT_EQ(scheduler::choose({}), -1);
}

// Each number of the plan moves the choice: relearning of first meetings and of lapses (and its
// reverse for a word that explores), the recall below which a word is due (90% at the latest for
// a word that explores), the order among them.
TEST(Scheduler, EachNumberOfThePlanMovesTheChoice) {
    using Plan = scheduler::Plan;
    // 0: a first meeting missed 11 minutes ago; 1: a lapse (remembered, then missed) 11 minutes
    // ago; 2: seen 5 days ago after a day's stability (recall near 80%); 3: seen 2 days ago after
    // a half day's (lower recall, more recently seen); 4: new.
    WordMemory firstMiss = reviewed({{kNow - 11 * kMinute, false}});
    WordMemory lapse = reviewed({{kNow - 4 * kDay, true}, {kNow - 11 * kMinute, false}});
    WordMemory older = reviewed({{kNow - 5 * kDay, true}});
    WordMemory recent = reviewed({{kNow - 2 * kDay, false}});
    const fsrs::Model& model = fsrs::defaultModel();
    const double olderRecall = model.retrievability(5, older.state.stability);
    const double recentRecall = model.retrievability(2, recent.state.stability);
    ASSERT_LT(recentRecall, olderRecall);
    ASSERT_GT(olderRecall, 0.6);
    ASSERT_LT(olderRecall, scheduler::kExploreDueRecall);
    struct Case {
        const char* what;
        Plan plan;
        qint32 explorer; // the word that explores; -1: none
        qint32 expected;
    } cases[] = {
        {"relearning both", Plan::depthFirst(5), -1, 0},
        {"lapses only", {0.9, false, true, 5}, -1, 1},
        {"first meetings only: the lapse waits", {0.9, true, false, 5}, -1, 0},
        {"no relearning: the furthest gone", {0.99, false, false, 5}, -1, 3},
        {"no relearning, but the word explores", {0.99, false, false, 5}, 0, 0},
        {"the plan no longer explores",
         {0.99, false, false, 5, Plan::Order::LowestRecall, false},
         0,
         3},
        {"relearning, and the word explores", {0.99, true, false, 5}, 0, 3},
        {"the seen longest ago first", {0.99, false, false, 5, Plan::Order::LeastRecent}, -1, 2},
        {"nothing due: a new word", {recentRecall / 2, false, false, 5}, -1, 4},
        {"due below the recent word's recall",
         {(recentRecall + olderRecall) / 2, false, false, 5},
         -1,
         3},
        {"deck order: new first", Plan::deckOrder(5), -1, 4},
        {"deck order, none new left: least recent", Plan::deckOrder(0), -1, 2},
        {"deck order, but the word below 90% explores", Plan::deckOrder(5), 2, 2},
        {"deck order, the word explores, the plan no longer",
         {0, false, false, 5, Plan::Order::LeastRecent, false},
         2,
         4},
    };
    for (const Case& c : cases) {
        scheduler::Inputs in;
        in.now = kNow;
        in.plan = c.plan;
        in.newPerDay = 5;
        const WordMemory* memories[] = {&firstMiss, &lapse, &older, &recent, nullptr};
        for (const WordMemory* m : memories)
            in.words.push_back({m, 0, 0, false});
        if (c.explorer >= 0)
            in.words[size_t(c.explorer)].explores = true;
        EXPECT_EQ(scheduler::choose(in), c.expected) << c.what;
    }
}

// The scattered order: the same inputs give the same word; a card a minute over three hours and
// more brings every seen word, none twice in a row, in an order that is neither deck order nor the furthest
// gone first.
TEST(Scheduler, TheScatteredOrderIsMixedAnewEachCardAndReachesEveryWord) {
    using Plan = scheduler::Plan;
    std::vector<WordMemory> seen;
    for (int i = 0; i < 20; ++i)
        seen.push_back(reviewed({{kNow - (i + 1) * kDay, true}}));
    scheduler::Inputs in;
    in.plan = {0, false, false, 0, Plan::Order::Scattered, false};
    in.newPerDay = 0;
    for (const WordMemory& m : seen)
        in.words.push_back({&m, 0, 0, false});
    std::vector<qint32> order;
    std::set<qint32> reached;
    for (int card = 0; card < 200; ++card) {
        in.now = kNow + card * kMinute;
        const qint32 pos = scheduler::choose(in);
        ASSERT_EQ(scheduler::choose(in), pos) << "a pure function of its inputs";
        if (!order.empty()) {
            EXPECT_NE(pos, order.back()) << card;
        }
        order.push_back(pos);
        reached.insert(pos);
        in.last = pos;
    }
    EXPECT_EQ(reached.size(), seen.size());
    in.now = kNow;
    in.last = -1;
    in.plan.order = Plan::Order::LeastRecent;
    const qint32 leastRecent = scheduler::choose(in);
    in.plan.order = Plan::Order::LowestRecall;
    const qint32 lowest = scheduler::choose(in);
    EXPECT_EQ(leastRecent, 19);
    EXPECT_EQ(lowest, 19);
    const std::vector<qint32> firstFew(order.begin(), order.begin() + 3);
    EXPECT_NE(firstFew, (std::vector<qint32>{19, 18, 17}));
}

// About one word in ten explores, always the same ones.
TEST(Scheduler, AboutOneWordInTenExploresRelearning) {
    int explores = 0;
    for (int i = 0; i < 2000; ++i)
        explores += scheduler::exploresRelearning(QStringLiteral("字%1\x1fじ%1").arg(i)) ? 1 : 0;
    EXPECT_GT(explores, 150);
    EXPECT_LT(explores, 250);
    EXPECT_EQ(scheduler::exploresRelearning(QStringLiteral("猫\x1fねこ")),
              scheduler::exploresRelearning(QStringLiteral("猫\x1fねこ")));
}

// In breadth: relearning first, then the words known only from the deck's counts, new words in
// deck order within the day's allowance, then the word seen least recently, however well known.
TEST(Scheduler, InBreadthTheWordSeenLeastRecentlyComesAfterTheNewOnes) {
    Deck deck;
    deck.plan = scheduler::Plan::deckOrderRelearning(scheduler::kDefaultNewPerDay);
    deck.add(reviewed({{kNow - 3 * kDay, true}, {kNow - 11 * kMinute, false}})); // 0
    deck.add(reviewed({{kNow - 60 * kDay, true}}));                              // 1
    WordMemory daily;
    for (int d = 30; d >= 1; --d)
        daily = ReviewHistory::replay(daily, kNow - d * kDay, true);
    deck.add(daily);               // 2
    deck.add(std::nullopt, 10, 2); // 3, graded before the history
    deck.add(std::nullopt, 4, 3);  // 4, likewise, missed more
    deck.add(std::nullopt);        // 5, new
    deck.add(std::nullopt);        // 6, new
    deck.add(std::nullopt);        // 7, new: past the day's two
    std::vector<qint32> order;
    qint64 now = kNow;
    for (int card = 0; card < 9; ++card) {
        order.push_back(deck.next(now));
        deck.grade(order.back(), now, true);
        now += 3 * kMinute;
    }
    EXPECT_EQ(order, (std::vector<qint32>{0, 4, 3, 5, 6, 1, 2, 0, 4}));
}
