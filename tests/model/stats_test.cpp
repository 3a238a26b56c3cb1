#include "model/memory/stats.h"
#include "tests/support/tempdir.h"

#include <QDateTime>
#include <cmath>
#include <gtest/gtest.h>

namespace {

constexpr double kDayMs = 24.0 * 3600 * 1000;
const QDate kToday(2026, 12, 1);

// Noon of the day daysAgo days before the fixed today, plus minutes.
qint64 noon(int daysAgo, int minutes = 0) {
    return QDateTime(kToday.addDays(-daysAgo), QTime(12, 0)).toMSecsSinceEpoch() +
           qint64(minutes) * 60 * 1000;
}

const qint64 kNow = noon(0, 180); // 15:00 today

using Reviews = std::vector<std::pair<qint64, bool>>;

// A word's predicted recall at a moment, replayed by hand from the model.
double recallAt(const Reviews& reviews, qint64 at) {
    const fsrs::Model model;
    fsrs::State state;
    qint64 last = 0;
    for (const auto& [when, remembered] : reviews) {
        if (when >= at)
            break;
        const qint64 days = state.isNew() ? 0 : fsrs::dayOf(when) - fsrs::dayOf(last);
        state = model.next(state, days, remembered ? fsrs::Good : fsrs::Again);
        last = when;
    }
    return state.isNew() ? 0 : model.retrievability(double(at - last) / kDayMs, state.stability);
}

// 犬 graded once today; 猫 missed two days ago and remembered yesterday; 鳥 seen once 40 days
// ago and not in the deck; 魚 in the deck, never graded.
struct Crafted {
    Reviews dog{{noon(0, -120), true}};
    Reviews cat{{noon(2), false}, {noon(1), true}};
    Reviews bird{{noon(40), true}};
    stats::Summary summary(stats::Period period) const {
        stats::Collector c(kNow, period,
                           {wordKey(QStringLiteral("犬"), QStringLiteral("いぬ")),
                            wordKey(QStringLiteral("猫"), QStringLiteral("ねこ")),
                            wordKey(QStringLiteral("魚"), QStringLiteral("さかな"))});
        c.addWord(wordKey(QStringLiteral("犬"), QStringLiteral("いぬ")), dog);
        c.addWord(wordKey(QStringLiteral("猫"), QStringLiteral("ねこ")), cat);
        c.addWord(wordKey(QStringLiteral("鳥"), QStringLiteral("とり")), bird);
        c.addAnswerTimeToday(4200);
        return c.finish();
    }
};

} // namespace

TEST(Stats, DaysAreTheModelsAndPeriodsEndToday) {
    const qint64 today = fsrs::dayOf(kNow);
    EXPECT_EQ(stats::dateOf(today), kToday);
    EXPECT_EQ(fsrs::dayOf(stats::endOf(today) - 1), today);
    EXPECT_EQ(fsrs::dayOf(stats::endOf(today)), today + 1);
    EXPECT_EQ(stats::dateOf(stats::periodStart(stats::Period::Month, today, 0)),
              QDate(2026, 11, 2));
    EXPECT_EQ(stats::dateOf(stats::periodStart(stats::Period::Quarter, today, 0)),
              QDate(2026, 9, 2));
    EXPECT_EQ(stats::dateOf(stats::periodStart(stats::Period::Year, today, 0)), QDate(2025, 12, 2));
    EXPECT_EQ(stats::periodStart(stats::Period::Everything, today, today - 400), today - 400);
}

