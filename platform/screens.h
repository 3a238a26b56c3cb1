#pragma once

#include <QList>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QTimer>
#include <optional>

class QScreen;

namespace platform::screens {

// Where a window's frame goes so that it lies wholly in the available area of a screen: where it
// is, when it already does; otherwise moved as little as possible into the area that needs the
// least move. In a direction where the frame is larger than that area, its top or left edge goes
// to the area's. With no areas at all the frame stays where it is.
QPoint fit(const QRect& frame, const QList<QRect>& areas);

// The available areas (the screens less their panels) in the order the toolkit lists the screens.
QList<QRect> availableAreas();
// Tests stand in a list of their own; nullopt gives the real screens back.
void setAvailableAreasForTest(std::optional<QList<QRect>> areas);

// Says when the screens changed: one added or removed, moved, resized or rescaled, or its panels
// changed. A burst of changes (a monitor unplugged changes several screens) is told once, from
// the event loop.
class Watcher : public QObject {
    Q_OBJECT

public:
    static Watcher& instance();
    // Tells the change (tests call it after standing in a new list).
    void announce();

signals:
    void changed();

private:
    Watcher();
    void watch(QScreen* screen);

    QTimer m_burst;
};

} // namespace platform::screens
