// The window "Статистика" on a crafted history with a fixed clock: its figures, the plots drawn
// where the days are (at the device pixel ratio the executable runs at), the empty history, the
// period choice and saving a plot.
#include "charts/chartsapi.h"
#include "dialogs/ustats.h"

#include "tests/support/scriptedanswerer.h"
#include "tests/support/tempdir.h"

#include <QApplication>
#include <QChartView>
#include <QComboBox>
#include <QDateTime>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QStackedWidget>
#include <QTabWidget>
#include <gtest/gtest.h>

#ifdef SORABI_SCALE_FACTOR
// The same tests with the whole executable at a scale factor of 2, set before the test main makes
// the application.
static const bool kScaled = [] {
    qputenv("QT_SCALE_FACTOR", SORABI_SCALE_FACTOR);
    return true;
}();
#define StatsWindow StatsWindowScaled
#endif

namespace {

const QDate kToday(2026, 12, 1);

qint64 at(int daysAgo, int minutes = 0) {
    return QDateTime(kToday.addDays(-daysAgo), QTime(12, 0)).toMSecsSinceEpoch() +
           qint64(minutes) * 60 * 1000;
}

class StatsWindow : public testing::Test {
protected:
    void SetUp() override {
        TStatsForm::setChartsFolder(QStringLiteral(SORABI_CHARTS_DIR));
#ifdef SORABI_SCALE_FACTOR
        ASSERT_TRUE(kScaled);
        ASSERT_EQ(qApp->devicePixelRatio(), 2.0);
#endif
    }

    QString historyFile() const {
        return dir.file(QStringLiteral("history.db"));
    }
    // Reviews of the word kanji/か: count a day, some missed.
    void add(const char* kanji, int daysAgo, int remembered, int missed) {
        ReviewHistory h;
        ASSERT_TRUE(h.open(historyFile()));
        for (int i = 0; i < remembered + missed; ++i) {
            Review r;
            r.kanji = QString::fromUtf8(kanji);
            r.kana = QStringLiteral("か");
            r.at = at(daysAgo, i);
            r.remembered = i < remembered;
            r.answerMs = 2000;
            ASSERT_TRUE(h.add(r));
        }
    }
    std::unique_ptr<TStatsForm> open() {
        StatsSource source;
        source.historyFile = historyFile();
        source.deckKeys = {wordKey(QStringLiteral("甲"), QStringLiteral("か")),
                           wordKey(QStringLiteral("丙"), QStringLiteral("か"))};
        source.now = [] {
            return at(0, 180);
        };
        auto form = std::make_unique<TStatsForm>(std::move(source));
        form->resize(800, 600);
        form->show();
        form->waitForFigures();
        return form;
    }
    // The plot of a tab as it is on screen, at the device pixel ratio.
    static QImage picture(QWidget* plot) {
        return plot->grab().toImage();
    }
    static QRectF plotArea(QWidget* plot) {
        auto* view = qobject_cast<QChartView*>(plot);
        return view ? view->chart()->plotArea() : QRectF();
    }
    // Whether the column of device pixels at logical x holds a pixel near colour between the
    // logical heights top and bottom.
    static bool columnHas(const QImage& image, double x, double top, double bottom, QColor colour) {
        const double ratio = image.devicePixelRatio();
        const int px = int(x * ratio);
        for (int y = int(top * ratio); y < int(bottom * ratio); ++y) {
            const QColor c = image.pixelColor(px, y);
            if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                    std::abs(c.blue() - colour.blue()) <
                40)
                return true;
        }
        return false;
    }
    TempDir dir;
};

const QColor kRemembered(0x43, 0xa0, 0x47);
const QColor kMissed(0xe5, 0x39, 0x35);

} // namespace

TEST_F(StatsWindow, TodayAndThePeriods) {
    add("甲", 0, 3, 1);
    add("甲", 1, 1, 0);
    add("乙", 40, 2, 0);
    auto form = open();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Статистика"));
    EXPECT_EQ(form->TodayLab->text(),
              QStringLiteral("Карточек: 4    Вспомнили: 75%    Время ответов: "
                             "8 с    Дней подряд: 2"));
    ASSERT_EQ(form->summary().days.size(), 30u);
    EXPECT_EQ(form->summary().holds[stats::New], 1); // 丙
    ASSERT_EQ(form->PeriodBox->count(), 4);
    EXPECT_EQ(form->PeriodBox->itemText(3), QStringLiteral("Всё время"));
    form->PeriodBox->setCurrentIndex(3);
    form->waitForFigures();
    EXPECT_EQ(form->summary().days.size(), 41u);
    EXPECT_EQ(form->summary().days.front().remembered, 2);
    const QString tabs[] = {QStringLiteral("Повторения по дням"),
                            QStringLiteral("Сколько слов вы помните"),
                            QStringLiteral("Прогноз"),
                            QStringLiteral("Календарь"),
                            QStringLiteral("Память слов"),
                            QStringLiteral("Модель памяти")};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(form->Tabs->tabText(i), tabs[i]);
        EXPECT_NE(form->plot(i), nullptr) << i;
    }
}

