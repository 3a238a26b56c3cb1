// Any bytes as a file of words from another program: bytes beginning like a zip archive are read
// as an Anki package or a Mnemosyne card set, bytes beginning like SQLite as an Anki collection
// itself (so the fuzzer reaches the database reader without building zips); every reader ends
// with words or a reason, within its caps.
#include "model/formats/wordfile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QString why;
    std::optional<importing::WordFile> file;
    if (bytes.startsWith("SQLite format 3"))
        file = importing::readAnkiCollection(bytes, &why);
    else
        file = importing::readWordFile(bytes, QStringLiteral("deck.apkg"), {}, &why);
    if (!file) {
        if (why.isEmpty())
            std::abort(); // a refusal always says why
        return 0;
    }
    if (file->table.rows.size() > size_t(importing::kMaxRows) ||
        (!file->counts.empty() && file->counts.size() != file->table.rows.size()))
        std::abort();
    for (const QStringList& row : file->table.rows)
        if (row.size() > importing::kMaxFields)
            std::abort();
    const std::vector<TDictRec> words =
        importing::wordsOf(*file, importing::guessRoles(file->table));
    for (const TDictRec& w : words)
        if (w.Attempts < 0 || w.Misses < 0 || w.Misses > w.Attempts)
            std::abort();
    (void)importing::reviewsOf(*file, words);
    return 0;
}
