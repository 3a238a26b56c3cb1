// The order by memory, timed: choosing the next card among 10,000 words (goal: at most 1 ms), and
// a history of 1,000,000 reviews made ready for a 10,000-word deck: opened and every word's
// memory read (goal: at most 100 ms; the program does it after its first paint); a grading's row
// and memory in one transaction against the former add-then-read-back; the weights fitted to
// 100,000 reviews (goal: 1 s) and the plan chosen (goal: 300 ms).
#include "bench/benchhistory.h"
#include "model/memory/fsrsfit.h"
#include "model/memory/history.h"
#include "model/memory/planner.h"
#include "model/memory/scheduler.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <optional>

namespace {

constexpr qint64 kMinute = 60 * 1000;
constexpr qint64 kDay = 24 * 60 * kMinute;
constexpr int kWords = 10000;

using benchhistory::kanaOf;
using benchhistory::kanjiOf;

// A deck of 10,000 words, 6,000 of them with a history of a few months, as the window has it.
struct Deck {
    QHash<QString, WordMemory> memories;
    std::vector<std::pair<QString, QString>> words;
    qint64 now = QDateTime(QDate(2026, 12, 1), QTime(15, 0)).toMSecsSinceEpoch();
    Deck() {
        QRandomGenerator random(7);
        for (int i = 0; i < kWords; ++i) {
            words.emplace_back(kanjiOf(i), kanaOf(i));
            if (i >= 6000)
                continue;
            WordMemory m;
            qint64 at = now - 120 * kDay + qint64(random.bounded(60)) * kDay;
            for (int r = 0; r < 8 && at < now; ++r) {
                m = ReviewHistory::replay(m, at, random.bounded(10) < 8);
                at += qint64(std::max(1.0, m.state.stability)) * kDay;
            }
            memories.insert(wordKey(kanjiOf(i), kanaOf(i)), m);
        }
    }
};

// The words' memories looked up position by position: the window does it when the deck, its
// active words or the memories' keys change, not for every card.
std::vector<const WordMemory*> lookUp(const Deck& deck) {
    std::vector<const WordMemory*> found(deck.words.size(), nullptr);
    for (size_t i = 0; i < deck.words.size(); ++i) {
        const auto it = deck.memories.constFind(wordKey(deck.words[i].first, deck.words[i].second));
        if (it != deck.memories.cend())
            found[i] = &*it;
    }
    return found;
}

void BM_LookUpTheMemoriesOf10000(benchmark::State& state) {
    static const Deck deck;
    for (auto _ : state)
        benchmark::DoNotOptimize(lookUp(deck).size());
}
BENCHMARK(BM_LookUpTheMemoriesOf10000)->Unit(benchmark::kMillisecond);

void BM_ChooseNextAmong10000(benchmark::State& state) {
    static const Deck deck;
    static const std::vector<const WordMemory*> memory = lookUp(deck);
    qint32 last = -1;
    for (auto _ : state) {
        // As the window does it for every card: the inputs from the deck and the looked-up
        // memories, today's new words counted from the history.
        scheduler::Inputs in;
        in.now = deck.now;
        in.newToday = scheduler::newWordsOn(deck.memories, deck.now);
        in.last = last;
        in.words.reserve(memory.size());
        for (const WordMemory* m : memory)
            in.words.push_back({m, 0, 0});
        last = scheduler::choose(in);
        benchmark::DoNotOptimize(last);
    }
}
BENCHMARK(BM_ChooseNextAmong10000)->Unit(benchmark::kMillisecond);

// The plan chosen (goal: at most 300 ms on its worker): for the 10,000-word deck at a card every
// 3 minutes for 8 hours, and for a deck of 80 words at the highest rate the settings allow (a
// card a minute for 16 hours), where the simulation has the most cards per word.
void BM_PlanFor(benchmark::State& state) {
    static const Deck deck;
    const int words = int(state.range(0));
    planner::Situation s;
    s.now = deck.now;
    s.minutesApart = int(state.range(1));
    s.cardsPerDay = planner::cardsPerDay(state.range(1) == 1 ? 100000 : 0, 14, s.minutesApart);
    // The words with a history first: the small deck is all known words.
    for (int i = 0; i < words; ++i) {
        const auto it = deck.memories.constFind(
            wordKey(deck.words[size_t(i)].first, deck.words[size_t(i)].second));
        s.words.push_back(
            {it != deck.memories.cend() ? std::optional<WordMemory>(*it) : std::nullopt});
    }
    int members = 0;
    for (auto _ : state)
        members = planner::choosePlan(s).members;
    state.SetLabel(QStringLiteral("%1 words, %2 cards a day, %3 plans simulated")
                       .arg(words)
                       .arg(s.cardsPerDay)
                       .arg(members)
                       .toStdString());
}
BENCHMARK(BM_PlanFor)->Args({kWords, 3})->Args({80, 1})->Unit(benchmark::kMillisecond);

// 1,000,000 reviews of the deck's 10,000 words, written as another tool would (one transaction),
// then opened once by the program so its memory table is current.
QString millionReviews(QTemporaryDir& dir) {
    const QString path = dir.filePath(QStringLiteral("history.db"));
    const qint64 start = QDateTime(QDate(2024, 1, 1), QTime(12, 0)).toMSecsSinceEpoch();
    if (!benchhistory::write(path, kWords, 1000000, start, kMinute, false, 11))
        return {};
    // The first opening after another tool's rows rebuilds every word's memory.
    QDateTime clock = QDateTime::currentDateTime();
    ReviewHistory h;
    h.open(path);
    std::fprintf(stderr, "1,000,000 reviews written by another tool: rebuilt in %lld ms\n",
                 clock.msecsTo(QDateTime::currentDateTime()));
    return path;
}

void BM_MillionReviewsReadyForTheDeck(benchmark::State& state) {
    static QTemporaryDir dir;
    static const QString path = millionReviews(dir);
    for (auto _ : state) {
        ReviewHistory h;
        if (!h.open(path)) {
            state.SkipWithError("the history did not open");
            return;
        }
        const QHash<QString, WordMemory> memories = h.memories();
        benchmark::DoNotOptimize(memories.size());
    }
}
BENCHMARK(BM_MillionReviewsReadyForTheDeck)->Unit(benchmark::kMillisecond);

// A grading's row and the word's memory after it, in a history of 1,000,000 reviews: as the study
// does it now (one transaction gives the memory back), and as the window did it before (the row
// added, then the memory read back by a second query).
template <bool readBack> void gradeIntoTheHistory(benchmark::State& state) {
    static QTemporaryDir dir;
    static const QString path = millionReviews(dir);
    ReviewHistory h;
    if (!h.open(path)) {
        state.SkipWithError("the history did not open");
        return;
    }
    qint64 at = QDateTime(QDate(2027, 1, 1), QTime(12, 0)).toMSecsSinceEpoch();
    int word = 0;
    for (auto _ : state) {
        Review r;
        r.at = at += kMinute;
        r.kanji = kanjiOf(word);
        r.kana = kanaOf(word);
        r.remembered = word % 5 != 0;
        word = (word + 7) % kWords;
        WordMemory memory;
        bool ok = false;
        if constexpr (readBack) {
            ok = h.add(r);
            const std::optional<WordMemory> back = h.memoryOf(r.kanji, r.kana);
            ok = ok && back;
            if (back)
                memory = *back;
        } else {
            ok = h.add(r, &memory);
        }
        if (!ok) {
            state.SkipWithError("the review was not written");
            return;
        }
        benchmark::DoNotOptimize(memory.reviews);
    }
}
void BM_GradeInOneTransaction(benchmark::State& state) {
    gradeIntoTheHistory<false>(state);
}
void BM_GradeThenReadTheMemoryBack(benchmark::State& state) {
    gradeIntoTheHistory<true>(state);
}
BENCHMARK(BM_GradeInOneTransaction)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(BM_GradeThenReadTheMemoryBack)->Unit(benchmark::kMicrosecond)->Repetitions(5);

// The weights fitted to 100,000 reviews (goal: at most 1 s): 12,500 words of a learner with
// weights of their own, each seen once and reviewed eight times near 90% recall.
void BM_FitTo100000Reviews(benchmark::State& state) {
    static const std::vector<fsrs::WordReviews> words = [] {
        fsrs::Weights truth = fsrs::defaultWeights();
        truth[2] = 5.0;
        truth[20] = 0.5;
        const fsrs::Model model(truth);
        QRandomGenerator random(17);
        std::vector<fsrs::WordReviews> out;
        for (int k = 0; k < 12500; ++k) {
            fsrs::WordReviews word;
            long long day = k / 50;
            word.push_back({0, 3, day});
            fsrs::State s = model.next({}, 0, fsrs::Good);
            for (int r = 0; r < 8; ++r) {
                const long long interval =
                    std::max(1LL, qRound64(s.stability * (0.5 + random.generateDouble())));
                day += interval;
                const int grade =
                    random.generateDouble() < model.retrievability(double(interval), s.stability)
                        ? 3
                        : 1;
                word.push_back({interval, grade, day});
                s = model.next(s, interval, fsrs::Grade(grade));
            }
            out.push_back(word);
        }
        return out;
    }();
    for (auto _ : state) {
        const fsrs::Fit fit = fsrs::fitWeights(words);
        if (!fit.fitted || fit.targets != 100000) {
            state.SkipWithError("no fit of 100,000 reviews");
            return;
        }
        benchmark::DoNotOptimize(fit.logLoss);
    }
}
BENCHMARK(BM_FitTo100000Reviews)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