// Every figure of the window against the crafted history: counts per day, today, the streak,
// the known-words curve against a replay by hand, the forecast, the holds, the calendar.
TEST(Stats, EveryFigureOfACraftedHistory) {
    const Crafted h;
    const stats::Summary s = h.summary(stats::Period::Month);
    const qint64 today = fsrs::dayOf(kNow);
    ASSERT_FALSE(s.empty);
    EXPECT_EQ(s.today, today);

    ASSERT_EQ(s.days.size(), 30u);
    EXPECT_EQ(s.days.front().day, today - 29);
    for (const stats::DayCount& d : s.days) {
        const qint64 ago = today - d.day;
        EXPECT_EQ(d.remembered, ago == 0 || ago == 1 ? 1 : 0) << ago;
        EXPECT_EQ(d.missed, ago == 2 ? 1 : 0) << ago;
    }
    EXPECT_EQ(s.todayCards, 1);
    EXPECT_EQ(s.todayRemembered, 1);
    EXPECT_EQ(s.todayAnswerMs, 4200);
    EXPECT_EQ(s.streak, 3);

    ASSERT_EQ(s.known.size(), 30u);
    for (const stats::KnownDay& k : s.known) {
        const qint64 end = k.day == today ? kNow : stats::endOf(k.day);
        double expected = 0;
        int atLeast90 = 0;
        for (const Reviews* word : {&h.dog, &h.cat, &h.bird}) {
            const double r = recallAt(*word, end);
            expected += r;
            atLeast90 += r >= 0.9;
        }
        EXPECT_NEAR(k.expected, expected, 1e-9) << today - k.day;
        EXPECT_EQ(k.atLeast90, atLeast90) << today - k.day;
    }
    EXPECT_EQ(s.known.back().atLeast90, 2); // 犬 three hours ago, 猫 yesterday; not 鳥
    EXPECT_GT(s.known.back().expected, 1.5);

    // 鳥 is long below 90%: today; 猫 (stability 2.02 days from yesterday noon): tomorrow;
    // 犬 (2.31 days from 10:00): the day after.
    std::array<int, 30> forecast{};
    forecast[0] = 1;
    forecast[1] = 1;
    forecast[2] = 1;
    EXPECT_EQ(s.forecast, forecast);

    std::array<int, stats::HoldCount> holds{};
    holds[stats::New] = 1;  // 魚
    holds[stats::Days] = 2; // 犬 and 猫
    EXPECT_EQ(s.holds, holds);

    ASSERT_EQ(s.calendar.size(), size_t(stats::Collector::kCalendarDays));
    EXPECT_EQ(s.calendar.back().day, today);
    int cards = 0;
    for (const stats::DayCount& d : s.calendar)
        cards += d.total();
    EXPECT_EQ(cards, 4);
    EXPECT_EQ(s.calendar[size_t(stats::Collector::kCalendarDays - 1 - 40)].remembered, 1);
}

TEST(Stats, PeriodsAndAnEmptyHistory) {
    const Crafted h;
    const qint64 today = fsrs::dayOf(kNow);
    const stats::Summary all = h.summary(stats::Period::Everything);
    ASSERT_EQ(all.days.size(), 41u);
    EXPECT_EQ(all.days.front().remembered, 1); // 鳥's day
    EXPECT_NEAR(all.known.front().expected, recallAt(h.bird, stats::endOf(today - 40)), 1e-9);
    EXPECT_EQ(h.summary(stats::Period::Year).days.size(), 365u);

    stats::Collector none(kNow, stats::Period::Month, {});
    const stats::Summary empty = none.finish();
    EXPECT_TRUE(empty.empty);
    EXPECT_EQ(empty.streak, 0);
    EXPECT_EQ(empty.days.size(), 30u);
    EXPECT_EQ(empty.forecast, (std::array<int, 30>{}));

    // No training today: the streak runs to yesterday.
    stats::Collector yesterday(kNow, stats::Period::Month, {});
    yesterday.addWord(QStringLiteral("a"), {{noon(3), true}, {noon(2), true}, {noon(1), false}});
    EXPECT_EQ(yesterday.finish().streak, 3);
}

