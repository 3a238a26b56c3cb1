#include "app/umain.h"
#include "hint/uhint.h"
#include "platform/messagebox.h"
#include "platform/screens.h"
#include "tests/app/mainwindowfixture.h"
#include "tests/support/deckbytes.h"
#include "tests/support/printers.h"
#include "tests/support/scriptedanswerer.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using deckbytes::crlf;
using deckbytes::le;

namespace {

const QByteArray kDeck = MainWindowFixture::fourWords();

class DesktopFixture : public MainWindowFixture {
protected:
    std::unique_ptr<TForm2> startWith(const char* keys) { return startOn(kDeck, keys); }
    static void key(TForm2& f, int k, bool autoRepeat = false) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, QString(), autoRepeat);
        QApplication::sendEvent(&f, &press);
    }
    static qint32 attempts(const TForm2& f) { return f.model().Dict.TotalAttempts; }
    static qint32 misses(const TForm2& f) { return f.model().Dict.TotalMisses; }
};

} // namespace

// A card comes up over the other windows without taking the keyboard from them.
TEST_F(DesktopFixture, ANewCardLeavesTheKeyboardWhereItIs) {
    auto f = startWith("Style=1");
    EXPECT_TRUE(f->testAttribute(Qt::WA_ShowWithoutActivating));
    QWidget other;
    other.show();
    other.activateWindow();
    QApplication::setActiveWindow(&other);
    ASSERT_EQ(QApplication::activeWindow(), &other);
    f->hide();
    f->NextBtnClick();
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(QApplication::activeWindow(), &other);
    f->TimerGlobalTimer();
    EXPECT_EQ(QApplication::activeWindow(), &other);
}

// No button takes the focus, so no key presses "Настройки" (or any button) by accident: the
// window's own keys are the only ones.
TEST_F(DesktopFixture, NoKeyOpensTheOptions) {
    auto f = startWith("Style=1");
    EXPECT_EQ(f->SetupBtn->focusPolicy(), Qt::NoFocus);
    for (const QToolButton* b :
         {f->StartBtn, f->PauseBtn, f->PrevBtn, f->NextBtn, f->RBtn, f->FBtn})
        EXPECT_EQ(b->focusPolicy(), Qt::NoFocus) << b->objectName().toStdString();
    f->show();
    QApplication::setActiveWindow(f.get());
    ScriptedAnswerer answers; // any dialog fails the test
    for (const int k : {int(Qt::Key_Space), int(Qt::Key_Tab), int(Qt::Key_Space),
                        int(Qt::Key_Return), int(Qt::Key_Escape), int(Qt::Key_S)})
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : f.get(),
                        Qt::Key(k));
    EXPECT_FALSE(f->model().Paused);
}

TEST_F(DesktopFixture, SpaceRevealsTheAnswerOnce) {
    auto f = startWith("Style=1\nShowTranslation=30");
    ASSERT_EQ(f->Lab2->text(), QString());
    key(*f, Qt::Key_Space);
    EXPECT_EQ(f->Lab2->text(), s("ねこ"));
    EXPECT_EQ(f->model().AnswerCountdown, -2);
    // Revealed: the tick has nothing more to reveal.
    f->TimerGlobalTimer();
    EXPECT_EQ(f->model().AnswerCountdown, -2);
}

// Each key does what its button does, and nothing while the button is disabled.
TEST_F(DesktopFixture, KeysFollowTheirButtons) {
    auto f = startWith("Style=1\nShowNewCard=1");
    ASSERT_EQ(f->model().CurrentPos, 1);
    key(*f, Qt::Key_Return);
    EXPECT_EQ(attempts(*f), 5);
    EXPECT_EQ(misses(*f), 1);
    // Graded: both grading buttons are off, so are the keys.
    key(*f, Qt::Key_Return);
    key(*f, Qt::Key_Backspace);
    EXPECT_EQ(attempts(*f), 5);
    key(*f, Qt::Key_Right);
    EXPECT_EQ(f->model().CurrentPos, 2);
    key(*f, Qt::Key_Backspace);
    EXPECT_EQ(attempts(*f), 6);
    EXPECT_EQ(misses(*f), 2);
    key(*f, Qt::Key_Left);
    EXPECT_EQ(f->model().CurrentPos, 1);
    key(*f, Qt::Key_Enter); // the keypad's
    EXPECT_EQ(attempts(*f), 7);
    // Paused: the grading buttons are off.
    key(*f, Qt::Key_Right);
    f->PauseTraining();
    key(*f, Qt::Key_Return);
    EXPECT_EQ(attempts(*f), 7);
    f.reset(); // the deck is free for the next window

    // A held key does not grade card after card.
    auto manual = startWith("Style=1\nShowNewCard=0");
    const qint32 before = attempts(*manual);
    key(*manual, Qt::Key_Return);
    key(*manual, Qt::Key_Return, true);
    key(*manual, Qt::Key_Return, true);
    EXPECT_EQ(attempts(*manual), before + 1);
    // Next and Previous are off without timed cards.
    const qint32 pos = manual->model().CurrentPos;
    key(*manual, Qt::Key_Right);
    key(*manual, Qt::Key_Left);
    EXPECT_EQ(manual->model().CurrentPos, pos);
}

