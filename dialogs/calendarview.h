#pragma once

#include "model/memory/stats.h"

#include <QRect>
#include <QString>
#include <QWidget>
#include <vector>

// The last year, one square a day shaded by the number of cards; weeks are columns, Monday on
// top, today in the last column; the months named above, the weekdays at the left.
class TCalendarView : public QWidget {
    Q_OBJECT
public:
    explicit TCalendarView(QWidget* parent = nullptr);
    void setDays(std::vector<stats::DayCount> days);
    // The square of a day (an index into the days), in widget coordinates.
    QRect cellRect(int index) const;
    // The labels around the squares: the months above the weeks they begin in, the weekdays
    // at the left of their rows.
    struct Label {
        QString text;
        QRect rect;
    };
    std::vector<Label> labels() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override; // a tooltip per square

private:
    int indexAt(const QPoint& p) const;
    int cellSize() const;
    std::vector<stats::DayCount> m_days;
    int m_most = 0;
};
