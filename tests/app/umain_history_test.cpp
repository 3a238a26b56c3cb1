// The review history as the main window keeps it: a row per grading, a history that cannot be
// used told once while training goes on, a damaged one moved aside, a renamed word's rows.
#include "app/umain.h"
#include "dialogs/uedit.h"
#include "dialogs/usetup.h"
#include "dialogs/ustats.h"
#include "model/deck/deckcodec.h"
#include "model/memory/history.h"
#include "tests/app/mainwindowfixture.h"
#include "tests/support/deckbytes.h"
#include "tests/support/printers.h"
#include "tests/support/scriptedanswerer.h"
#include "widgets/progressbar.h"
#include "widgets/spinedit.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

class HistoryWindowFixture : public MainWindowFixture {
protected:
    // Manual mode: every grading brings the next card at once.
    std::unique_ptr<TForm2> startManual(const char* more = "") {
        return startOn(fourWords(), (std::string("Style=1\nShowNewCard=0\n") + more).c_str());
    }
    QString historyFile() const { return dir.file(QStringLiteral("history.db")); }
    qint32 deckAttempts() const {
        return deckcodec::parse(dir.read(QStringLiteral("d.sb"))).dict.TotalAttempts;
    }
};

} // namespace

TEST_F(HistoryWindowFixture, EveryGradingAddsARowBesideTheDecksCounts) {
    auto f = startManual("TopWordStyle=1");
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const auto onShow = [&] {
        return f->model().Dict.Words[size_t(f->model().ActiveList[size_t(f->model().CurrentPos)])];
    };
    const TDictRec first = onShow();
    f->RBtnClick();
    const TDictRec second = onShow(); // the next word
    ASSERT_NE(second.Kanji, first.Kanji);
    f->FBtnClick();
    ASSERT_NE(f->history(), nullptr);
    const std::vector<Review> rows = f->history()->reviewsOf(first.Kanji, first.Kana);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(rows[0].remembered);
    EXPECT_GE(rows[0].at, before);
    EXPECT_EQ(rows[0].shown, 1); // kana on top
    ASSERT_TRUE(rows[0].answerMs);
    EXPECT_GE(*rows[0].answerMs, 0);
    EXPECT_LT(*rows[0].answerMs, 60000);
    EXPECT_EQ(rows[0].source, QString());
    const std::vector<Review> missed = f->history()->reviewsOf(second.Kanji, second.Kana);
    ASSERT_EQ(missed.size(), 1u);
    EXPECT_FALSE(missed[0].remembered);
    // The deck keeps its counts exactly as before.
    const qint32 attempts = f->model().Dict.TotalAttempts;
    f->TimerSaveTimer();
    EXPECT_EQ(deckAttempts(), attempts);
    f->endWithoutQuestion();
}

// The answer time runs from the card coming up to the grade, leaving out the time the run was
// paused (the options open over the card).
TEST_F(HistoryWindowFixture, TheAnswerTimeLeavesOutPauses) {
    auto f = startManual("TopWordStyle=1");
    qint64 now = QDateTime::currentMSecsSinceEpoch();
    f->setClock([&] { return now; });
    f->ShowCard(true);
    const TDictRec word =
        f->model().Dict.Words[size_t(f->model().ActiveList[size_t(f->model().CurrentPos)])];
    now += 2000;
    ScriptedAnswerer answers;
    answers.expectDialog(QStringLiteral("SetupForm"), [&](QDialog&) {
        now += 236000; // the options open for four minutes
        return int(QDialog::Rejected);
    });
    f->SetupBtnClick();
    now += 1500;
    f->RBtnClick();
    const std::vector<Review> rows = f->history()->reviewsOf(word.Kanji, word.Kana);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].answerMs, 3500);
    f->endWithoutQuestion();
}

