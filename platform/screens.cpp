/*
 * Places window frames on screens and reports when the screens change. fit chooses, among the
 * available areas, the position that needs the shortest move. availableAreas reads those areas
 * from the screens unless a test has set a list through setAvailableAreasForTest. Watcher is a
 * single lazily made object that connects to the application's and each screen's signals, and
 * funnels them all through one zero-interval single-shot timer.
 */
#include "platform/screens.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <algorithm>

namespace platform::screens {

namespace {

// The test list; an empty optional means the real screens are read.
std::optional<QList<QRect>>& standIn() {
    static std::optional<QList<QRect>> areas;
    return areas;
}

// The start of a span of length size moved as little as possible into [low, low + room).
int fitSpan(int start, int size, int low, int room) {
    // For example, size 1200 with room 1000 gives low. Otherwise the start is clamped: start 900,
    // size 300, low 0 and room 1000 allow at most 700, so 700.
    if (size >= room)
        return low;
    return std::clamp(start, low, low + room - size);
}

} // namespace

QPoint fit(const QRect& frame, const QList<QRect>& areas) {
    std::optional<QPoint> best;
    qint64 bestDistance = 0;
    for (const QRect& area : areas) {
        if (area.isEmpty())
            continue;
        // The first area that contains the frame wins at once, with no move.
        if (area.contains(frame))
            return frame.topLeft();
        const QPoint to(fitSpan(frame.left(), frame.width(), area.left(), area.width()),
                        fitSpan(frame.top(), frame.height(), area.top(), area.height()));
        const qint64 dx = to.x() - frame.left();
        const qint64 dy = to.y() - frame.top();
        // The squared distance in 64 bits orders moves like the distance itself; dx=3 and dy=4
        // give 25. The strict < keeps the earlier area on a tie.
        const qint64 distance = dx * dx + dy * dy;
        if (!best || distance < bestDistance) {
            best = to;
            bestDistance = distance;
        }
    }
    return best.value_or(frame.topLeft());
}

QList<QRect> availableAreas() {
    if (standIn())
        return *standIn();
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens())
        areas << screen->availableGeometry();
    return areas;
}

void setAvailableAreasForTest(std::optional<QList<QRect>> areas) {
    standIn() = std::move(areas);
}

Watcher& Watcher::instance() {
    // QPointer turns null once the watcher is deleted (with its parent application), so a later
    // call makes a new one.
    static QPointer<Watcher> watcher;
    if (!watcher)
        watcher = new Watcher;
    return *watcher;
}

Watcher::Watcher() {
    m_burst.setSingleShot(true);
    // Starting a single-shot timer that is already running restarts it instead of queuing a second
    // timeout, so several announce calls before the loop runs give one changed.
    m_burst.setInterval(0);
    connect(&m_burst, &QTimer::timeout, this, &Watcher::changed);
    // Without a QGuiApplication nothing is watched, and changed comes only from announce.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        // Lives as long as the application: the watcher is not deleted before it.
        setParent(app);
        connect(app, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
            // The new screen gets its own connections before the change is told.
            watch(screen);
            announce();
        });
        connect(app, &QGuiApplication::screenRemoved, this, &Watcher::announce);
        connect(app, &QGuiApplication::primaryScreenChanged, this, &Watcher::announce);
        for (QScreen* screen : QGuiApplication::screens())
            watch(screen);
    }
}

void Watcher::watch(QScreen* screen) {
    connect(screen, &QScreen::geometryChanged, this, &Watcher::announce);
    connect(screen, &QScreen::availableGeometryChanged, this, &Watcher::announce);
    connect(screen, &QScreen::logicalDotsPerInchChanged, this, &Watcher::announce);
}

void Watcher::announce() {
    m_burst.start();
}

} // namespace platform::screens
