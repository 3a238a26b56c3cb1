// Any bytes as a word list to import: decoding, splitting into rows, cleaning the fields,
// guessing the columns and merging into a deck never crash, hang or run past the caps.
#include "model/formats/importtext.h"
#include "model/formats/wordfile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const importing::Decoded decoded = importing::decode(bytes);
    const importing::Table table = importing::parseDelimited(decoded.text);
    if (table.rows.size() > size_t(importing::kMaxRows))
        std::abort();
    for (const QStringList& row : table.rows)
        if (row.size() > importing::kMaxFields)
            std::abort();
    const std::vector<importing::Role> roles = importing::guessRoles(table);
    std::vector<TDictRec> deck(2);
    deck[1].Kanji = QStringLiteral("犬");
    deck[1].Kana = QStringLiteral("いぬ");
    const std::vector<TDictRec> words = importing::wordsOf(table, roles);
    const importing::Outcome o = importing::merge(deck, words, true);
    if (o.added + o.updated + o.skipped != int(words.size()))
        std::abort();
    for (const TDictRec& w : words)
        if (w.Kanji.contains(u'=') || w.Kana.contains(u'=') || w.Translation.contains(u'='))
            std::abort();
    // The same bytes as a vocabulary.
    if (const auto v = importing::readWordFile(bytes, QStringLiteral("x.kvtml"), {}, nullptr)) {
        if (v->table.rows.size() != v->counts.size())
            std::abort();
        (void)importing::wordsOf(*v, importing::guessRoles(v->table));
    }
    // The other readings the dialog offers.
    for (const importing::Encoding e :
         {importing::Encoding::ShiftJis, importing::Encoding::EucJp, importing::Encoding::Utf16LE})
        for (const QString& sep : {QStringLiteral(","), QStringLiteral(" — ")})
            (void)importing::parseDelimited(importing::decode(bytes, e).text, sep);
    return 0;
}