// The history gives the collector every word's reviews in order, and the time spent answering.
TEST(Stats, TheHistoryReadsWordByWord) {
    TempDir dir;
    ReviewHistory h;
    ASSERT_TRUE(h.open(dir.file(QStringLiteral("history.db"))));
    const auto add = [&](const char* kanji, qint64 at, bool remembered, qint64 answerMs) {
        Review r;
        r.kanji = QString::fromUtf8(kanji);
        r.kana = QStringLiteral("か");
        r.at = at;
        r.remembered = remembered;
        r.answerMs = answerMs;
        ASSERT_TRUE(h.add(r));
    };
    add("乙", noon(1), true, 1000);
    add("甲", noon(0), false, 2000);
    add("乙", noon(3), false, 3000);
    add("乙", noon(0, 1), true, 3600 * 1000); // away for an hour: counts five minutes
    std::vector<std::pair<QString, Reviews>> words;
    ASSERT_TRUE(h.forEachWord([&](const QString& kanji, const QString& kana, const Reviews& r) {
        EXPECT_EQ(kana, QStringLiteral("か"));
        words.emplace_back(kanji, r);
    }));
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words[0].first, QStringLiteral("乙"));
    EXPECT_EQ(words[0].second, (Reviews{{noon(3), false}, {noon(1), true}, {noon(0, 1), true}}));
    EXPECT_EQ(words[1].second, (Reviews{{noon(0), false}}));
    const qint64 today = fsrs::dayOf(kNow);
    EXPECT_EQ(h.answerMsBetween(stats::endOf(today - 1), stats::endOf(today)), 2000 + 300000);
}

// The calibration: each review on a later day than the one before in the tenth of the scale its
// predicted recall fell in, with the weights set (the fitted ones) and the fit named.
TEST(Stats, TheCalibrationBinsEachLaterDayReviewByItsPrediction) {
    const Reviews word{{noon(20), false}, {noon(20, 10), true}, {noon(18), true},
                       {noon(10), false}, {noon(9), true},      {noon(2), true}};
    fsrs::Weights w = fsrs::defaultWeights();
    w[20] = 0.5; // a steeper curve than the defaults'
    const fsrs::Model model(w);
    StoredFit fit;
    fit.weights = w;
    fit.targets = 321;
    fit.at = noon(1);
    stats::Collector c(kNow, stats::Period::Month, {});
    c.setModel(model, fit);
    c.addWord(QStringLiteral("w"), word);
    const stats::Summary s = c.finish();
    EXPECT_EQ(s.fitTargets, 321);
    EXPECT_EQ(s.fitAt, noon(1));
    std::array<stats::CalibrationBin, stats::kCalibrationBins> expected{};
    WordMemory m;
    for (size_t i = 0; i < word.size(); ++i) {
        if (i > 0 && fsrs::dayOf(word[i].first) > fsrs::dayOf(word[i - 1].first)) {
            const double p =
                model.retrievability(double(word[i].first - m.lastAt) / kDayMs, m.state.stability);
            stats::CalibrationBin& bin = expected[size_t(std::min(9, int(p * 10)))];
            ++bin.count;
            bin.remembered += word[i].second;
            bin.predicted += p;
        }
        m = ReviewHistory::replay(m, word[i].first, word[i].second, model);
    }
    int count = 0;
    for (int i = 0; i < stats::kCalibrationBins; ++i) {
        EXPECT_EQ(s.calibration[size_t(i)].count, expected[size_t(i)].count) << i;
        EXPECT_EQ(s.calibration[size_t(i)].remembered, expected[size_t(i)].remembered) << i;
        EXPECT_NEAR(s.calibration[size_t(i)].predicted, expected[size_t(i)].predicted, 1e-12);
        count += s.calibration[size_t(i)].count;
    }
    EXPECT_EQ(count, 4); // the same-day review is no test of the prediction
    // Without a fit: the defaults, and no fit named.
    const stats::Summary plain = Crafted().summary(stats::Period::Month);
    EXPECT_EQ(plain.fitTargets, 0);
    EXPECT_EQ(plain.calibration[0].count + plain.calibration[1].count, 0);
}
