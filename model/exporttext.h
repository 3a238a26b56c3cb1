#pragma once

#include "model/deck.h"

#include <QByteArray>
#include <vector>

// A deck's words written for other programs; the caller writes the bytes atomically.
namespace exporting {

// Anki's "Notes in Plain Text": UTF-8, a header ("#separator:tab", "#html:false", "#columns:"
// Kanji, Kana, Translation, Tags, "#tags column:4"), a line per word; a switched-off word carries
// the tag kSwitchedOffTag. Fields holding a tab, a line break or a quote are quoted.
QByteArray toAnkiText(const std::vector<TDictRec>& words);
inline constexpr const char* kSwitchedOffTag = "отключено";

// CSV for spreadsheets: UTF-8 with a byte order mark (so spreadsheet programs take it as UTF-8),
// commas, CR LF line ends, quotes as RFC 4180; a header row "Кандзи", "Кана", "Перевод",
// "Попыток", "Ошибок", "Отключено", then a row per word.
QByteArray toCsv(const std::vector<TDictRec>& words);

} // namespace exporting
