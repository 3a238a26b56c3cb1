// A plot plugin as an older build of the program left it: the interface id of an earlier
// version. The statistics window must refuse it without calling it.
#include <QObject>
#include <QtPlugin>

class StaleChartsPlugin : public QObject {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "Sorabi.Charts.ChartMaker/1")
};

#include "stale_charts.moc"
