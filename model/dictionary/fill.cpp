/*
 * Looks a word up in a Dictionary to pick the entry that fits its kanji and kana, to list every
 * exact entry for it, and to fill a missing reading or a non-Russian translation from that entry.
 * fill calls entryFor twice: first with the kanji alone to find a reading, then with that reading
 * to find Russian meanings. The dictionary file is opened by openNow, which turns a failure into a
 * reason and a message. openShared runs openNow on a background thread once per path and hands
 * every caller the same future.
 */
#include "model/dictionary/fill.h"

#include "platform/background.h"
#include "platform/paths.h"

#include <QCoreApplication>

#include <QHash>
#include <QMutex>

namespace dictionary {

namespace {

// Both sides go through foldKana before comparing, so two spellings that fold to the same text
// match; an empty list gives false.
bool hasFolded(const QStringList& list, const QString& text) {
    const QString folded = foldKana(text);
    return std::any_of(list.begin(), list.end(),
                       [&](const QString& s) { return foldKana(s) == folded; });
}

} // namespace

std::optional<Entry> entryFor(const Dictionary& d, const QString& kanji, const QString& kana,
                              bool russian) {
    // The kanji field is used when it holds anything but spaces; a word with only kana is looked
    // up by its kana.
    const QString word = kanji.trimmed().isEmpty() ? kana.trimmed() : kanji.trimmed();
    if (word.isEmpty())
        return std::nullopt;
    std::optional<Entry> best;
    int bestRank = -1;
    // At most 50 exact matches, in the look-up's order; the chosen entry is moved out of the
    // returned list rather than copied.
    for (Entry& e : d.findJapanese(word, Dictionary::Match::Exact, 50)) {
        // Written as the word (or, for a kana word in the kanji field, read as it).
        const bool written = kanji.trimmed().isEmpty() || e.writings.contains(word) ||
                             (e.writings.isEmpty() && hasFolded(e.readings, word));
        // An empty kana field accepts any reading.
        const bool read = kana.trimmed().isEmpty() || hasFolded(e.readings, kana.trimmed());
        if (!written || !read)
            continue;
        // Example: with russian true, an entry with Russian meanings ranks 1 and the others 0.
        // Because the test below is strictly greater, the first rank-0 entry is held until a
        // rank-1 entry appears, and later equals never replace it.
        const int rank = russian && !e.russian.isEmpty() ? 1 : 0;
        if (rank > bestRank) { // the look-up's order holds among equals
            best = std::move(e);
            bestRank = rank;
        }
    }
    // Empty when no entry passed both tests.
    return best;
}

std::vector<Entry> entriesFor(const Dictionary& d, const QString& kanji, const QString& kana) {
    // By the kanji when the word has them: its homophones are other words.
    const QString word = kanji.trimmed().isEmpty() ? kana.trimmed() : kanji.trimmed();
    std::vector<Entry> out;
    if (word.isEmpty())
        return out;
    // Entries that compare equal to one already taken are dropped, so the first copy stays.
    for (Entry& e : d.findJapanese(word, Dictionary::Match::Exact, 50))
        if (std::find(out.begin(), out.end(), e) == out.end())
            out.push_back(std::move(e));
    // The entries with Russian meanings first, the look-up's order otherwise.
    std::stable_partition(out.begin(), out.end(),
                          [](const Entry& e) { return !e.russian.isEmpty(); });
    return out;
}

QString russianText(const Entry& e) {
    return e.russian.join(QStringLiteral("; "));
}

QString englishText(const Entry& e, int count) {
    return e.english.mid(0, count).join(QStringLiteral("; "));
}

Filled fill(const Dictionary& d, const QString& kanji, const QString& kana,
            const QString& translation) {
    // Starts from what the word already has, so when the dictionary adds nothing the result equals
    // the input and both flags stay false.
    Filled f{kana, translation};
    if (kanji.trimmed().isEmpty() && kana.trimmed().isEmpty())
        return f;
    if (kana.trimmed().isEmpty() && !kanji.trimmed().isEmpty()) {
        // A word in kana alone needs no reading of its own.
        if (!isKana(kanji.trimmed()))
            if (const std::optional<Entry> e = entryFor(d, kanji, QString(), true);
                e && !e->readings.isEmpty()) {
                // The first reading of the best entry found by the kanji alone.
                f.kana = e->readings.front();
                f.reading = true;
            }
    }
    // This second look-up passes the reading just filled in, so the Russian meanings come from an
    // entry that also agrees with it.
    if (!isRussian(translation))
        if (const std::optional<Entry> e = entryFor(d, kanji, f.kana, true);
            e && !e->russian.isEmpty()) {
            f.translation = russianText(*e);
            // False when the Russian text equals the translation already there, so changed()
            // reports only real replacements.
            f.meaning = f.translation != translation;
        }
    return f;
}

QString programFile() {
    return platform::paths::Layout::forProgram(QCoreApplication::applicationDirPath() + u'/')
        .dictionary;
}

Opened openNow(const QString& path) {
    Opened o;
    QString why;
    // A null dictionary counts as failure; why then goes into reason by itself and, after the
    // path, into error.
    o.dictionary = Dictionary::open(path, &why);
    if (!o.dictionary) {
        o.reason = why;
        o.error = QStringLiteral("%1: %2").arg(path, why);
    }
    return o;
}

QFuture<Opened> openShared(const QString& path) {
    // Static so every call shares one map. The mutex covers find and insert together, so two
    // threads asking for the same new path start a single opening.
    static QMutex lock;
    static QHash<QString, QFuture<Opened>> opened;
    const QMutexLocker guard(&lock);
    auto it = opened.find(path);
    if (it == opened.end())
        it = opened.insert(path, platform::runInBackground([path] { return openNow(path); }));
    // A failed opening stays in the map as well, so later calls with that path get the same Opened
    // and its error.
    return *it;
}

} // namespace dictionary
