/*
 * Holds the loaded deck and its file bookkeeping for the trainer model. Loading goes through a
 * reader that returns a ReadDeck. readDeckFile checks, locks, stamps, reads, parses and digests
 * the file, and adoptDeck moves all of that into the model only when it loaded. saveDeck compares
 * the path, stamp and digest remembered from the last read or write. This skips a write that would
 * change nothing and keeps a copy of a file that changed elsewhere or is in another encoding. The
 * file lock lasts until forgetDeckFile.
 */
#include "model/deck/trainermodel.h"

#include "model/deck/deckcodec.h"
#include "platform/atomicfile.h"
#include "platform/errors.h"
#include "platform/paths.h"

#include <QFile>
#include <QFileInfo>
#include <QHashFunctions>
#include <algorithm>
#include <climits>

namespace {

bool hasDirectoryPart(const QString& path) {
#ifdef Q_OS_WIN
    // On Windows a drive colon or either slash marks a directory part. A bare name resolves to the
    // program directory.
    return path.contains(u'\\') || path.contains(u'/') || path.contains(u':');
#else
    return path.contains(u'/');
#endif
}

// What the file held when it was last read or written, to leave out a write that would change
// nothing; a digest rather than a copy of the bytes, which a large deck would double in memory.
// The size and two independent 64-bit hashes of the toolkit's fast hash function: not for
// security (only the program's own writes are compared with it), and far quicker than a
// cryptographic digest on a large deck.
QByteArray digestOf(QByteArrayView bytes) {
    // Two seeds give two different hashes of the same bytes. All three parts, the size included,
    // must be equal for a digest to match.
    const quint64 parts[] = {quint64(bytes.size()), quint64(qHash(bytes, size_t(0x5d1f3a97))),
                             quint64(qHash(bytes, size_t(0xa3c47e21)))};
    return QByteArray(reinterpret_cast<const char*>(parts), sizeof parts);
}

} // namespace

void TrainerModel::setIntervals(qint32 newCardMinutes, qint32 translationSeconds) {
    ShowNewCard = newCardMinutes;
    ShowTranslation = translationSeconds;
    // Kept in range for any stored number of minutes.
    CardCountdown = qint32(std::clamp<qint64>(qint64(ShowNewCard) * 60, 0, INT_MAX));
    AnswerCountdown = ShowTranslation;
}

void TrainerModel::rebuildActiveList() {
    ActiveList.clear();
    // WordCount is -1 while no deck is loaded, which gives an empty list.
    const qint32 n = std::min<qint32>(WordCount, qint32(Dict.Words.size()));
    for (qint32 i = 0; i < n; ++i)
        if (Dict.Words[size_t(i)].Active)
            ActiveList.push_back(i);
    ActiveCount = qint32(ActiveList.size());
}

QString TrainerModel::resolveDeckPath(const QString& path) const {
    // AppDir is prefixed as it is, so it must end with a separator.
    return hasDirectoryPart(path) ? path : AppDir + path;
}

QString TrainerModel::dictionaryFileName() const {
#ifdef Q_OS_WIN
    const qsizetype cut = std::max({Dictionary.lastIndexOf(u'\\'), Dictionary.lastIndexOf(u'/'),
                                    Dictionary.lastIndexOf(u':')});
#else
    const qsizetype cut = Dictionary.lastIndexOf(u'/');
#endif
    // With no separator, cut is -1 and the whole path is returned.
    return Dictionary.mid(cut + 1);
}

void TrainerModel::forgetDeckFile() {
    // The old file's lock is released before any new one is taken. The encoding goes back to the
    // format encode writes.
    m_deckLock.unlock();
    m_deckFile.clear();
    m_deckStamp = {};
    m_deckDigest.clear();
    m_deckEncoding = deckcodec::TextEncoding::Utf16LE;
}

DeckLoadResult TrainerModel::loadDeck(const QString& path) {
    return loadDeck([&] { return readDeck(path); });
}

DeckLoadResult TrainerModel::loadDeck(const std::function<ReadDeck()>& reader) {
    DeckLoaded = false;
    WordCount = -1;
    CurrentPos = -1;
    // The model is marked unloaded before reading, so a throw leaves DeckLoaded false.
    forgetDeckFile();
    // The old words go with a file that could not be read, so that a failed read leaves no deck
    // behind.
    const auto dropWords = [this] {
        Dict = TDict();
        ActiveList.clear();
        ActiveCount = 0;
    };
    ReadDeck read;
    try {
        read = reader();
    } catch (const platform::Error&) {
        // On a read error the words go too, and the error is passed on.
        dropWords();
        throw;
    }
    const DeckLoadResult result = read.result;
    // Apart from a read error, only a malformed file drops the old words here.
    if (result.status == DeckLoadResult::Malformed)
        dropWords();
    adoptDeck(std::move(read));
    return result;
}

