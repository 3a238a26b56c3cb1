// The plugin of the plots of the window "Статистика", drawn with Qt Charts.
#include "charts/chartsapi.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QStackedBarSeries>
#include <QValueAxis>
#include <algorithm>

namespace {

const QColor kRemembered(0x43, 0xa0, 0x47);
const QColor kMissed(0xe5, 0x39, 0x35);
const QColor kKnown(0x1e, 0x88, 0xe5);
const QColor kExpected(0xfb, 0x8c, 0x00);

QChartView* viewOf(QChart* chart, QWidget* parent) {
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setMargins(QMargins(4, 4, 4, 4));
    chart->setBackgroundRoundness(0);
    auto* view = new QChartView(chart, parent);
    view->setRenderHint(QPainter::Antialiasing);
    return view;
}

// A count axis from 0, whole numbers only.
QValueAxis* countAxis(double most) {
    auto* axis = new QValueAxis;
    axis->setRange(0, std::max(most, 4.0));
    axis->applyNiceNumbers();
    axis->setMin(0);
    axis->setLabelFormat(QStringLiteral("%d"));
    return axis;
}

// Days 0..count-1 from first, labelled with dates at about six even steps.
QCategoryAxis* dayAxis(qint64 first, int count) {
    auto* axis = new QCategoryAxis;
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    axis->setRange(-0.5, count - 0.5);
    const int step = std::max(1, (count + 5) / 6);
    const QString format = count > 400 ? QStringLiteral("MM.yyyy") : QStringLiteral("dd.MM");
    for (int i = 0; i < count; i += step)
        axis->append(stats::dateOf(first + i).toString(format), i);
    axis->setStartValue(-0.5);
    return axis;
}

QBarSet* barSet(const QString& name, const QColor& colour) {
    auto* set = new QBarSet(name);
    set->setColor(colour);
    set->setBorderColor(colour);
    return set;
}

// The series on a chart over the axes, counts from 0 up to most on the left, in a view.
QWidget* chartOf(std::initializer_list<QAbstractSeries*> series, QAbstractAxis* x, double most,
                 QWidget* parent) {
    auto* chart = new QChart;
    auto* y = countAxis(most);
    for (QAbstractSeries* one : series)
        chart->addSeries(one);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    for (QAbstractSeries* one : series) {
        one->attachAxis(x);
        one->attachAxis(y);
    }
    return viewOf(chart, parent);
}

QWidget* perDay(const stats::Summary& s, QWidget* parent) {
    QBarSet* remembered = barSet(QStringLiteral("Вспомнил"), kRemembered);
    QBarSet* missed = barSet(QStringLiteral("Не вспомнил"), kMissed);
    int most = 0;
    for (const stats::DayCount& d : s.days) {
        *remembered << d.remembered;
        *missed << d.missed;
        most = std::max(most, d.total());
    }
    auto* series = new QStackedBarSeries;
    series->append(remembered);
    series->append(missed);
    series->setBarWidth(0.8);
    return chartOf({series},
                   dayAxis(s.days.empty() ? s.today : s.days.front().day, int(s.days.size())), most,
                   parent);
}

QWidget* known(const stats::Summary& s, QWidget* parent) {
    auto* atLeast90 = new QLineSeries;
    atLeast90->setName(QStringLiteral("Слов с памятью от 90%"));
    auto* expected = new QLineSeries;
    expected->setName(QStringLiteral("Ожидаемо вспомните"));
    atLeast90->setPen(QPen(kKnown, 2));
    expected->setPen(QPen(kExpected, 2));
    double most = 0;
    for (size_t i = 0; i < s.known.size(); ++i) {
        atLeast90->append(double(i), s.known[i].atLeast90);
        expected->append(double(i), s.known[i].expected);
        most = std::max({most, double(s.known[i].atLeast90), s.known[i].expected});
    }
    return chartOf({atLeast90, expected},
                   dayAxis(s.known.empty() ? s.today : s.known.front().day, int(s.known.size())),
                   most, parent);
}

QWidget* forecast(const stats::Summary& s, QWidget* parent) {
    QBarSet* falling = barSet(QStringLiteral("Слов станет ниже 90%"), kKnown);
    for (const int n : s.forecast)
        *falling << n;
    auto* series = new QBarSeries;
    series->append(falling);
    series->setBarWidth(0.8);
    return chartOf({series}, dayAxis(s.today, int(s.forecast.size())),
                   *std::max_element(s.forecast.begin(), s.forecast.end()), parent);
}

QWidget* holds(const stats::Summary& s, QWidget* parent) {
    QBarSet* words = barSet(QStringLiteral("Слов словаря"), kRemembered);
    for (const int n : s.holds)
        *words << n;
    auto* series = new QBarSeries;
    series->append(words);
    auto* x = new QBarCategoryAxis;
    x->append({QStringLiteral("новые"), QStringLiteral("до дня"), QStringLiteral("дни"),
               QStringLiteral("недели"), QStringLiteral("месяцы"), QStringLiteral("годы")});
    QWidget* view = chartOf({series}, x, *std::max_element(s.holds.begin(), s.holds.end()), parent);
    static_cast<QChartView*>(view)->chart()->legend()->hide();
    return view;
}

} // namespace

extern "C" Q_DECL_EXPORT QWidget*
sorabi_make_chart(charts::Chart chart, const stats::Summary& summary, QWidget* parent) {
    switch (chart) {
    case charts::Chart::PerDay:
        return perDay(summary, parent);
    case charts::Chart::Known:
        return known(summary, parent);
    case charts::Chart::Forecast:
        return forecast(summary, parent);
    case charts::Chart::Holds:
        return holds(summary, parent);
    }
    return nullptr;
}
