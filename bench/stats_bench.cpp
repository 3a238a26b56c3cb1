// The window "Статистика" and the word list, timed on the offscreen platform:
// - the window with a history of 1,000,000 reviews over 10,000 words: shown (goal: at most
//   300 ms) and its figures read on the worker (the plots fill in after), for 30 days and for
//   everything;
// - the options' word list of 20,000 words with its memory columns (from a history of every
//   word), against the list as it was filled before them (three columns, no sort, no history),
//   in the same run (goal: at most 1.2x).
#include "bench/benchhistory.h"
#include "dialogs/uedit.h"
#include "dialogs/usetup.h"
#include "dialogs/ustats.h"
#include "model/deck/trainermodel.h"
#include "model/study.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

namespace {

constexpr qint64 kMinute = 60 * 1000;
constexpr qint64 kDay = 24 * 60 * kMinute;

using benchhistory::kanaOf;
using benchhistory::kanjiOf;

const qint64 kNow = QDateTime::currentMSecsSinceEpoch();

// reviews reviews of words words over the last year, then opened once so the memory table is
// current.
QString history(QTemporaryDir& dir, int words, int reviews) {
    const QString path = dir.filePath(QStringLiteral("history.db"));
    if (!benchhistory::write(path, words, reviews, kNow - 365 * kDay, 365 * kDay / reviews, true,
                             5))
        return {};
    ReviewHistory h;
    h.open(path);
    return path;
}

const QString& millionReviews() {
    static QTemporaryDir dir;
    static const QString path = history(dir, 10000, 1000000);
    return path;
}

StatsSource source() {
    StatsSource s;
    s.historyFile = millionReviews();
    for (int i = 0; i < 10000; ++i)
        s.deckKeys.insert(wordKey(kanjiOf(i), kanaOf(i)));
    return s;
}

// Until the window is on the (offscreen) screen, its first paint done; the figures come later.
void BM_StatsWindowShows(benchmark::State& state) {
    const StatsSource s = source();
    for (auto _ : state) {
        TStatsForm form(s);
        form.show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(form.isVisible());
        state.PauseTiming();
        form.waitForFigures(); // the worker is let finish outside the timing
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StatsWindowShows)->Unit(benchmark::kMillisecond)->UseRealTime();

// From the window's making to its figures shown, for the period of the argument.
void BM_StatsFiguresReady(benchmark::State& state) {
    const StatsSource s = source();
    for (auto _ : state) {
        TStatsForm form(s);
        form.PeriodBox->setCurrentIndex(int(state.range(0)));
        form.show();
        form.waitForFigures();
        benchmark::DoNotOptimize(form.summary().known.size());
    }
    state.SetLabel(state.range(0) == 0 ? "30 days" : "everything");
}
BENCHMARK(BM_StatsFiguresReady)->Arg(0)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The options dialog over a deck of 20,000 words, every one with a history (the study holds
// the memories, as for the main window), and the same deck without one.
struct ListDeck {
    QTemporaryDir dir;
    QString path = history(dir, 20000, 100000);
    Study study, plain;
    ListDeck() {
        for (Study* s : {&study, &plain}) {
            TrainerModel& model = s->model();
            for (int i = 0; i < 20000; ++i) {
                TDictRec w;
                w.Kanji = kanjiOf(i);
                w.Kana = kanaOf(i);
                w.Translation = QStringLiteral("перевод %1").arg(i);
                w.Attempts = i % 7;
                w.Misses = i % 3;
                model.Dict.Words.push_back(w);
            }
            model.WordCount = 20000;
            model.DeckLoaded = true;
            model.rebuildActiveList();
        }
        study.setHistoryFile(path);
        study.openHistory();
        study.waitForPlanning();
    }
};

ListDeck& listDeck() {
    static ListDeck deck;
    return deck;
}

// The options dialog shown (which fills the list), again and again.
void showTheList(benchmark::State& state, Study& study) {
    TSetupForm form(study);
    TEditForm edit;
    form.EditForm = &edit;
    for (auto _ : state) {
        form.show();
        benchmark::DoNotOptimize(form.DicList->model()->rowCount());
        state.PauseTiming();
        form.hide();
        state.ResumeTiming();
    }
}

// The list as the options show it, with the words' memories.
void BM_WordListOf20000(benchmark::State& state) {
    showTheList(state, listDeck().study);
}
BENCHMARK(BM_WordListOf20000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same without a history: what the columns cost apart from the memories.
void BM_WordListOf20000WithoutHistory(benchmark::State& state) {
    showTheList(state, listDeck().plain);
}
BENCHMARK(BM_WordListOf20000WithoutHistory)->Unit(benchmark::kMillisecond)->UseRealTime();

// The list as it was filled before the memory columns: three columns, in deck order.
void BM_WordListOf20000Before(benchmark::State& state) {
    ListDeck& deck = listDeck();
    QTreeWidget list;
    list.setRootIsDecorated(false);
    list.setUniformRowHeights(true);
    list.setHeaderLabels(
        {QStringLiteral("Кандзи"), QStringLiteral("Кана"), QStringLiteral("Перевод")});
    list.show();
    for (auto _ : state) {
        list.clear();
        list.setUpdatesEnabled(false);
        QList<QTreeWidgetItem*> rows;
        rows.reserve(deck.study.model().WordCount);
        for (const TDictRec& w : deck.study.model().Dict.Words) {
            auto* item = new QTreeWidgetItem({w.Kanji, w.Kana, w.Translation});
            item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            item->setCheckState(0, w.Active ? Qt::Checked : Qt::Unchecked);
            item->setTextAlignment(1, Qt::AlignCenter);
            item->setTextAlignment(2, Qt::AlignCenter);
            rows << item;
        }
        list.addTopLevelItems(rows);
        list.setCurrentItem(nullptr);
        list.clearSelection();
        list.setUpdatesEnabled(true);
        benchmark::DoNotOptimize(list.topLevelItemCount());
    }
}
BENCHMARK(BM_WordListOf20000Before)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TStatsForm::setChartsFolder(QStringLiteral(SORABI_CHARTS_DIR));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