// After the first paint the history is opened on a worker (a history another tool changed is
// replayed there, away from the window); a grading that comes first waits for it and lands in it,
// and the worker's own call later changes nothing.
TEST_F(HistoryWindowFixture, TheHistoryOpensOnAWorkerAndAGradingBeforeItWaitsForIt) {
    {
        ReviewHistory h;
        ASSERT_TRUE(h.open(historyFile()));
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(historyFile()).constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "INSERT INTO reviews(id, at, kanji, kana, remembered) "
                           "VALUES('other', 1700000000000, '鳥', 'とり', 0)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    auto f = startManual();
    f->startOpeningHistory();
    EXPECT_EQ(f->history(), nullptr); // the window takes it from the event loop
    const TDictRec word =
        f->model().Dict.Words[size_t(f->model().ActiveList[size_t(f->model().CurrentPos)])];
    f->RBtnClick();
    ASSERT_NE(f->history(), nullptr);
    const ReviewHistory* opened = f->history();
    EXPECT_EQ(f->history()->reviewsOf(word.Kanji, word.Kana).size(), 1u);
    EXPECT_EQ(f->memories().value(wordKey(s("鳥"), s("とり"))).misses, 1);
    runQueued();
    EXPECT_EQ(f->history(), opened);
    EXPECT_EQ(f->history()->reviewsOf(word.Kanji, word.Kana).size(), 1u);
    f->endWithoutQuestion();
}

// The window may go while its worker is still opening the history.
TEST_F(HistoryWindowFixture, TheWindowMayGoWhileTheHistoryIsOpening) {
    auto f = startManual();
    f->startOpeningHistory();
    f->endWithoutQuestion();
    f.reset();
    runQueued();
    ReviewHistory h;
    EXPECT_TRUE(h.open(historyFile()));
}

// "Статистика" from the tray menu and from a click on either percentage bar: the run is paused
// while the window is open and goes on after it; the window reads the history the trainer keeps.
TEST_F(HistoryWindowFixture, TheStatisticsWindowPausesTheRun) {
    auto f = startManual();
    f->RBtnClick();
    f->ResumeTraining();
    ASSERT_FALSE(f->model().Paused);
    const auto clickOn = [](QWidget* bar) {
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->rect().center());
    };
    const std::function<void()> ways[] = {[&] { f->N13->trigger(); }, [&] { clickOn(f->ProgCurr); },
                                          [&] {
                                              clickOn(f->ProgAll);
                                          }};
    for (const auto& way : ways) {
        ScriptedAnswerer answers;
        bool shown = false;
        answers.expectDialog(QStringLiteral("StatsForm"), [&](QDialog& d) {
            shown = true;
            EXPECT_TRUE(f->model().Paused);
            EXPECT_TRUE(f->windowTitle().endsWith(s("[Пауза]")));
            auto& stats = static_cast<TStatsForm&>(d);
            stats.waitForFigures();
            EXPECT_EQ(stats.summary().todayCards, 1);
            return int(QDialog::Rejected);
        });
        way();
        EXPECT_TRUE(shown);
        EXPECT_FALSE(f->model().Paused);
    }
    f->endWithoutQuestion();
}

// A history that cannot be opened is told once; gradings go on into the deck.
TEST_F(HistoryWindowFixture, AHistoryThatCannotBeOpenedIsToldOnceAndTrainingGoesOn) {
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("history.db")));
    auto f = startManual();
    const qint32 attempts = f->model().Dict.TotalAttempts;
    {
        ScriptedAnswerer answers;
        answers.expectErrorContaining(s("Не удалось открыть историю повторений ") + historyFile());
        f->RBtnClick();
        runQueued();
        for (int n = 0; n < 3; ++n)
            f->RBtnClick();
        runQueued();
    }
    EXPECT_EQ(f->history(), nullptr);
    f->TimerSaveTimer();
    EXPECT_EQ(deckAttempts(), attempts + 4);
    f->endWithoutQuestion();
}

// A damaged history is moved aside, the user is told where, and a new one takes the gradings.
TEST_F(HistoryWindowFixture, ADamagedHistoryIsMovedAsideAndTheUserIsTold) {
    dir.write(QStringLiteral("history.db"), QByteArray(4096, '\x42'));
    auto f = startManual();
    {
        ScriptedAnswerer answers;
        answers.expectNoticeContaining(s("Файл истории повторений ") + historyFile() +
                                       s(" был повреждён и сохранён как ") + historyFile() +
                                       s(".damaged-"));
        f->openHistory();
        runQueued();
    }
    ASSERT_NE(f->history(), nullptr);
    EXPECT_EQ(
        QDir(dir.path()).entryList({QStringLiteral("history.db.damaged-*")}, QDir::Files).size(),
        1);
    f->RBtnClick();
    EXPECT_EQ(f->history()->memories().size(), 1);
    f->endWithoutQuestion();
}

