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

// Points 0..count-1, each days long, from the day first, labelled with dates at about six even
// steps.
QCategoryAxis* dayAxis(qint64 first, int count, int days = 1) {
    auto* axis = new QCategoryAxis;
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    axis->setRange(-0.5, count - 0.5);
    const int step = std::max(1, (count + 5) / 6);
    const QString format =
        qint64(count) * days > 400 ? QStringLiteral("MM.yyyy") : QStringLiteral("dd.MM");
    for (int i = 0; i < count; i += step)
        axis->append(stats::dateOf(first + qint64(i) * days).toString(format), i);
    axis->setStartValue(-0.5);
    return axis;
}

// How many days a bar stands for, so that a long period's bars stay apart: a day up to three
// months, a week up to two years, four weeks beyond.
int daysPerBar(size_t days) {
    return days <= 92 ? 1 : days <= 731 ? 7 : 28;
}

QBarSet* barSet(const QString& name, const QColor& colour) {
    auto* set = new QBarSet(name);
    set->setColor(colour);
    // No outline: a thin bar's pen would spill over its neighbours.
    set->setPen(Qt::NoPen);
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
    // A bar a day, or a week or four of days for a long period.
    const int days = daysPerBar(s.days.size());
    // Counted back from today, so the last bar is the last whole week; the first may be part of
    // one.
    const qint64 size = qint64(s.days.size());
    const qint64 bars = (size + days - 1) / days;
    int most = 0;
    for (qint64 bar = 0; bar < bars; ++bar) {
        const qint64 end = size - (bars - 1 - bar) * days;
        int yes = 0, no = 0;
        for (qint64 d = std::max<qint64>(0, end - days); d < end; ++d) {
            yes += s.days[size_t(d)].remembered;
            no += s.days[size_t(d)].missed;
        }
        *remembered << yes;
        *missed << no;
        most = std::max(most, yes + no);
    }
    auto* series = new QStackedBarSeries;
    series->append(remembered);
    series->append(missed);
    series->setBarWidth(0.8);
    const qint64 firstDay = (s.days.empty() ? s.today : s.days.front().day) + size - bars * days;
    return chartOf({series}, dayAxis(firstDay, int(bars), days), most, parent);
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

// Predicted recall against the share remembered, a pair of bars for each tenth of the scale with
// reviews in it, the number of reviews under each.
QWidget* calibration(const stats::Summary& s, QWidget* parent) {
    QBarSet* predicted = barSet(QStringLiteral("Предсказано, %"), kExpected);
    QBarSet* remembered = barSet(QStringLiteral("Вспомнили, %"), kRemembered);
    auto* x = new QBarCategoryAxis;
    for (int i = 0; i < stats::kCalibrationBins; ++i) {
        const stats::CalibrationBin& bin = s.calibration[size_t(i)];
        if (bin.count == 0)
            continue;
        *predicted << 100 * bin.predicted / bin.count;
        *remembered << 100.0 * bin.remembered / bin.count;
        x->append(QStringLiteral("%1–%2%<br>(%3)").arg(i * 10).arg(i * 10 + 10).arg(bin.count));
    }
    auto* series = new QBarSeries;
    series->append(predicted);
    series->append(remembered);
    series->setBarWidth(0.8);
    return chartOf({series}, x, 100, parent);
}

} // namespace

// The plugin's one object: the charts of the window "Статистика".
class ChartsPlugin : public QObject, public charts::ChartMaker {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID SORABI_CHARTS_IID)
    Q_INTERFACES(charts::ChartMaker)

public:
    QWidget* make(charts::Chart chart, const stats::Summary& summary,
                  QWidget* parent) const override {
        switch (chart) {
        case charts::Chart::PerDay:
            return perDay(summary, parent);
        case charts::Chart::Known:
            return known(summary, parent);
        case charts::Chart::Forecast:
            return forecast(summary, parent);
        case charts::Chart::Holds:
            return holds(summary, parent);
        case charts::Chart::Calibration:
            return calibration(summary, parent);
        }
        return nullptr;
    }
};

#include "charts.moc"
