/*
 * Shows review statistics for a chosen period: a summary of today's figures and six tabs, each a
 * stacked page of "loading", "empty" and plot widgets. readFigures starts a background worker that
 * reads the review history file into a stats::Collector and posts the finished summary back to
 * this window. showFigures drops any result whose generation is stale, then fills every tab: the
 * calendar in place, and the other tabs with a plot or text built by makePlot. Plots come from a
 * plugin that chartMaker loads once per process, and each plot offers saving as PNG from its
 * context menu.
 */
#include "dialogs/ustats.h"

#include "charts/chartsapi.h"
#include "platform/background.h"
#include "platform/errors.h"
#include "platform/filedialog.h"
#include "platform/messagebox.h"
#include "platform/modal.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The order must match the tab names and the order the tabs are added; TabCount sizes the names
// array and the loop that builds the tabs.
enum Tab { PerDayTab, KnownTab, ForecastTab, CalendarTab, HoldsTab, ModelTab, TabCount };
// Indexes into each tab's stacked widget, set by the order the pages are added: the loading label
// first, then the empty label, then the plot.
enum PageIndex { LoadingPage, EmptyPage, PlotPage };

// When non-empty, this folder is searched for the plot plugin before the others; setChartsFolder
// sets it.
QString& chartsFolderForTests() {
    static QString folder;
    return folder;
}

// The plot plugin, loaded on first use and kept; null (with why) when it cannot be used.
const charts::ChartMaker* chartMaker(QString* why) {
    // Only the first call tries to load the plugin, and its result and failure text are kept for
    // all later calls, so setting the test folder after that first call has no effect.
    static const charts::ChartMaker* maker = nullptr;
    static QString failure;
    static bool tried = false;
    if (!tried) {
        tried = true;
        QStringList folders;
        if (!chartsFolderForTests().isEmpty())
            folders << chartsFolderForTests();
        // Searched in this order: the test folder, then the program's own folder, then the folder
        // fixed at build time.
        folders << QCoreApplication::applicationDirPath() << QStringLiteral(SORABI_CHARTS_FOLDER);
        maker = charts::loadChartMaker(folders, &failure);
    }
    // The reason is written only on failure and only when the caller asked for it.
    if (!maker && why)
        *why = failure;
    return maker;
}

// Rounds to the nearest second, so 1499 ms gives "1 с" and 1500 ms gives "2 с". From an hour up
// the seconds are dropped: 3 725 000 ms is 3725 s, which gives 3725/3600 = 1 h and 125/60 = 2 min.
QString duration(qint64 ms) {
    const qint64 seconds = (ms + 500) / 1000;
    if (seconds < 60)
        return QStringLiteral("%1 с").arg(seconds);
    if (seconds < 3600)
        return QStringLiteral("%1 мин %2 с").arg(seconds / 60).arg(seconds % 60);
    return QStringLiteral("%1 ч %2 мин").arg(seconds / 3600).arg(seconds % 3600 / 60);
}

QLabel* centredLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

} // namespace

TStatsForm::TStatsForm(StatsSource source, QWidget* parent)
    : QDialog(parent), m_source(std::move(source)) {
    setObjectName(QStringLiteral("StatsForm"));
    setWindowTitle(QStringLiteral("Статистика"));
    resize(780, 520);
    auto* layout = new QVBoxLayout(this);

    auto* periodRow = new QHBoxLayout;
    auto* periodLabel = new QLabel(QStringLiteral("Период:"), this);
    PeriodBox = new QComboBox(this);
    PeriodBox->setObjectName(QStringLiteral("PeriodBox"));
    PeriodBox->addItems({QStringLiteral("30 дней"), QStringLiteral("3 месяца"),
                         QStringLiteral("Год"), QStringLiteral("Всё время")});
    periodLabel->setBuddy(PeriodBox);
    periodRow->addWidget(periodLabel);
    periodRow->addWidget(PeriodBox);
    periodRow->addStretch();
    layout->addLayout(periodRow);

    auto* today = new QGroupBox(QStringLiteral("Сегодня"), this);
    auto* todayLayout = new QVBoxLayout(today);
    TodayLab = new QLabel(today);
    TodayLab->setObjectName(QStringLiteral("TodayLab"));
    todayLayout->addWidget(TodayLab);
    layout->addWidget(today);

    Tabs = new QTabWidget(this);
    Tabs->setObjectName(QStringLiteral("Tabs"));
    const QString names[TabCount] = {QStringLiteral("Повторения по дням"),
                                     QStringLiteral("Сколько слов вы помните"),
                                     QStringLiteral("Прогноз"),
                                     QStringLiteral("Календарь"),
                                     QStringLiteral("Память слов"),
                                     QStringLiteral("Модель памяти")};
    for (int tab = 0; tab < TabCount; ++tab) {
        auto* page = new QStackedWidget(Tabs);
        page->addWidget(centredLabel(QStringLiteral("Загрузка…"), page));
        page->addWidget(centredLabel(QStringLiteral("Пока нет повторений"), page));
        // Only the calendar tab has its plot page made here; the other tabs get theirs in
        // showFigures.
        if (tab == CalendarTab) {
            Calendar = new TCalendarView(page);
            page->addWidget(Calendar);
        }
        Pages.push_back(page);
        Tabs->addTab(page, names[tab]);
    }
    layout->addWidget(Tabs, 1);
    // Calendar is never null here, because the loop always reaches CalendarTab.
    Calendar->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Calendar, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        QAction* save = menu.addAction(QStringLiteral("Сохранить изображение…"));
        if (menu.exec(Calendar->mapToGlobal(at)) == save)
            savePlot(Calendar);
    });

    // Each change of period starts a new read, and the generation number makes the results of
    // earlier reads be ignored.
    connect(PeriodBox, &QComboBox::currentIndexChanged, this, [this] { readFigures(); });
    showToday();
    readFigures();
}

