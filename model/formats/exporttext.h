#pragma once

#include "model/deck/deck.h"

#include <QByteArray>
#include <QString>
#include <vector>

// A deck's words written for other programs; the caller writes the bytes atomically.
namespace exporting {

// Anki's "Notes in Plain Text": UTF-8, a header ("#separator:tab", "#html:false", "#columns:"
// Kanji, Kana, Translation, Attempts, Misses, Tags, "#tags column:6"), a line per word; a
// switched-off word carries the tag kSwitchedOffTag. Fields holding a tab, a line break or a
// quote are quoted.
QByteArray toAnkiText(const std::vector<TDictRec>& words);
inline constexpr const char* kSwitchedOffTag = "отключено";

// CSV for spreadsheets: UTF-8 with a byte order mark (so spreadsheet programs take it as UTF-8),
// ";" between fields as Russian spreadsheets expect (or commas), CR LF line ends, quotes as
// RFC 4180; a header row "Кандзи", "Кана", "Перевод", "Попыток", "Ошибок", "Отключено", then a
// row per word.
QByteArray toCsv(const std::vector<TDictRec>& words, QChar separator = u';');

// A KWordQuiz / Parley vocabulary (.kvtml 2.0): two identifiers, "Японский" (ja) and "Русский"
// (ru); each word an entry whose first translation is the kanji (or the kana of a word without
// kanji) with the kana as its pronunciation, the second the translation with a grade holding the
// attempts (count) and misses (errorcount); a switched-off word is "deactivated".
QByteArray toKvtml(const std::vector<TDictRec>& words, const QString& title);

enum class Format { AnkiText, Csv, CsvComma, Kvtml };
// The format a file's name asks for: .csv, .kvtml, anything else Anki's plain text.
Format formatForFile(const QString& path);
// The words in that format; title names a vocabulary.
QByteArray encode(Format format, const std::vector<TDictRec>& words, const QString& title);

} // namespace exporting