// A word renamed in the word editor takes its reviews along.
TEST_F(HistoryWindowFixture, ARenamedWordTakesItsReviewsAlong) {
    auto f = startManual();
    const TDictRec word = f->model().Dict.Words[0];
    f->model().CurrentPos = 0;
    f->RBtnClick();
    ASSERT_NE(f->history(), nullptr);
    ScriptedAnswerer answers;
    answers.expectDialog(QStringLiteral("SetupForm"), [&](QDialog& d) {
        auto& setup = static_cast<TSetupForm&>(d);
        answers.expectDialog(QStringLiteral("EditForm"), [](QDialog& e) {
            auto& edit = static_cast<TEditForm&>(e);
            edit.JWrdEdit->setText(QStringLiteral("狗"));
            return int(QDialog::Accepted);
        });
        setup.DicList->setCurrentIndex(setup.DicList->model()->index(0, 0));
        setup.EditBtnClick();
        return int(QDialog::Accepted);
    });
    f->SetupBtnClick();
    EXPECT_TRUE(f->history()->reviewsOf(word.Kanji, word.Kana).empty());
    EXPECT_EQ(f->history()->reviewsOf(QStringLiteral("狗"), word.Kana).size(), 1u);
    // The order by memory knows the word by its new name at once.
    EXPECT_FALSE(f->memories().contains(wordKey(word.Kanji, word.Kana)));
    EXPECT_EQ(f->memories().value(wordKey(QStringLiteral("狗"), word.Kana)).reviews, 1);
    f->endWithoutQuestion();
}

// The order by memory in the window: cards by the plan from the history, Prev back through the
// cards of this run, the order and the day's new words chosen in the options and kept.
TEST_F(HistoryWindowFixture, TheOrderByMemoryInTheWindow) {
    // 犬 missed 20 minutes ago, 鳥 seen once 60 days ago; 猫 never graded (new).
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    {
        ReviewHistory h;
        ASSERT_TRUE(h.open(historyFile()));
        Review r;
        r.kanji = s("犬");
        r.kana = s("いぬ");
        r.at = now - 20 * 60 * 1000;
        ASSERT_TRUE(h.add(r));
        r.kanji = s("鳥");
        r.kana = s("とり");
        r.at = now - 60LL * 24 * 3600 * 1000;
        r.remembered = true;
        ASSERT_TRUE(h.add(r));
    }
    auto f = startOn(deckbytes::le(deckbytes::crlf(
                         {"*2", "犬=いぬ=собака=0=0", "猫=ねこ=кошка=0=0", "鳥=とり=птица=0=0"})),
                     "Style=2\nShowNewCard=1");
    // The card of the start is the one the deck was left on; the history opens after it.
    EXPECT_EQ(f->Lab1->text(), s("鳥"));
    EXPECT_EQ(f->history(), nullptr);
    EXPECT_TRUE(f->PrevBtn->isEnabled());
    // The history opens and the plan is made on workers; then the cards come in the plan's
    // order: never a word twice in a row, and each word once (each is remembered) unless the plan
    // scatters its reviews, where a word just remembered may come back before one seen long ago.
    f->study().openHistory();
    f->study().waitForPlanning();
    ASSERT_TRUE(f->study().planChoice());
    QStringList shown;
    for (int card = 0; card < 3; ++card) {
        f->NextBtnClick();
        shown << f->Lab1->text();
        f->RBtnClick();
    }
    const std::string what = (shown.join(u' ') + u' ' + f->study().planText()).toStdString();
    for (qsizetype i = 1; i < shown.size(); ++i)
        EXPECT_NE(shown[i], shown[i - 1]) << what;
    QStringList sorted = shown;
    sorted.sort();
    if (f->study().plan().order != scheduler::Plan::Order::Scattered) {
        EXPECT_EQ(sorted, (QStringList{s("犬"), s("猫"), s("鳥")})) << what;
    }
    f->PrevBtnClick();
    EXPECT_EQ(f->Lab1->text(), shown[1]);
    f->PrevBtnClick();
    EXPECT_EQ(f->Lab1->text(), shown[0]);

    ScriptedAnswerer answers;
    answers.expectDialog(QStringLiteral("SetupForm"), [](QDialog& d) {
        auto& setup = static_cast<TSetupForm&>(d);
        EXPECT_TRUE(setup.IntervalCB->isChecked());
        EXPECT_EQ(setup.NewWordsEdit->value(), scheduler::kDefaultNewPerDay);
        setup.NewWordsEdit->setValue(7);
        setup.BitBtn1Click();
        return int(QDialog::Accepted);
    });
    f->SetupBtnClick();
    EXPECT_EQ(f->model().NewPerDay, 7);
    f->endWithoutQuestion();
    const QByteArray ini = dir.read(QStringLiteral("sorabi.ini"));
    EXPECT_TRUE(ini.contains("Style=2\n"));
    EXPECT_TRUE(ini.contains("NewPerDay=7\n"));
}