TStatsForm::~TStatsForm() {
    // A worker posts to this window when done: each is let finish first.
    for (QFuture<void>& worker : m_workers)
        worker.waitForFinished();
}

void TStatsForm::setChartsFolder(const QString& folder) {
    chartsFolderForTests() = folder;
}

void TStatsForm::readFigures() {
    // Every page shows "loading" until this generation's summary arrives.
    const int generation = ++m_generation;
    for (QStackedWidget* page : Pages)
        page->setCurrentIndex(LoadingPage);
    // Finished workers are let go; running ones are waited for only when the window goes.
    std::erase_if(m_workers, [](const QFuture<void>& w) { return w.isFinished(); });
    // The index is clamped to the four periods listed; -1 (no selection) becomes the first.
    const auto period = stats::Period(std::clamp(PeriodBox->currentIndex(), 0, 3));
    // The source may supply its own clock; otherwise the current time is used.
    const qint64 now = m_source.now ? m_source.now() : QDateTime::currentMSecsSinceEpoch();
    m_workers.push_back(platform::runInBackground(
        [this, generation, period, now, file = m_source.historyFile, keys = m_source.deckKeys] {
            stats::Collector collector(now, period, keys);
            QString error;
            // When the history file does not exist, the summary is finished with no words and no
            // error.
            if (QFileInfo::exists(file)) {
                ReviewHistory history;
                if (history.open(file)) {
                    collector.setModel(history.model(), history.storedFit());
                    const bool whole = history.forEachWord(
                        [&](const QString& kanji, const QString& kana,
                            const std::vector<std::pair<qint64, bool>>& reviews) {
                            collector.addWord(wordKey(kanji, kana), reviews);
                        });
                    // When the reading stops early, the error is kept, but the words read so far
                    // still go into the summary.
                    if (!whole)
                        error = history.error();
                    // Today's answer time is the time between the end of yesterday and the end of
                    // today.
                    const qint64 today = fsrs::dayOf(now);
                    collector.addAnswerTimeToday(
                        history.answerMsBetween(stats::endOf(today - 1), stats::endOf(today)));
                } else {
                    error = history.error();
                }
            }
            const stats::Summary summary = collector.finish();
            // The result is queued to this window's thread, and m_readError is set before
            // showFigures reads it.
            QMetaObject::invokeMethod(
                this,
                [this, summary, generation, error] {
                    m_readError = error;
                    showFigures(summary, generation);
                },
                Qt::QueuedConnection);
        }));
}

