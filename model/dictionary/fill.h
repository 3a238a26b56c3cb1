#pragma once

#include "model/dictionary/dictionary.h"

#include <QFuture>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

// What the dictionary adds to the words of a deck or a word list, and the program's one
// dictionary, opened on first use.
namespace dictionary {

// Entries a look-up shows at most (the word editor's drop-down).
constexpr int kSuggestions = 10;

// The entry that fits a word best: written as kanji (a writing, or the reading of a word in kana
// alone), read as kana when that is given; exact matches only, common words first. Among equals,
// with a Russian meaning when russian.
std::optional<Entry> entryFor(const Dictionary& d, const QString& kanji, const QString& kana,
                              bool russian = false);

// Every entry for a word: by its kanji, or by its kana when it has none (the card's
// "Словарь…"), the Russian ones first.
std::vector<Entry> entriesFor(const Dictionary& d, const QString& kanji, const QString& kana);

// The meanings as a translation: the Russian ones, else the first English ones.
QString russianText(const Entry& e);
QString englishText(const Entry& e, int count = 3);

// What the dictionary adds to one word: a reading where it has none; the Russian meanings where
// its translation is not Russian (English, or empty). What it had is kept where the dictionary
// has nothing.
struct Filled {
    QString kana;
    QString translation;
    bool reading = false; // a reading added
    bool meaning = false; // the translation replaced by the Russian meanings
    bool changed() const { return reading || meaning; }
};
Filled fill(const Dictionary& d, const QString& kanji, const QString& kana,
            const QString& translation);

// The program's dictionary file: beside the program, or in its installed data folder.
QString programFile();

// The dictionary file opened, or why not.
struct Opened {
    std::shared_ptr<const Dictionary> dictionary;
    QString error;  // in Russian, for the learner: the file and why
    QString reason; // why alone
};
// The dictionary at path, opened on a worker thread the first time it is asked for; the same
// future for every later call with that path.
QFuture<Opened> openShared(const QString& path);
// The same, now, on the calling thread (sorabi-deck).
Opened openNow(const QString& path);

} // namespace dictionary