// "Модель памяти": the fit (or the defaults), the plan as the window was given it, and the
// calibration plot.
TEST_F(StatsWindow, TheMemoryModelTabNamesTheFitAndThePlan) {
    // Reviews of one day only check no prediction: no plot, the reason.
    add("甲", 3, 2, 0);
    {
        auto form = open();
        auto* label =
            qobject_cast<QLabel*>(form->Pages[5]->currentWidget()->layout()->itemAt(2)->widget());
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), QStringLiteral("Предсказания проверяются повторениями в другие "
                                                "дни: их пока нет."));
    }
    add("甲", 1, 1, 0);
    {
        auto form = open();
        ASSERT_NE(form->FitLab, nullptr);
        EXPECT_EQ(form->FitLab->text(),
                  QStringLiteral("Пока мало повторений: параметры по умолчанию"));
        EXPECT_EQ(form->PlanLab->text(),
                  QStringLiteral("План повторений появится, когда история будет прочитана."));
        EXPECT_EQ(form->summary().calibration[9].count, 1); // the review two days later
        EXPECT_NE(form->findChild<QChartView*>(QStringLiteral("Plot5")), nullptr);
    }
    {
        ReviewHistory h;
        ASSERT_TRUE(h.open(historyFile()));
        StoredFit fit;
        fit.weights = fsrs::defaultWeights();
        fit.targets = 150;
        fit.logLoss = 0.3;
        fit.at = QDateTime(QDate(2026, 11, 20), QTime(10, 0)).toMSecsSinceEpoch();
        ASSERT_TRUE(h.storeFit(fit));
    }
    StatsSource source;
    source.historyFile = historyFile();
    source.now = [] {
        return at(0, 180);
    };
    source.plan = QStringLiteral("Новые слова: до 40 в день");
    TStatsForm form(std::move(source));
    form.waitForFigures();
    EXPECT_NE(form.findChild<QChartView*>(QStringLiteral("Plot5")), nullptr);
    EXPECT_EQ(form.FitLab->text(),
              QStringLiteral("Параметры подобраны по 150 повторениям (20.11.2026)"));
    EXPECT_EQ(form.PlanLab->text(), QStringLiteral("План повторений: Новые слова: до 40 в день"));
}

// Bars where the days are, nothing where they are not: two days with cards among thirty.
TEST_F(StatsWindow, BarsStandWhereTheDaysAre) {
    add("甲", 26, 5, 2);
    add("乙", 9, 4, 3);
    auto form = open();
    form->Tabs->setCurrentIndex(0);
    QWidget* plot = form->plot(0);
    ASSERT_NE(plot, nullptr);
    const QRectF area = plotArea(plot);
    ASSERT_FALSE(area.isEmpty());
    const QImage image = picture(plot);
    EXPECT_EQ(image.devicePixelRatio(), qApp->devicePixelRatio());
    for (int day = 0; day < 30; ++day) {
        const double x = area.left() + (day + 0.5) * area.width() / 30;
        const bool cards = day == 29 - 26 || day == 29 - 9;
        EXPECT_EQ(columnHas(image, x, area.top(), area.bottom(), kRemembered), cards) << day;
        EXPECT_EQ(columnHas(image, x, area.top(), area.bottom(), kMissed), cards) << day;
    }
    // The calendar: a square of cards for each of the two days, the others empty.
    TCalendarView* calendar = form->Calendar;
    form->Tabs->setCurrentIndex(3);
    const QImage squares = calendar->grab().toImage();
    const int last = stats::Collector::kCalendarDays - 1;
    for (int ago : {0, 8, 9, 10, 26})
        EXPECT_NE(squares.pixelColor(calendar->cellRect(last - ago).center() *
                                     squares.devicePixelRatio()) == QColor(0xeb, 0xed, 0xf0),
                  ago == 9 || ago == 26)
            << ago;
}

