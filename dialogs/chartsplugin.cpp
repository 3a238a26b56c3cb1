// Loads the plot plugin of the window "Статистика" through the toolkit's plugin loader: a library
// whose interface id is not this program's is refused before any of its code runs.
#include "charts/chartsapi.h"
#include "platform/errors.h"

#include <QDir>
#include <QJsonObject>
#include <QPluginLoader>
#include <memory>
#include <vector>

namespace charts {

const ChartMaker* loadChartMaker(const QStringList& folders, QString* why) {
    // Loaders of plugins in use are kept for the run: the plugin stays loaded.
    static std::vector<std::unique_ptr<QPluginLoader>> kept;
    QString failure = QStringLiteral("модуль графиков не найден");
    for (const QString& folder : folders) {
        auto loader =
            std::make_unique<QPluginLoader>(QDir(folder).filePath(QLatin1String(kPluginName)));
        const QJsonObject meta = loader->metaData();
        if (meta.isEmpty()) {
            if (QDir(folder)
                    .entryList(
                        {QStringLiteral("*") + QLatin1String(kPluginName) + QStringLiteral("*")})
                    .isEmpty())
                continue; // nothing there
            failure = platform::inRussian(loader->errorString());
            continue;
        }
        // A plugin of another version of the program (or another program) is not called.
        const QString id = meta.value(QStringLiteral("IID")).toString();
        if (id != QLatin1String(kInterfaceId)) {
            failure = QStringLiteral("модуль графиков %1 от другой версии программы (%2)")
                          .arg(QDir::toNativeSeparators(loader->fileName()), id);
            continue;
        }
        if (auto* maker = qobject_cast<ChartMaker*>(loader->instance())) {
            kept.push_back(std::move(loader));
            return maker;
        }
        failure = platform::inRussian(loader->errorString());
        loader->unload();
    }
    if (why)
        *why = failure;
    return nullptr;
}

} // namespace charts