// The hint window stays on top of every window; the main window's dialogs must not end up under
// it, so it keeps out of their way while they are open.
TEST_F(DesktopFixture, TheHintWindowMakesWayForTheDialogs) {
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("pics")));
    auto f = startWith("Style=1\nShowHint=1");
    f->show();
    key(*f, Qt::Key_Space);
    ASSERT_TRUE(f->HintForm->isVisible());
    ScriptedAnswerer answers;
    bool hintShownInside = true;
    answers.expectDialog(QStringLiteral("SetupForm"), [&](QDialog&) {
        hintShownInside = f->HintForm->isVisible();
        return int(QDialog::Rejected);
    });
    f->SetupBtnClick();
    EXPECT_FALSE(hintShownInside);
    EXPECT_TRUE(f->HintForm->isVisible());

    // So it does for a message box, and for a box over a dialog it comes back only when both
    // have gone.
    std::vector<bool> shownDuringBoxes;
    answers.whileShown = [&](const platform::MessageRequest&) {
        shownDuringBoxes.push_back(f->HintForm->isVisible());
    };
    answers.expectError(QStringLiteral("одна"));
    platform::showError(f.get(), QStringLiteral("одна"));
    EXPECT_TRUE(f->HintForm->isVisible());
    answers.expectDialog(QStringLiteral("SetupForm"), [&](QDialog& d) {
        answers.expectError(QStringLiteral("другая"));
        platform::showError(&d, QStringLiteral("другая"));
        hintShownInside = f->HintForm->isVisible();
        return int(QDialog::Rejected);
    });
    f->SetupBtnClick();
    EXPECT_EQ(shownDuringBoxes, (std::vector<bool>{false, false}));
    EXPECT_FALSE(hintShownInside);
    EXPECT_TRUE(f->HintForm->isVisible());
}

// A card that brings the window back from the tray decides the hint window's showing once: the
// last card's hints do not flash up on the way.
TEST_F(DesktopFixture, ACardFromTheTrayDecidesTheHintsOnce) {
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("pics")));
    auto f = startWith("Style=1\nShowHint=1\nTopWordStyle=1\nBottomWordStyle=2");
    f->show();
    key(*f, Qt::Key_Space); // revealed: the hints are on screen
    ASSERT_TRUE(f->HintForm->isVisible());
    f->hide(); // to the tray, the hints with it
    ASSERT_FALSE(f->HintForm->isVisible());
    struct Shows : QObject {
        int count = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            count += e->type() == QEvent::Show;
            return false;
        }
    } shows;
    f->HintForm->installEventFilter(&shows);
    f->NextBtnClick(); // kana on top, answer hidden: no hints for this card
    EXPECT_TRUE(f->isVisible());
    EXPECT_FALSE(f->HintForm->isVisible());
    EXPECT_EQ(shows.count, 0);
    f->HintForm->removeEventFilter(&shows);
}