TrainerModel::ReadDeck TrainerModel::readDeckFile(const QString& file) {
    ReadDeck read;
    // An empty path returns the ReadDeck as default-constructed, without touching the disk.
    if (file.isEmpty())
        return read;
    const QFileInfo info(file);
    if (!info.exists() || info.isDir()) {
        read.result = {DeckLoadResult::Missing, 0};
        return read;
    }
    // The lock is taken before reading; an InUse answer stops the load without a read.
    if (read.lock.lock(file) == platform::FileInUseLock::Result::InUse) {
        read.result = {DeckLoadResult::InUse, 0};
        return read;
    }
    QFile in(file);
    // Stamped before the read: a change made while it runs shows as a change at the next save.
    read.stamp = platform::fileStamp(file);
    if (!in.open(QIODevice::ReadOnly))
        throw platform::Error(QStringLiteral("Не удалось открыть файл %1: %2")
                                  .arg(file, platform::inRussian(in.errorString())));
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError)
        throw platform::Error(QStringLiteral("Не удалось прочитать файл %1: %2")
                                  .arg(file, platform::inRussian(in.errorString())));
    read.parsed = deckcodec::parse(bytes);
    // The digest is of the bytes as read. For a file not in UTF-16LE it will differ from what
    // encode produces, so the next save rewrites it.
    read.digest = digestOf(bytes);
    if (!read.parsed.ok) {
        // A malformed file is not kept locked.
        read.lock.unlock();
        read.result = {DeckLoadResult::Malformed, read.parsed.entryCount};
        return read;
    }
    read.file = file;
    read.result = {DeckLoadResult::Loaded, read.parsed.entryCount};
    return read;
}

void TrainerModel::adoptDeck(ReadDeck&& read) {
    if (!read.loaded())
        return;
    // Any previous file's lock is released before the new one is moved in, whichever path led
    // here.
    forgetDeckFile();
    m_deckFile = std::move(read.file);
    m_deckStamp = read.stamp;
    m_deckEncoding = read.parsed.encoding;
    m_deckDigest = std::move(read.digest);
    m_deckLock = std::move(read.lock);

    Dict = std::move(read.parsed.dict);
    CurrentPos = read.parsed.position;
    WordCount = qint32(Dict.Words.size());
    rebuildActiveList();
    // A stored position past the active words, or the -1 of a file without a position line,
    // restarts at 0. With no active words CurrentPos is 0 as well.
    if (CurrentPos < 0 || CurrentPos >= ActiveCount)
        CurrentPos = 0;
    DeckLoaded = true;
}

bool TrainerModel::createEmptyDeck(const QString& path, QString* error) const {
    const QString file = resolveDeckPath(path);
    if (QFileInfo::exists(file)) {
        if (error)
            *error = QStringLiteral("такой файл уже есть");
        return false;
    }
    // An empty deck is the position line "*0" alone, which parse accepts as a deck of no words.
    return platform::writeFileAtomically(file, deckcodec::encode({}, 0, 0), error);
}

QString TrainerModel::saveFailedText(const QString& path) {
    return QStringLiteral("Не удалось сохранить файл ") + path + u'!';
}

QString TrainerModel::inUseText(const QString& path) {
    return QStringLiteral("Файл ") + path + QStringLiteral(" уже открыт другой копией программы!");
}

// Reads the current file whole and writes it to backupFile's path. error receives the reason,
// prefixed with the backup path when the write fails, and must not be null.
bool TrainerModel::keepCopy(const QString& file, QString* error) {
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        *error = platform::inRussian(in.errorString());
        return false;
    }
    const QByteArray original = in.readAll();
    if (in.error() != QFileDevice::NoError) {
        *error = platform::inRussian(in.errorString());
        return false;
    }
    const QString backup = backupFile(file);
    QString reason;
    if (!platform::writeFileAtomically(backup, original, &reason)) {
        *error = backup + QStringLiteral(": ") + reason;
        return false;
    }
    return true;
}

DeckSaveResult TrainerModel::saveDeck(const QString& path) {
    DeckSaveResult result;
    // Nothing is written when no deck is loaded.
    if (!DeckLoaded)
        return result;
    const QString file = resolveDeckPath(path);
    const QByteArray bytes = deckcodec::encode(Dict.Words, WordCount, CurrentPos);
    // own means the save goes to the file last read or written, compared by canonical path. Only
    // then do the stamp, digest and encoding apply.
    const bool own = !m_deckFile.isEmpty() &&
                     platform::paths::canonical(file) == platform::paths::canonical(m_deckFile);
    const QByteArray digest = own ? digestOf(bytes) : QByteArray();
    if (own) {
        const platform::FileStamp now = platform::fileStamp(file);
        // A stamp that differs from the remembered one means the file was changed by another
        // writer since.
        const bool changedElsewhere = now.exists && now != m_deckStamp;
        if (!changedElsewhere && now.exists && digest == m_deckDigest)
            return result; // the file already holds these bytes
        // The original is never replaced without a copy: a failed copy fails the save.
        if (now.exists &&
            (changedElsewhere || m_deckEncoding != deckcodec::TextEncoding::Utf16LE)) {
            if (!keepCopy(file, &result.error)) {
                result.ok = false;
                return result;
            }
            // keptCopy is reported only for an outside change. The copy made for another encoding
            // is not reported.
            if (changedElsewhere)
                result.keptCopy = backupFile(file);
        }
    }
    if (!platform::writeFileAtomically(file, bytes, &result.error)) {
        result.ok = false;
        return result;
    }
    if (own) {
        // The file is restamped after the write, so the program's own write does not look like an
        // outside change next time.
        m_deckStamp = platform::fileStamp(file);
        m_deckEncoding = deckcodec::TextEncoding::Utf16LE;
        m_deckDigest = digest;
    }
    return result;
}

QString TrainerModel::loadFailedText(const QString& path, const DeckLoadResult& result) {
    switch (result.status) {
    case DeckLoadResult::EmptyPath:
    case DeckLoadResult::Loaded:
        break;
    case DeckLoadResult::Missing:
        return QStringLiteral("Файла ") + path + QStringLiteral(" не существует!");
    case DeckLoadResult::InUse:
        return inUseText(path);
    case DeckLoadResult::Malformed:
        // The count is of entry lines, not file lines: a failure in the third entry puts 3 in the
        // message.
        return QStringLiteral("Ошибка в строке %1! Файл не загружен!").arg(result.entryCount);
    }
    return {};
}