// Waits for every worker, then delivers their queued calls, so showFigures has run with the latest
// figures when this returns.
void TStatsForm::waitForFigures() {
    for (QFuture<void>& worker : m_workers)
        worker.waitForFinished();
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void TStatsForm::showFigures(const stats::Summary& summary, int generation) {
    if (generation != m_generation)
        return; // a later period was chosen meanwhile
    m_summary = summary;
    showToday();
    for (int tab = 0; tab < TabCount; ++tab) {
        QStackedWidget* page = Pages[size_t(tab)];
        // A read error has priority over an empty summary and takes the empty page's label for its
        // message.
        if (!m_readError.isEmpty()) {
            auto* label = static_cast<QLabel*>(page->widget(EmptyPage));
            label->setText(
                QStringLiteral("Не удалось прочитать историю повторений: %1").arg(m_readError));
            page->setCurrentIndex(EmptyPage);
            continue;
        }
        if (summary.empty) {
            page->setCurrentIndex(EmptyPage);
            continue;
        }
        // The calendar widget is kept and only refilled. Any other tab's old plot is removed
        // first, so that the new one lands at index PlotPage.
        if (tab == CalendarTab) {
            Calendar->setDays(summary.calendar);
        } else {
            if (QWidget* old = page->widget(PlotPage)) {
                page->removeWidget(old);
                old->deleteLater();
            }
            page->addWidget(makePlot(tab));
        }
        page->setCurrentIndex(PlotPage);
    }
}

QWidget* TStatsForm::makePlot(int tab) {
    QString why;
    const charts::ChartMaker* maker = chartMaker(&why);
    QWidget* page = Pages[size_t(tab)];
    // The model tab is built even without the plugin, because its fit and plan text do not need
    // it.
    if (tab == ModelTab)
        return modelPage(maker, why);
    if (!maker)
        return centredLabel(QStringLiteral("Графики недоступны: %1").arg(why), page);
    // Every other tab that reaches this point maps to its chart kind, and HoldsTab falls to the
    // last branch. The calendar never gets here, because showFigures handles it.
    const charts::Chart chart = tab == PerDayTab     ? charts::Chart::PerDay
                                : tab == KnownTab    ? charts::Chart::Known
                                : tab == ForecastTab ? charts::Chart::Forecast
                                                     : charts::Chart::Holds;
    return offerSaving(maker->make(chart, m_summary, page), tab);
}

QWidget* TStatsForm::offerSaving(QWidget* plot, int tab) {
    // The name "Plot" plus the tab number lets each plot be found by name.
    plot->setObjectName(QStringLiteral("Plot%1").arg(tab));
    plot->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(plot, &QWidget::customContextMenuRequested, this, [this, plot](const QPoint& at) {
        QMenu menu(this);
        QAction* save = menu.addAction(QStringLiteral("Сохранить изображение…"));
        if (menu.exec(plot->mapToGlobal(at)) == save)
            savePlot(plot);
    });
    return plot;
}

// A new page is built on every refill, and FitLab and PlanLab are pointed at the new labels each
// time.
QWidget* TStatsForm::modelPage(const charts::ChartMaker* maker, const QString& why) {
    auto* page = new QWidget(Pages[ModelTab]);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(6, 6, 6, 0);
    const stats::Summary& s = m_summary;
    FitLab = new QLabel(page);
    FitLab->setObjectName(QStringLiteral("FitLab"));
    // fitTargets of zero means no fit was stored, and then the default parameters are reported.
    FitLab->setText(s.fitTargets > 0
                        ? QStringLiteral("Параметры подобраны по %1 повторениям (%2)")
                              .arg(s.fitTargets)
                              .arg(QDateTime::fromMSecsSinceEpoch(s.fitAt).toString(
                                  QStringLiteral("dd.MM.yyyy")))
                        : QStringLiteral("Пока мало повторений: параметры по умолчанию"));
    PlanLab = new QLabel(page);
    PlanLab->setObjectName(QStringLiteral("PlanLab"));
    PlanLab->setWordWrap(true);
    PlanLab->setText(
        m_source.plan.isEmpty()
            ? QStringLiteral("План повторений появится, когда история будет прочитана.")
            : QStringLiteral("План повторений: %1").arg(m_source.plan));
    layout->addWidget(FitLab);
    layout->addWidget(PlanLab);
    // The predictions are checked by reviews on a later day than the one before.
    int checks = 0;
    // The number of checks is the total count of all calibration bins. With zero checks a message
    // is shown instead of a plot, since there is nothing to draw.
    for (const stats::CalibrationBin& bin : s.calibration)
        checks += bin.count;
    QWidget* plot = nullptr;
    if (!maker)
        plot = centredLabel(QStringLiteral("Графики недоступны: %1").arg(why), page);
    else if (checks == 0)
        plot = centredLabel(QStringLiteral("Предсказания проверяются повторениями в другие дни: "
                                           "их пока нет."),
                            page);
    else
        plot = offerSaving(maker->make(charts::Chart::Calibration, s, page), ModelTab);
    layout->addWidget(plot, 1);
    return page;
}

// Gives the widget on a tab's plot page only while that page is showing, else null; for the
// calendar tab that widget is the calendar. A tab index out of range also gives null.
QWidget* TStatsForm::plot(int tab) const {
    if (tab < 0 || tab >= int(Pages.size()))
        return nullptr;
    QStackedWidget* page = Pages[size_t(tab)];
    return page->currentIndex() == PlotPage ? page->widget(PlotPage) : nullptr;
}

void TStatsForm::showToday() {
    const stats::Summary& s = m_summary;
    // Uses integer division, so the percentage rounds down: 7 remembered of 9 gives 700/9 = 77%.
    // With no cards today a dash is shown.
    const QString share = s.todayCards > 0
                              ? QStringLiteral("%1%").arg(s.todayRemembered * 100 / s.todayCards)
                              : QStringLiteral("—");
    TodayLab->setText(QStringLiteral("Карточек: %1    Вспомнили: %2    Время ответов: %3    "
                                     "Дней подряд: %4")
                          .arg(s.todayCards)
                          .arg(share, duration(s.todayAnswerMs))
                          .arg(s.streak));
}

void TStatsForm::savePlot(QWidget* plot) {
    QFileDialog dialog(this);
    platform::prepareFileDialog(dialog);
    dialog.setObjectName(QStringLiteral("PlotDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({QStringLiteral("PNG (*.png)")});
    dialog.setDefaultSuffix(QStringLiteral("png"));
    dialog.selectFile(QStringLiteral("Статистика.png"));
    if (platform::execModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().first();
    // At the screen's device pixel ratio, as the plot is on screen.
    if (!plot->grab().save(path, "PNG"))
        platform::showError(this, QStringLiteral("Не удалось сохранить изображение %1.").arg(path));
}
