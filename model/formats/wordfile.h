#pragma once

#include "model/formats/importtext.h"
#include "model/memory/history.h"

#include <QByteArrayView>
#include <QString>
#include <optional>
#include <vector>

// Any file of words another program wrote, read into one shape: a table of fields (for the
// column choice), the counts each row's word comes with, and the past gradings of those words.
// Every reader is a function of the bytes alone, bounded by the caps below.
namespace importing {

// A KWordQuiz / Parley vocabulary (.kvtml 2.0): each entry a row of its translations' texts and
// pronunciations (in the order of the identifiers), for guessRoles and wordsOf; its grades' count
// and errorcount as attempts and misses, "deactivated" (or "inactive") as a switched-off word.
struct Vocabulary {
    Table table; // no HTML
    struct Counts {
        qint32 attempts = 0;
        qint32 misses = 0;
        bool active = true;
    };
    std::vector<Counts> counts; // one per row
};
// nullopt when the bytes are not such a document (the reason in *why).
std::optional<Vocabulary> readKvtml(QByteArrayView bytes, QString* why = nullptr);

// A file larger than this is refused before it is read or unpacked.
constexpr qint64 kMaxFileBytes = 200LL * 1024 * 1024;
// "Файл больше 200 МБ.": why such a file is refused.
QString fileTooLargeText();
// What one package may unpack to (a zip bomb stops here).
constexpr qint64 kMaxUnpackedBytes = 512LL * 1024 * 1024;

enum class FileKind { Text, Kvtml, AnkiPackage, Mnemosyne, Deck };

// A grading of a row's word that another program recorded.
struct PastReview {
    int row = 0;
    qint64 at = 0; // ms since 1970 UTC
    bool remembered = false;
    std::optional<qint64> answerMs; // how long the answer took, when the program kept it
    QString id; // derived from the other program's own id: importing twice adds nothing twice
};

struct WordFile {
    FileKind kind = FileKind::Text;
    Encoding encoding = Encoding::Utf8; // text only
    Table table;
    std::vector<Vocabulary::Counts> counts; // one per row, or none
    std::vector<PastReview> reviews;        // oldest first
};

struct ReadOptions {
    std::optional<Encoding> encoding; // text: the user's choice over the guess
    std::optional<QString> separator; // text: likewise
    CancelCheck cancelled;            // asked now and then: true stops the reading
};

// The words of a file: an Anki package (.apkg, .colpkg) or a Mnemosyne card set (.cards) by
// their zip signature, a KWordQuiz / Parley vocabulary (.kvtml) by its first element, another
// deck of this program (.sb) with its counts, else delimited text. nullopt with the reason in *why
// (a sentence for the user) when the file cannot be read, or was cancelled.
std::optional<WordFile> readWordFile(QByteArrayView bytes, const QString& fileName,
                                     const ReadOptions& options, QString* why);

// Whether a file's name is that of a word list the importer reads (.txt, .tsv, .csv, .apkg,
// .colpkg, .cards, .kvtml) rather than a deck.
bool isWordListName(const QString& path);

// What a file that is neither a deck nor a word list is ("это архив ZIP", "в нём двоичные
// данные"), from its first bytes; empty for text, which may be a faulty deck. Reads no more
// than a few kilobytes.
QString foreignKind(const QString& path);

// The words of the file under the given roles, with the counts the file holds for them.
std::vector<TDictRec> wordsOf(const WordFile& file, const std::vector<Role>& roles);
// Its past gradings as history reviews of those words (source "anki"); reviews of rows whose
// word is empty are left out.
std::vector<Review> reviewsOf(const WordFile& file, const std::vector<TDictRec>& words);

// The readers behind readWordFile.
std::optional<WordFile> readAnkiPackage(QByteArrayView bytes, QString* why,
                                        const CancelCheck& cancel = {});
// A collection's database itself (what a package holds, unpacked).
std::optional<WordFile> readAnkiCollection(QByteArray database, QString* why,
                                           const CancelCheck& cancel = {});
std::optional<WordFile> readMnemosyneCards(QByteArrayView bytes, QString* why);

} // namespace importing
