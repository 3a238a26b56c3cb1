#pragma once

#include "model/deck/deck.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

// Words from delimited text (spreadsheets, Anki's "Notes in Plain Text", other trainers' lists):
// the bytes decoded, the rows split, the fields cleaned, the columns given their kinds, and the
// words merged into a deck. Pure functions over plain values; every reader is bounded by its
// input and by the caps below.
namespace importing {

// Asked now and then by a long reading: true when it is no longer wanted.
using CancelCheck = std::function<bool()>;

enum class Encoding { Utf8, Utf16LE, Utf16BE, ShiftJis, EucJp };
QString encodingName(Encoding encoding);

struct Decoded {
    QString text;
    Encoding encoding = Encoding::Utf8;
};
// With a byte order mark the encoding is the mark's; else valid UTF-8 is UTF-8; else the one of
// Shift_JIS (Windows code page 932, which also holds Cyrillic) and EUC-JP that reads with fewer
// faults and more Japanese. forced overrides the guess (the dialog's choice).
Decoded decode(QByteArrayView bytes, std::optional<Encoding> forced = std::nullopt);

// The cap on rows read and on fields kept per row.
constexpr int kMaxRows = 1'000'000;
constexpr int kMaxFields = 1'000;

struct Table {
    QString separator = QStringLiteral("\t"); // one character, or " — ", " – ", " - "
    bool html = true;        // fields may hold HTML (Anki's default unless "#html:false")
    QStringList columnNames; // "#columns:"
    QString notetype;        // "#notetype:"
    QString deck;            // "#deck:"
    int tagsColumn = -1;     // 0-based, from "#tags column:" (1-based there)
    int guidColumn = -1;     // likewise "#guid column:"
    int notetypeColumn = -1; // "#notetype column:"
    int deckColumn = -1;     // "#deck column:"
    std::vector<QStringList> rows;
    bool truncated = false; // more than kMaxRows rows
};
// Splits text into rows of fields: quoted fields as RFC 4180 (a field may hold the separator, a
// line break and "" for a quote); Anki's header lines ("#separator:", "#html:", "#columns:",
// "#notetype:", "#deck:", "#tags column:", "#guid column:", "#notetype column:", "#deck column:")
// are honoured and other lines starting with "#" are comments; blank lines are skipped. The
// separator is the header's, the one given, or guessed among tab, ";", ",", "|", " — ", " – ",
// " - " and "=" (a list pasted from a text: "味噌 — みそ — мисо-паста").
// A cancel check that answers true stops it early (the rows so far are then of no use).
// The separators offered and guessed, in the order a tie is settled.
const QStringList& separators();
Table parseDelimited(const QString& text, std::optional<QString> separator = std::nullopt,
                     const CancelCheck& cancelled = {});

// A field as a word's text: HTML tags removed and entities decoded (when html), "[sound:…]"
// dropped, white space collapsed and trimmed.
QString cleanField(const QString& field, bool html);
// Furigana written as 日本語[にほんご] (Anki's form, a space may stand before a block): the
// writing without the readings, and the reading with each kanji run replaced by its reading.
// A field without brackets gives itself and an empty reading.
struct Furigana {
    QString kanji;
    QString kana;
};
Furigana splitFurigana(const QString& field);

// What a column is taken as: a word's fields, its counts ("Попыток", "Ошибок"), whether it is
// switched off ("Отключено": 1, да, yes, true, x), Anki's tags (a switched-off word carries the
// tag "отключено"), or nothing.
enum class Role { Kanji, Kana, Translation, Attempts, Misses, SwitchedOff, Tags, Skip };
// A first row of column names (a spreadsheet's header: "Expression", "Кандзи", "Reading" and
// the like, no Japanese in it) becomes the table's column names. parseDelimited does it for a
// file without Anki's header.
bool takeHeaderRow(Table& table);
// The kinds of the columns guessed from their names ("Expression", "Reading", "Meaning",
// "Vocabulary-Kanji", "Front", "Back", the program's own export's names and the like; a "…-Kana"
// column before a "…-Furigana" one) and the script of their text in the first rows; each kind at
// most once, the rest "Не брать". A column whose text is mostly Cyrillic or Latin is never
// "Кандзи" or "Кана".
std::vector<Role> guessRoles(const Table& table);

// The words of a table under the given roles. A kanji field with furigana gives its kana when
// there is no kana column (or it is empty). A kanji field that holds no kanji but kana (Anki's
// core decks write "ありがとう" there) is a word without kanji.
std::vector<TDictRec> wordsOf(const Table& table, const std::vector<Role>& roles);

// What importing words into a deck does: a word already there (same kanji and kana) is never
// added twice and keeps its counts, an empty translation of it is filled in (updated); a word
// without kanji and kana, or one seen before in the same import, is skipped.
struct Outcome {
    int added = 0;
    int updated = 0;
    int skipped = 0;
};
// A deck's own word written with kana in its kanji field (an earlier import's) matches the same
// word without kanji.
Outcome merge(std::vector<TDictRec>& deck, const std::vector<TDictRec>& incoming, bool apply);
// Whether a word's kanji field holds kana alone, no kanji: such a word is one without kanji.
bool kanaOnly(const QString& field);

} // namespace importing
