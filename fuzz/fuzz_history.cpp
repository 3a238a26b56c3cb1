// Any bytes as the review history file: opening it, reading every word's memory, a word's reviews,
// the reviews as the fit reads them and the stored fit, and adding a review and a fit never crash
// or hang; a file that is not a history is moved aside and a new one started.
#include "model/memory/history.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("history.db"));
    for (const QString& name : QDir(dir.path()).entryList(QDir::Files))
        QFile::remove(dir.filePath(name));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return 0;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    ReviewHistory history;
    if (!history.open(path))
        return 0;
    const QHash<QString, WordMemory> all = history.memories();
    (void)history.reviewsOf(QStringLiteral("犬"), QStringLiteral("いぬ"));
    (void)history.wordReviews();
    if (const std::optional<StoredFit> fit = history.storedFit())
        history.storeFit(*fit);
    Review r;
    r.at = 1'790'000'000'000;
    r.kanji = QStringLiteral("犬");
    r.kana = QStringLiteral("いぬ");
    r.remembered = true;
    history.add(r);
    (void)all;
    return 0;
}
