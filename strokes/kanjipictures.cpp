/*
 * Finds the stroke-order picture of a kanji: first a file in a picture folder, then a non-empty
 * file in the cache, then a picture drawn from the stroke table. remake does the drawing, writes
 * the result into the cache through QSaveFile and falls back to the bytes in memory when that
 * write fails. The table's state lives in a Table held by shared_ptr, so copies of a KanjiPictures
 * share a single lazy read and a single report of its failure.
 */
#include "strokes/kanjipictures.h"

#include "platform/paths.h"
#include "strokes/kanjicodes.h"
#include "strokes/renderer.h"
#include "strokes/stroketable.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <cstdio>

KanjiPictures::KanjiPictures(QStringList folders, QString cacheFolder,
                             const strokes::StrokeTable* table)
    : m_folders(std::move(folders)), m_cacheFolder(std::move(cacheFolder)),
      m_table(std::make_shared<Table>()) {
    // Marked as tried, so table() never reads a file and simply returns the given pointer.
    m_table->tried = true;
    m_table->looksPacked = table != nullptr;
    m_table->table = table;
}

KanjiPictures::KanjiPictures(QStringList folders, QString cacheFolder, const QString& tablePath)
    : m_folders(std::move(folders)), m_cacheFolder(std::move(cacheFolder)),
      m_table(std::make_shared<Table>()) {
    m_table->path = tablePath;
    // Only the header is checked now; the full read waits for table().
    m_table->looksPacked =
        QFileInfo(tablePath).isFile() && strokes::StrokeTable::headerLooksPacked(tablePath);
}

KanjiPictures KanjiPictures::of(const platform::paths::Layout& layout) {
    return KanjiPictures(layout.pictureFolders, layout.pictureCache, layout.strokeTable);
}

const strokes::StrokeTable* KanjiPictures::table() const {
    Table& t = *m_table;
    // The const method changes the shared Table through the pointer. tried is set before the read,
    // so a failed read is neither retried nor reported twice.
    if (!t.tried) {
        t.tried = true;
        if (!t.path.isEmpty()) {
            QString error;
            t.table = strokes::StrokeTable::shared(t.path, &error);
            if (!t.table)
                std::fprintf(stderr,
                             "sorabi: the stroke table cannot be read (%s); kanji without a "
                             "picture get a question mark\n",
                             qPrintable(error));
        }
    }
    return t.table;
}

bool KanjiPictures::available() const {
    // The table counts as present on its header alone, even if the later full read fails.
    if (m_table->looksPacked)
        return true;
    for (const QString& folder : m_folders)
        if (QFileInfo(folder).isDir())
            return true;
    return false;
}

KanjiPictures::Picture KanjiPictures::pictureOf(char16_t unit, quint16 code) const {
    const QString name = KanjiCodes::pictureFileName(code);
    for (const QString& folder : m_folders) {
        const QString path = folder + u'/' + name;
        // The first folder that has the file wins, and such a file is not marked fromCache.
        if (QFileInfo(path).isFile())
            return {path, {}, false};
    }
    if (!m_cacheFolder.isEmpty()) {
        const QFileInfo cached(m_cacheFolder + u'/' + name);
        // An empty cached file is treated as absent and drawn again.
        if (cached.isFile() && cached.size() > 0)
            return {cached.filePath(), {}, true};
    }
    return remake(unit, code);
}

KanjiPictures::Picture KanjiPictures::remake(char16_t unit, quint16 code) const {
    const strokes::StrokeTable* strokeTable = table();
    // With no table, or with the unit missing from it, the Picture is empty and none() is true.
    if (!strokeTable || !strokeTable->contains(unit))
        return {};
    const QByteArray gif = strokes::makePicture(strokeTable->strokesOf(unit));
    if (gif.isEmpty())
        return {};
    // A cache needs no sync to disk: a copy lost in a crash is simply drawn again.
    if (!m_cacheFolder.isEmpty() && QDir().mkpath(m_cacheFolder)) {
        const QString path = m_cacheFolder + u'/' + KanjiCodes::pictureFileName(code);
        QSaveFile file(path);
        // QSaveFile writes to a temporary file and renames it on commit, so a partly written
        // picture never appears under the cache name.
        if (file.open(QIODevice::WriteOnly) && file.write(gif) == gif.size() && file.commit())
            return {path, {}, true};
    }
    // The bytes are handed over in memory and file is left empty.
    return {{}, gif, false};
}
