#pragma once

#include "model/memory/stats.h"

#include <QString>
#include <QStringList>
#include <QtPlugin>

class QWidget;

// The plots of the window "Статистика" come from a plugin loaded when the window first opens, so
// that the chart library costs the program's start nothing. The plugin is a Qt plugin whose
// instance implements ChartMaker under the interface id below; a library built against another
// version of this interface carries another id and is refused, never called.
namespace charts {

enum class Chart { PerDay, Known, Forecast, Holds, Calibration };

class ChartMaker {
public:
    virtual ~ChartMaker() = default;
    // A widget drawing the chart of the summary, a child of parent.
    virtual QWidget* make(Chart chart, const stats::Summary& summary, QWidget* parent) const = 0;
};

// Raised whenever ChartMaker, Chart or stats::Summary change shape (a literal, for the toolkit's
// plugin macros).
#define SORABI_CHARTS_IID "Sorabi.Charts.ChartMaker/3"
inline constexpr const char* kInterfaceId = SORABI_CHARTS_IID;
// The plugin's file name without its prefix and suffix, as the loader takes it.
inline constexpr const char* kPluginName = "sorabi_charts";

// The plugin from the first of folders that holds one, kept loaded for the rest of the run; null
// with the reason (a sentence for the user) when none could be used.
const ChartMaker* loadChartMaker(const QStringList& folders, QString* why);

} // namespace charts

Q_DECLARE_INTERFACE(charts::ChartMaker, SORABI_CHARTS_IID)
