/*
 * Draws the last year as a grid of day squares shaded by card counts, with month names above and
 * weekday names at the left. setDays stores the counts and the busiest day's total, then asks for
 * a repaint. cellRect places each day by its distance from the last entry, so the vector is read
 * as consecutive days ending with today. labels, indexAt, paintEvent and the tooltip all call
 * cellRect, which works out the geometry again from the current size each time, so a resize needs
 * no extra bookkeeping.
 */
#include "dialogs/calendarview.h"

#include <QDate>
#include <QEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>
#include <limits>

namespace {

// The largest side of a square in pixels; cellSize shrinks it in a narrow view.
constexpr int kCell = 11;
constexpr int kGap = 2;
// 53 columns hold 371 days, enough for a full year whatever weekday today is.
constexpr int kWeeks = 53;
constexpr int kLabelsLeft = 24; // the weekdays' column
constexpr int kLabelsTop = 16;  // the months' row

} // namespace

TCalendarView::TCalendarView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Calendar"));
}

// m_most, the busiest day's total, is what paintEvent scales the shades against.
void TCalendarView::setDays(std::vector<stats::DayCount> days) {
    m_days = std::move(days);
    m_most = 0;
    for (const stats::DayCount& d : m_days)
        m_most = std::max(m_most, d.total());
    update();
}

// The squares' size: at most kCell, smaller when the view is narrower than a year of them.
int TCalendarView::cellSize() const {
    // Example: a width of 800 gives (800-24-8)/53 = 14, minus the gap 12, clamped to 11; a width
    // of 300 gives 3, raised to 4.
    return std::clamp((width() - kLabelsLeft - 8) / kWeeks - kGap, 4, kCell);
}

QRect TCalendarView::cellRect(int index) const {
    if (m_days.empty() || index < 0 || index >= int(m_days.size()))
        return {};
    const int cell = cellSize();
    const qint64 today = m_days.back().day;
    const int todayRow = stats::dateOf(today).dayOfWeek() - 1; // Monday on top
    // Slots run down each column, Monday first, and today's slot is 52*7 + todayRow. With today a
    // Wednesday (row 2) and 371 days, the last index lands at slot 366 and index 0 at slot -4,
    // which is not drawn.
    const int slot = (kWeeks - 1) * 7 + todayRow - (int(m_days.size()) - 1 - index);
    if (slot < 0)
        return {};
    // Centres the grid within the space to the right of the weekday column, and below the month
    // row.
    const int left = (width() - kLabelsLeft - (kWeeks * (cell + kGap) - kGap)) / 2 + kLabelsLeft;
    const int top = (height() - kLabelsTop - (7 * (cell + kGap) - kGap)) / 2 + kLabelsTop;
    return QRect(left + slot / 7 * (cell + kGap), top + slot % 7 * (cell + kGap), cell, cell);
}

std::vector<TCalendarView::Label> TCalendarView::labels() const {
    std::vector<Label> out;
    if (m_days.empty())
        return out;
    const int cell = cellSize();
    static const char16_t* const months[] = {u"янв", u"фев", u"мар", u"апр", u"май", u"июн",
                                             u"июл", u"авг", u"сен", u"окт", u"ноя", u"дек"};
    const QFontMetrics metrics(font());
    // Starts at the smallest int, so the first month name is always placed.
    int lastRight = std::numeric_limits<int>::min();
    for (int i = 0; i < int(m_days.size()); ++i) {
        const QDate date = stats::dateOf(m_days[size_t(i)].day);
        const QRect square = cellRect(i);
        if (date.day() != 1 || square.isNull())
            continue;
        // Above the week the month begins in, unless the last name is still in the way.
        const QString text = QString::fromUtf16(months[date.month() - 1]);
        // Moving up by the 1st's weekday row reaches the column's Monday square: a 1st that falls
        // on a Thursday moves up three rows, and the name then sits one label row above that.
        const QRect rect(square.left(),
                         square.top() - (date.dayOfWeek() - 1) * (cell + kGap) - kLabelsTop,
                         metrics.horizontalAdvance(text), kLabelsTop - 2);
        // A name that would begin within 4 pixels of the previous name's right edge is dropped.
        if (rect.left() <= lastRight + 4)
            continue;
        lastRight = rect.right();
        out.push_back({text, rect});
    }
    // Monday, Wednesday and Friday name their rows.
    const QRect monday =
        cellRect(int(m_days.size()) - 1)
            .translated(0, -(stats::dateOf(m_days.back().day).dayOfWeek() - 1) * (cell + kGap));
    const std::pair<int, const char16_t*> weekdays[] = {{0, u"Пн"}, {2, u"Ср"}, {4, u"Пт"}};
    const int gridLeft =
        (width() - kLabelsLeft - (kWeeks * (cell + kGap) - kGap)) / 2 + kLabelsLeft;
    // A line of text high, centred on its row (the squares may be smaller than the text).
    const int line = metrics.height();
    for (const auto& [row, name] : weekdays)
        out.push_back(
            {QString::fromUtf16(name),
             QRect(gridLeft - kLabelsLeft, monday.top() + row * (cell + kGap) + cell / 2 - line / 2,
                   kLabelsLeft - 4, line)});
    return out;
}

int TCalendarView::indexAt(const QPoint& p) const {
    for (int i = 0; i < int(m_days.size()); ++i)
        if (cellRect(i).contains(p))
            return i;
    return -1;
}

// Full-size squares plus a margin: 24 + 53*13 + 16 = 729 wide and 16 + 7*13 + 16 = 123 high.
QSize TCalendarView::sizeHint() const {
    return QSize(kLabelsLeft + kWeeks * (kCell + kGap) + 16, kLabelsTop + 7 * (kCell + kGap) + 16);
}

void TCalendarView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QColor none(0xeb, 0xed, 0xf0);
    const QColor shades[] = {QColor(0x9b, 0xe9, 0xa8), QColor(0x40, 0xc4, 0x63),
                             QColor(0x30, 0xa1, 0x4e), QColor(0x21, 0x6e, 0x39)};
    for (int i = 0; i < int(m_days.size()); ++i) {
        const QRect r = cellRect(i);
        if (r.isNull())
            continue;
        const int n = m_days[size_t(i)].total();
        // A day with no cards gets the pale colour; the rest fall into four shades. With m_most
        // 20, a day of 1 card gets shade 0, 6 cards shade 1 and 20 cards shade 3.
        p.fillRect(r, n == 0 ? none : shades[std::min(3, (n - 1) * 4 / std::max(1, m_most))]);
    }
    p.setPen(palette().color(QPalette::WindowText));
    for (const Label& label : labels())
        p.drawText(label.rect, Qt::AlignLeft | Qt::AlignVCenter, label.text);
}

bool TCalendarView::event(QEvent* e) {
    // Every tooltip event is consumed: a square shows its date and count, while a point between
    // squares hides any tooltip. Passing the square's rect hides the tooltip once the pointer
    // leaves it.
    if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        const int i = indexAt(help->pos());
        if (i >= 0) {
            const stats::DayCount& d = m_days[size_t(i)];
            QToolTip::showText(help->globalPos(),
                               QStringLiteral("%1: карточек %2")
                                   .arg(stats::dateOf(d.day).toString(QStringLiteral("dd.MM.yyyy")))
                                   .arg(d.total()),
                               this, cellRect(i));
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    return QWidget::event(e);
}
