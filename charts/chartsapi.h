#pragma once

#include "model/stats.h"

class QWidget;

// The plots of the window "Статистика" come from a plugin loaded when the window first opens, so
// that the chart library costs the program's start nothing. The plugin exports one function.
namespace charts {

enum class Chart { PerDay, Known, Forecast, Holds };

// A widget drawing the chart of the summary, a child of parent.
using MakeChart = QWidget* (*)(Chart chart, const stats::Summary& summary, QWidget* parent);
inline constexpr const char* kMakeChartSymbol = "sorabi_make_chart";
// The plugin's file name without its prefix and suffix, as QLibrary takes it.
inline constexpr const char* kPluginName = "sorabi_charts";

} // namespace charts
