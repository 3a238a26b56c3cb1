// The options' word list of 20,000 words, shown as the program shows it: built both from this
// checkout and from an earlier one by measure_list.sh, which compares the two. Every word has a
// review in the history, given to the dialog as the main window gives it.
// Usage: list_peer <runs>; prints the median time of showing the dialog, in ms.
#include "dialogs/uedit.h"
#include "dialogs/usetup.h"
#include "model/deck/trainermodel.h"
#include "model/memory/history.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    constexpr int kWords = 20000;
    QTemporaryDir dir;
    ReviewHistory history;
    history.open(dir.filePath(QStringLiteral("history.db")));
    TrainerModel model;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    QRandomGenerator random(3);
    for (int i = 0; i < kWords; ++i) {
        TDictRec w;
        w.Kanji = QStringLiteral("漢字%1").arg(i);
        w.Kana = QStringLiteral("かな%1").arg(i);
        w.Translation = QStringLiteral("перевод %1").arg(i);
        w.Attempts = 5;
        w.Misses = 1;
        model.Dict.Words.push_back(w);
    }
    // A review of every word, through the program's own writer.
    for (const TDictRec& w : model.Dict.Words) {
        Review r;
        r.kanji = w.Kanji;
        r.kana = w.Kana;
        r.at = now - qint64(random.bounded(30)) * 24 * 3600 * 1000;
        r.remembered = random.bounded(4) > 0;
        history.add(r);
    }
    history.close();
    history.open(dir.filePath(QStringLiteral("history.db")));
    model.WordCount = kWords;
    model.DeckLoaded = true;
    model.rebuildActiveList();
    model.history = &history;
#ifdef SORABI_WINDOW_MEMORIES
    const QHash<QString, WordMemory> memories = history.memories();
    model.memories = &memories;
#endif
    TSetupForm form(model);
    TEditForm edit;
    form.EditForm = &edit;
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer clock;
        clock.start();
        form.show();
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
        form.hide();
    }
    std::sort(times.begin(), times.end());
    std::printf("%.2f\n", times[times.size() / 2]);
    return 0;
}
