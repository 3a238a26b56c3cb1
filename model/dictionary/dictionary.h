#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

// The Japanese dictionary: words with their readings, Russian and English meanings, read from one
// file of our own shape (made at build time from the Japanese-Russian and Japanese-English data).
//
// The file, all numbers little-endian:
//   header    "SORADICT", then 32-bit numbers: version (1), entries, common entries, entries a
//             block, entry blocks, where the entry blocks' table starts, keys, keys a block, key
//             blocks, where the key blocks' table starts, where the zstd dictionary starts and
//             its size (0: none), the file's size
//   zdict     the zstd dictionary that every block was compressed with
//   entries   blocks of entries, each a zstd frame; the common entries come first. An entry:
//             four counts (writings, readings, Russian meanings, English meanings) as varints,
//             then each string as a varint length and its UTF-8 bytes
//   keys      blocks of keys, each a zstd frame. The keys are sorted; each a kind byte ('j' a
//   writing or a reading, katakana as hiragana; 'r' a
//             word of a Russian meaning, in lower case, "ё" as "е") and the text's UTF-8. In a
//             block, each key as varints: bytes shared with the key before (0 at a block's
//             start), bytes of its own, those bytes, and the entry's number
//   tables    for each kind of block, where every block starts and where the last one ends
// The reader checks every number against the file before it uses it: a damaged file gives an
// error or fewer entries, never a read outside it.
struct ZSTD_DDict_s;

namespace dictionary {

struct Entry {
    QStringList writings; // kanji (or kana, for words written in kana alone)
    QStringList readings; // kana
    QStringList russian;  // meanings, each a sense as the data gives it
    QStringList english;
    bool common = false;
    friend bool operator==(const Entry&, const Entry&) = default;
};

// Katakana as hiragana ("ネコ" as "ねこ"): learners type either for a reading.
QString foldKana(const QString& text);
// A Russian word as the keys hold it: lower case, "ё" as "е".
QString foldRussian(const QString& text);
// The words (runs of letters) of a Russian meaning, folded.
QStringList russianWords(const QString& meaning);
// Whether a text has Cyrillic letters (a Russian meaning).
bool isRussian(const QString& text);
// Whether a text is kana alone (a reading).
bool isKana(const QString& text);

// The file of entries, ready to read: what the build writes and the tests make.
QByteArray write(const std::vector<Entry>& entries);

class Dictionary {
public:
    enum class Match { Exact, Prefix };

    // Reads the file; null and *error set (in Russian) when it is missing or not a dictionary of
    // this shape.
    static std::unique_ptr<Dictionary> open(const QString& path, QString* error = nullptr);
    static std::unique_ptr<Dictionary> fromBytes(QByteArray bytes, QString* error = nullptr);
    ~Dictionary();
    Dictionary(const Dictionary&) = delete;
    Dictionary& operator=(const Dictionary&) = delete;

    int size() const { return int(m_entries); }
    // One entry by its number (0 to size() - 1); none when its block is damaged.
    std::optional<Entry> entry(int index) const;

    // Entries with a writing or reading equal to (or starting with) text, katakana read as
    // hiragana: exact matches first, then common words, then the shorter; at most limit.
    std::vector<Entry> findJapanese(const QString& text, Match match, int limit) const;
    // Entries with a Russian meaning holding the word (or a word starting with it); ranked
    // likewise.
    std::vector<Entry> findRussian(const QString& word, Match match, int limit) const;

private:
    struct Hit {
        quint32 entry;
        bool exact;
        int length;
    };
    Dictionary() = default;
    std::vector<Entry> find(const QByteArray& key, Match match, int limit) const;
    // Calls visit(key, entry) for the keys starting with prefix, in order, while it returns true.
    template <typename Visit> void scan(const QByteArray& prefix, Visit visit) const;
    QByteArray blockKey(quint32 block) const;
    bool unpack(quint32 table, quint32 block, QByteArray* out) const;

    QByteArray m_bytes;
    ZSTD_DDict_s* m_zdict = nullptr; // the blocks' shared zstd dictionary; none: plain frames
    quint32 m_entries = 0, m_common = 0, m_perBlock = 0, m_entryBlocks = 0, m_entryTable = 0;
    quint32 m_keys = 0, m_keysPerBlock = 0, m_keyBlocks = 0, m_keyTable = 0;
};

} // namespace dictionary