// The calendar names the months above the weeks they begin in and the weekdays at the left;
// no name covers a square or another name.
TEST(Calendar, MonthsAndWeekdaysAreNamedAroundTheSquares) {
    const qint64 last = QDate(1970, 1, 1).daysTo(QDate(2026, 12, 13));
    std::vector<stats::DayCount> days;
    for (qint64 d = last - 364; d <= last; ++d)
        days.push_back({d, 1, 0});
    // As wide as it asks, and in a window narrower than that (the squares shrink).
    for (const int width : {0, 600}) {
        SCOPED_TRACE(width);
        TCalendarView calendar;
        calendar.resize(width > 0 ? QSize(width, calendar.sizeHint().height())
                                  : calendar.sizeHint());
        calendar.setDays(days);
        QStringList texts;
        std::vector<QRect> rects;
        for (const TCalendarView::Label& label : calendar.labels()) {
            texts << label.text;
            rects.push_back(label.rect);
        }
        EXPECT_EQ(texts.join(u' '),
                  QString::fromUtf8("янв фев мар апр май июн июл авг сен окт ноя дек Пн Ср Пт"));
        for (size_t a = 0; a < rects.size(); ++a) {
            EXPECT_TRUE(calendar.rect().contains(rects[a])) << texts[qsizetype(a)].toStdString();
            for (size_t b = a + 1; b < rects.size(); ++b)
                EXPECT_FALSE(rects[a].intersects(rects[b])) << a << " " << b;
            for (int i = 0; i < int(days.size()); ++i)
                ASSERT_FALSE(rects[a].intersects(calendar.cellRect(i))) << a << " day " << i;
        }
        // A month's name stands over the week its first day is in.
        const int firstOfMarch = int(QDate(2026, 1, 1).daysTo(QDate(2026, 3, 1)) +
                                     QDate(2025, 12, 14).daysTo(QDate(2026, 1, 1)));
        EXPECT_EQ(rects[2].left(), calendar.cellRect(firstOfMarch).left());
        EXPECT_TRUE(calendar.rect().contains(calendar.cellRect(0)));
        EXPECT_TRUE(calendar.rect().contains(calendar.cellRect(int(days.size()) - 1)));
    }
}

// The plot plugin is taken only when it implements this program's interface: one left by an
// earlier version (another interface id) is refused, named, and never called.
TEST(ChartsPlugin, AStalePluginIsRefused) {
    QString why;
    EXPECT_EQ(charts::loadChartMaker({QStringLiteral(SORABI_STALE_CHARTS_DIR)}, &why), nullptr);
    EXPECT_TRUE(why.contains(QStringLiteral("от другой версии программы"))) << why.toStdString();
    EXPECT_TRUE(why.contains(QStringLiteral("Sorabi.Charts.ChartMaker/1"))) << why.toStdString();
    // Found after a stale one, the program's own is taken.
    const charts::ChartMaker* maker = charts::loadChartMaker(
        {QStringLiteral(SORABI_STALE_CHARTS_DIR), QStringLiteral(SORABI_CHARTS_DIR)}, &why);
    ASSERT_NE(maker, nullptr) << why.toStdString();
    QWidget parent;
    stats::Summary summary;
    summary.forecast.fill(1);
    summary.holds.fill(1);
    EXPECT_NE(maker->make(charts::Chart::Holds, summary, &parent), nullptr);
    EXPECT_EQ(charts::loadChartMaker({QStringLiteral("/nonexistent")}, &why), nullptr);
    EXPECT_EQ(why, QStringLiteral("модуль графиков не найден"));
}

TEST_F(StatsWindow, AnEmptyHistorySaysSo) {
    for (const bool fileThere : {false, true}) {
        if (fileThere) {
            ReviewHistory h;
            ASSERT_TRUE(h.open(historyFile()));
        }
        auto form = open();
        EXPECT_TRUE(form->summary().empty);
        for (int tab = 0; tab < 6; ++tab) {
            auto* page = form->Pages[size_t(tab)];
            auto* label = qobject_cast<QLabel*>(page->currentWidget());
            ASSERT_NE(label, nullptr) << tab;
            EXPECT_EQ(label->text(), QStringLiteral("Пока нет повторений"));
            EXPECT_EQ(form->plot(tab), nullptr);
        }
        EXPECT_EQ(QFileInfo::exists(historyFile()), fileThere); // not made by looking
    }
}

// "Сохранить изображение…": a PNG at the device pixel ratio; a file that cannot be written is
// reported.
TEST_F(StatsWindow, APlotIsSavedAsAPicture) {
    add("甲", 0, 1, 0);
    auto form = open();
    QWidget* plot = form->plot(1);
    ASSERT_NE(plot, nullptr);
    const QString path = dir.file(QStringLiteral("plot.png"));
    {
        ScriptedAnswerer answers;
        answers.expectDialog(QStringLiteral("PlotDialog"), [&](QDialog& d) {
            static_cast<QFileDialog&>(d).selectFile(path);
            return int(QDialog::Accepted);
        });
        form->savePlot(plot);
    }
    const QImage saved(path);
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved.size(), plot->size() * qApp->devicePixelRatio());
    {
        const QString bad = dir.file(QStringLiteral("no/such/folder/plot.png"));
        ScriptedAnswerer answers;
        answers.expectDialog(QStringLiteral("PlotDialog"), [&](QDialog& d) {
            static_cast<QFileDialog&>(d).selectFile(bad);
            return int(QDialog::Accepted);
        });
        answers.expectError(QStringLiteral("Не удалось сохранить изображение %1.").arg(bad));
        form->savePlot(plot);
    }
}
