#include "platform/frameplacement.h"
#include "platform/screens.h"
#include "tests/support/printers.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QWidget>
#include <gtest/gtest.h>

namespace screens = platform::screens;

namespace {

struct FitCase {
    const char* name;
    QRect frame;
    QList<QRect> areas;
    QPoint expected;
};

// A 1920x1080 screen less a 40-pixel panel at the bottom; the same screen at scale 2 is half of
// it in the toolkit's coordinates.
const QRect kScreen(0, 0, 1920, 1040);
const QRect kScreenAt2(0, 0, 960, 520);
const QRect kRight(1920, 0, 1280, 1024);
// The main window's frame: 381x359 and a frame of 1 pixel and a 20-pixel caption.
const QSize kMain(383, 380);

} // namespace

TEST(Screens, AFrameIsMovedAsLittleAsPossibleOntoTheNearestScreen) {
    const FitCase cases[] = {
        {"on the screen: unchanged", QRect(QPoint(1532, 0), kMain), {kScreen}, {1532, 0}},
        {"the top-left corner exactly", QRect(QPoint(0, 0), kMain), {kScreen}, {0, 0}},
        {"right of the screen", QRect(QPoint(1846, 0), kMain), {kScreen}, {1537, 0}},
        {"right of the screen at scale 2", QRect(QPoint(1846, 0), kMain), {kScreenAt2}, {577, 0}},
        {"below, over the panel", QRect(QPoint(100, 900), kMain), {kScreen}, {100, 660}},
        {"below at scale 2", QRect(QPoint(100, 900), kMain), {kScreenAt2}, {100, 140}},
        {"left of the screen", QRect(QPoint(-300, 50), kMain), {kScreen}, {0, 50}},
        {"left at scale 2", QRect(QPoint(-300, 50), kMain), {kScreenAt2}, {0, 50}},
        {"above the screen", QRect(QPoint(10, -20), kMain), {kScreen}, {10, 0}},
        {"far off after a monitor went", QRect(QPoint(5000, 3000), kMain), {kScreen}, {1537, 660}},
        {"far off at scale 2", QRect(QPoint(5000, 3000), kMain), {kScreenAt2}, {577, 140}},
        {"on the second screen: unchanged",
         QRect(QPoint(2000, 100), kMain),
         {kScreen, kRight},
         {2000, 100}},
        {"across two screens: onto the one that needs the least move",
         QRect(QPoint(1800, 100), kMain),
         {kScreen, kRight},
         {1920, 100}},
        {"across two screens, mostly on the first",
         QRect(QPoint(1600, 100), kMain),
         {kScreen, kRight},
         {1537, 100}},
        {"below the second screen",
         QRect(QPoint(2500, 1000), kMain),
         {kScreen, kRight},
         {2500, 644}},
        {"larger than the screen: its top-left corner",
         QRect(0, 0, 1000, 700),
         {kScreenAt2},
         {0, 0}},
        {"no screens at all: where it is", QRect(QPoint(5000, 3000), kMain), {}, {5000, 3000}},
    };
    for (const FitCase& c : cases)
        EXPECT_EQ(screens::fit(c.frame, c.areas), c.expected) << c.name;
}

class ScreensFixture : public testing::Test {
protected:
    void TearDown() override { screens::setAvailableAreasForTest(std::nullopt); }
};

// A window placed by its frame: a place off the screens is brought onto one, a place on a screen
// is used as it is, and a screen that goes away while the window is on it takes it along to the
// one left.
TEST_F(ScreensFixture, APlacedWindowIsKeptOnAScreenAsTheScreensChange) {
    screens::setAvailableAreasForTest(QList<QRect>{kScreen, kRight});
    QWidget window;
    window.setFixedSize(381, 359);
    platform::FramePlacement placement(window);
    placement.keepOnScreen(true);
    placement.place(QPoint(2500, 100));
    EXPECT_EQ(window.pos(), QPoint(2500, 100));
    placement.place(QPoint(5000, 3000));
    EXPECT_EQ(window.pos(), QPoint(3200 - 381, 1024 - 359));

    placement.place(QPoint(2500, 100));
    screens::setAvailableAreasForTest(QList<QRect>{kScreen});
    QSignalSpy changed(&screens::Watcher::instance(), &screens::Watcher::changed);
    // A burst of changes is told once.
    screens::Watcher::instance().announce();
    screens::Watcher::instance().announce();
    QCoreApplication::sendPostedEvents();
    ASSERT_TRUE(changed.wait(1000));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(window.pos(), QPoint(1920 - 381, 100));

    // Back on a screen, a change of the screens leaves the window alone.
    screens::setAvailableAreasForTest(QList<QRect>{kScreen, kRight});
    screens::Watcher::instance().announce();
    ASSERT_TRUE(changed.wait(1000));
    EXPECT_EQ(window.pos(), QPoint(1920 - 381, 100));
}

// A place given is the caller's to the pixel without keepOnScreen (dialogs), and with it for
// places only (the hint window, laid out left of the main window wherever that is); with the
// latter a change of the screens still brings the window back.
TEST_F(ScreensFixture, PlacesOffTheScreensAreKeptWhenOnlyTheScreensAreFollowed) {
    screens::setAvailableAreasForTest(QList<QRect>{kScreen});
    for (const bool follow : {false, true}) {
        QWidget window;
        window.setFixedSize(100, 100);
        platform::FramePlacement placement(window);
        if (follow)
            placement.keepOnScreen(false);
        placement.place(QPoint(-50, 10));
        EXPECT_EQ(window.pos(), QPoint(-50, 10));
        QSignalSpy changed(&screens::Watcher::instance(), &screens::Watcher::changed);
        screens::Watcher::instance().announce();
        ASSERT_TRUE(changed.wait(1000));
        EXPECT_EQ(window.pos(), follow ? QPoint(0, 10) : QPoint(-50, 10)) << follow;
    }
}