// A stored place left over from another monitor or scale factor: the window comes up wholly on a
// screen, moved as little as possible; a place on a screen is used as it is; a monitor unplugged
// while the trainer runs takes the window along to the one left. (Here the window has no frame,
// so its frame is its 381 x 359 client area.)
TEST_F(DesktopFixture, TheWindowIsAlwaysOnAScreen) {
    struct Case {
        const char* keys;
        QList<QRect> areas;
        QPoint expected;
    };
    const QRect screen(0, 0, 1920, 1040);
    const QRect screenAt2(0, 0, 960, 520);
    const QRect second(1920, 0, 1280, 1024);
    const Case cases[] = {
        {"PosLeft=1534\nPosTop=0", {screen}, {1534, 0}},
        {"PosLeft=1846\nPosTop=0", {screen}, {1920 - 381, 0}},
        {"PosLeft=1846\nPosTop=0", {screenAt2}, {960 - 381, 0}},
        {"PosLeft=100\nPosTop=900", {screen}, {100, 1040 - 359}},
        {"PosLeft=100\nPosTop=900", {screenAt2}, {100, 520 - 359}},
        {"PosLeft=-200\nPosTop=40", {screen}, {0, 40}},
        {"PosLeft=-200\nPosTop=40", {screenAt2}, {0, 40}},
        {"PosLeft=5000\nPosTop=3000", {screen}, {1920 - 381, 1040 - 359}},
        {"PosLeft=2500\nPosTop=100", {screen, second}, {2500, 100}},
    };
    struct RealScreensAfter {
        ~RealScreensAfter() { platform::screens::setAvailableAreasForTest(std::nullopt); }
    } restore;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        platform::screens::setAvailableAreasForTest(c.areas);
        auto f = startWith((std::string("Style=1\nFormPos=1\n") + c.keys).c_str());
        EXPECT_EQ(f->frameGeometry().topLeft(), c.expected);
        f->show();
        EXPECT_EQ(f->frameGeometry().topLeft(), c.expected);
        f->endWithoutQuestion();
    }

    // The second monitor goes while the window is on it.
    auto f = startWith("Style=1\nFormPos=1\nPosLeft=2500\nPosTop=100");
    f->show();
    platform::screens::setAvailableAreasForTest(QList<QRect>{screen});
    QSignalSpy changed(&platform::screens::Watcher::instance(),
                       &platform::screens::Watcher::changed);
    platform::screens::Watcher::instance().announce();
    ASSERT_TRUE(changed.wait(1000));
    // Shown, the window has the frame the platform gives it.
    const int left = 1920 - f->frameGeometry().width();
    EXPECT_EQ(f->frameGeometry().topLeft(), QPoint(left, 100));
    EXPECT_TRUE(f->isVisible());
    // The place the window has is the one stored at the end.
    f->endWithoutQuestion();
    EXPECT_TRUE(dir.read(QStringLiteral("sorabi.ini"))
                    .contains("PosLeft=" + QByteArray::number(left) + "\n"));
}

// The window and its first card come on screen before the first card's pictures are made (they
// may have to be drawn): the hint window shows that card's pictures right after the window's
// first paint, and shows nothing before.
TEST_F(DesktopFixture, TheFirstCardsPicturesFollowTheWindowsFirstPaint) {
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("pics")));
    struct Recorder : QObject {
        std::vector<std::string> seen;
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Paint && watched->objectName() == u"Form2")
                seen.emplace_back("window painted");
            if (event->type() == QEvent::Show && watched->objectName() == u"HintForm")
                seen.emplace_back("pictures shown");
            return false;
        }
    } recorder;
    qApp->installEventFilter(&recorder);
    auto f = startWith("Style=1");
    const QString kanji = f->Lab1->text();
    ASSERT_FALSE(kanji.isEmpty());
    EXPECT_FALSE(f->HintForm->isVisible());
    EXPECT_TRUE(f->HintForm->Animations().empty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return f->HintForm->isVisible(); }, 5000));
    qApp->removeEventFilter(&recorder);
    ASSERT_FALSE(recorder.seen.empty());
    EXPECT_EQ(recorder.seen.front(), "window painted");
    EXPECT_EQ(f->HintForm->LastKanji(), kanji);
    EXPECT_EQ(f->HintForm->Animations().size(), size_t(kanji.size()));

    f->endWithoutQuestion();
    f.reset();

    // A card that comes before the first paint takes the place of the first one's pictures.
    auto g = startWith("Style=1\nTopWordStyle=1");
    g->model().TopWordStyle = wkKanji;
    g->NextBtnClick();
    QCoreApplication::processEvents();
    EXPECT_EQ(g->HintForm->LastKanji(), g->Lab1->text());
    g->endWithoutQuestion();
}
