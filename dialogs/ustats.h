#pragma once

#include "dialogs/calendarview.h"
#include "model/memory/stats.h"

#include <QDialog>
#include <QFuture>
#include <QSet>
#include <functional>
#include <memory>
#include <vector>

namespace charts {
class ChartMaker;
}
class QComboBox;
class QLabel;
class QStackedWidget;
class QTabWidget;

// Where the statistics come from: the history file, the open deck's words, the clock.
struct StatsSource {
    QString historyFile;
    QSet<QString> deckKeys; // wordKey of the deck's words
    std::function<qint64()> now;
    QString plan; // the order by memory's plan in words; empty while there is none
};

// The window "Статистика": today's figures and five plots over a chosen period. The figures are
// read from the history on a worker thread; the window shows at once and the plots fill in.
class TStatsForm : public QDialog {
    Q_OBJECT
public:
    explicit TStatsForm(StatsSource source, QWidget* parent = nullptr);
    ~TStatsForm() override;

    // The plugin's folder when it is not beside the program nor installed (tests).
    static void setChartsFolder(const QString& folder);

    QComboBox* PeriodBox = nullptr; // "30 дней", "3 месяца", "Год", "Всё время"
    QLabel* TodayLab = nullptr;
    QTabWidget* Tabs = nullptr;
    TCalendarView* Calendar = nullptr;
    // The tab "Модель памяти": the fit and the plan above the calibration plot.
    QLabel* FitLab = nullptr;
    QLabel* PlanLab = nullptr;
    // Each tab's page: "Загрузка…", "Пока нет повторений", or the plot.
    std::vector<QStackedWidget*> Pages;

    // Waits for the worker and shows what it read (tests; the window does it by itself).
    void waitForFigures();
    const stats::Summary& summary() const { return m_summary; }
    // The plot of a tab, or null while there is none.
    QWidget* plot(int tab) const;
    // Saves a plot as a PNG file chosen by the user.
    void savePlot(QWidget* plot);

private:
    void readFigures();
    void showFigures(const stats::Summary& summary, int generation);
    void showToday();
    QWidget* makePlot(int tab);
    QWidget* modelPage(const charts::ChartMaker* maker, const QString& why);
    // The plot named for its tab, saved by its context menu.
    QWidget* offerSaving(QWidget* plot, int tab);

    StatsSource m_source;
    stats::Summary m_summary;
    QString m_readError;
    int m_generation = 0;
    std::vector<QFuture<void>> m_workers;
};
