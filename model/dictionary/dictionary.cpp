/*
 * Builds and reads the dictionary file described in dictionary.h. `write` puts the common entries
 * first, serializes every entry into a record and groups 256 records to an entry block. It sorts
 * the lookup keys, stores them prefix-compressed in key blocks, trains one shared zstd dictionary
 * and packs each block, then appends the header and offset tables. `fromBytes` checks the header
 * and both offset tables against the file before keeping its bytes. After that, `entry` and `scan`
 * decompress one block at a time through `unpack`. `find` uses `scan`, which begins with a binary
 * search over the key blocks' first keys; it then ranks the hits and fetches their entries.
 */
#include "model/dictionary/dictionary.h"

#include "platform/errors.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <cstring>
#include <zdict.h>
#include <zstd.h>

namespace dictionary {

namespace {

constexpr char kMagic[8] = {'S', 'O', 'R', 'A', 'D', 'I', 'C', 'T'};
constexpr quint32 kVersion = 1;
constexpr int kHeaderWords = 13;
// Eight magic bytes followed by thirteen 32-bit header words: 8 + 52 = 60 bytes.
constexpr qsizetype kHeaderSize = 8 + 4 * kHeaderWords;
constexpr quint32 kEntriesPerBlock = 256;
constexpr quint32 kKeysPerBlock = 256;
// The capacity given to the zstd trainer; the trained dictionary is trimmed to the size the
// trainer reports.
constexpr qsizetype kDictionaryBytes = 112 * 1024;
// Caps on what one entry or key may claim, far above the data's own.
constexpr quint32 kMaxStrings = 256;
constexpr quint32 kMaxString = 16 * 1024;
constexpr quint32 kMaxKey = 1024;
// A frame whose recorded content size is above this is refused before any buffer is allocated for
// it.
constexpr quint64 kMaxBlock = 4 * 1024 * 1024;
// Checked by `open` before `readAll`, so an oversized file is never read into memory.
constexpr qsizetype kMaxFile = 256 * 1024 * 1024;
// A prefix of one common kana matches some thousands of keys in some tens of blocks; no look-up
// reads more than these, whatever a damaged file's order of keys.
constexpr int kMaxScanned = 60000;
// Bounds how many blocks a scan walks after the binary search.
constexpr quint32 kMaxBlocksScanned = 1024;

// Seven bits per byte, low bits first, with the high bit set on every byte but the last. For
// example, 300 (0x12C) is written as 0xAC 0x02.
void putVarint(QByteArray& out, quint32 v) {
    while (v >= 0x80) {
        out.append(char((v & 0x7f) | 0x80));
        v >>= 7;
    }
    out.append(char(v));
}

// Little-endian, the byte order `get32` reads back.
void put32(QByteArray& out, quint32 v) {
    for (int i = 0; i < 4; ++i)
        out.append(char((v >> (8 * i)) & 0xff));
}

// Reads from a range that it never leaves: every read past the end fails and the reader stays
// failed.
struct Reader {
    const uchar* at;
    const uchar* end;
    bool ok = true;
    // At most five bytes are read. The fifth byte (shift 28) may carry only bits 28 to 31, so any
    // of its bits 0x70 set means overflow. A fifth byte that still has 0x80 set ends the loop and
    // fails.
    quint32 varint() {
        quint32 v = 0;
        for (int shift = 0; shift < 35; shift += 7) {
            if (at >= end) {
                ok = false;
                return 0;
            }
            const uchar b = *at++;
            if (shift == 28 && (b & 0x70)) { // more than 32 bits
                ok = false;
                return 0;
            }
            v |= quint32(b & 0x7f) << shift;
            if (!(b & 0x80))
                return v;
        }
        ok = false;
        return 0;
    }
    // Fails without moving when the reader has already failed or fewer than n bytes remain. The
    // view points into the reader's buffer and is valid only while that buffer lives.
    QByteArrayView bytes(quint32 n) {
        if (!ok || quint64(end - at) < n) {
            ok = false;
            return {};
        }
        const QByteArrayView v(reinterpret_cast<const char*>(at), qsizetype(n));
        at += n;
        return v;
    }
};

// Compression level 19 with the shared dictionary, which may be empty. On error the packed block
// comes back empty.
QByteArray pack(const QByteArray& block, const QByteArray& zdict) {
    QByteArray packed(qsizetype(ZSTD_compressBound(size_t(block.size()))), Qt::Uninitialized);
    ZSTD_CCtx* ctx = ZSTD_createCCtx();
    const size_t n =
        ZSTD_compress_usingDict(ctx, packed.data(), size_t(packed.size()), block.constData(),
                                size_t(block.size()), zdict.constData(), size_t(zdict.size()), 19);
    ZSTD_freeCCtx(ctx);
    packed.resize(ZSTD_isError(n) ? 0 : qsizetype(n));
    return packed;
}

// Little-endian. The caller must ensure that four bytes exist at `at`.
quint32 get32(const QByteArray& b, qsizetype at) {
    quint32 v = 0;
    for (int i = 0; i < 4; ++i)
        v |= quint32(uchar(b[at + i])) << (8 * i);
    return v;
}

bool isHiragana(char16_t c) {
    return c >= 0x3041 && c <= 0x309f;
}
bool isKatakana(char16_t c) {
    return c >= 0x30a0 && c <= 0x30ff;
}
bool isCyrillic(char16_t c) {
    return c >= 0x0400 && c <= 0x04ff;
}

// The key kind byte 'j' followed by the folded text, so "ネコ" and "ねこ" give the same key.
QByteArray japaneseKey(const QString& text) {
    return 'j' + foldKana(text).toUtf8();
}
QByteArray russianKey(const QString& word) {
    return 'r' + foldRussian(word).toUtf8();
}

} // namespace

// Each katakana in this range sits 0x60 above its hiragana, for example ア U+30A2 becomes あ U+3042.
QString foldKana(const QString& text) {
    QString out = text;
    for (QChar& c : out)
        // The katakana with a hiragana of their own (ァ to ヶ); ー and the rest stay.
        if (c.unicode() >= 0x30a1 && c.unicode() <= 0x30f6)
            c = QChar(char16_t(c.unicode() - 0x60));
    return out;
}

QString foldRussian(const QString& text) {
    // Lowering first turns "Ё" into "ё", so the replacement below covers both cases.
    QString out = text.toLower();
    out.replace(QChar(0x0451), QChar(0x0435)); // ё -> е
    return out;
}

// A word is a run of Cyrillic letters that may contain hyphens after its first letter. Trailing
// hyphens are dropped afterwards, so "Кто-то, ёлка-" gives "кто-то" and "елка".
QStringList russianWords(const QString& meaning) {
    QStringList words;
    QString word;
    const auto flush = [&] {
        if (!word.isEmpty() && !words.contains(word))
            words.append(word);
        word.clear();
    };
    // Any other character, such as a Latin letter, digit, space or a hyphen with no word before
    // it, ends the current word.
    for (const QChar c : meaning) {
        if (c.isLetter() && isCyrillic(c.unicode()))
            word += c;
        else if (c == QLatin1Char('-') && !word.isEmpty())
            word += c; // "кто-то"
        else
            flush();
    }
    flush();
    for (QString& w : words) {
        while (w.endsWith(QLatin1Char('-')))
            w.chop(1);
        w = foldRussian(w);
    }
    words.removeAll(QString());
    // Folding can make distinct words equal, for example "Ёж" and "ёж", so duplicates are removed
    // again.
    words.removeDuplicates();
    return words;
}

bool isRussian(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return isCyrillic(c.unicode()); });
}

// An empty text counts as not kana.
bool isKana(const QString& text) {
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
        return isHiragana(c.unicode()) || isKatakana(c.unicode());
    });
}

// The stable sort over pointers keeps the given order inside the common and the uncommon groups.
// An entry's number in the file is therefore its position after this sort, and the keys below
// refer to that number.
QByteArray write(const std::vector<Entry>& given) {
    std::vector<const Entry*> entries;
    for (const Entry& e : given)
        entries.push_back(&e);
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry* a, const Entry* b) { return a->common && !b->common; });
    const quint32 common =
        quint32(std::count_if(given.begin(), given.end(), [](const Entry& e) { return e.common; }));

    const auto putStrings = [](QByteArray& out, const QStringList& list) {
        for (const QString& s : list) {
            const QByteArray u = s.toUtf8();
            putVarint(out, quint32(u.size()));
            out.append(u);
        }
    };
    // The entries' records, and the keys that lead to them.
    std::vector<QByteArray> records;
    std::vector<std::pair<QByteArray, quint32>> keys;
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = *entries[i];
        QByteArray record;
        // All four counts come before any string, so the reader knows each list's length before it
        // reads the strings.
        for (const QStringList* list : {&e.writings, &e.readings, &e.russian, &e.english})
            putVarint(record, quint32(list->size()));
        for (const QStringList* list : {&e.writings, &e.readings, &e.russian, &e.english})
            putStrings(record, *list);
        records.push_back(record);
        // A set, so that a key reached from several writings or meanings of one entry is stored
        // only once for that entry.
        QSet<QByteArray> own;
        for (const QStringList* list : {&e.writings, &e.readings})
            for (const QString& s : *list)
                own.insert(japaneseKey(s));
        for (const QString& m : e.russian)
            for (const QString& w : russianWords(m))
                own.insert(russianKey(w));
        for (const QByteArray& k : own)
            keys.emplace_back(k, quint32(i));
    }
    // Pairs are sorted by key bytes, then by entry number. Both `scan`'s early stop and its binary
    // search over block first keys rely on this order.
    std::sort(keys.begin(), keys.end());
    std::vector<QByteArray> entryBlocks, keyBlocks;
    for (size_t first = 0; first < records.size(); first += kEntriesPerBlock) {
        QByteArray block;
        for (size_t i = first; i < std::min(records.size(), first + kEntriesPerBlock); ++i)
            block.append(records[i]);
        entryBlocks.push_back(block);
    }
    QByteArray keyBlock;
    for (size_t i = 0; i < keys.size(); ++i) {
        const QByteArray& k = keys[i].first;
        qsizetype shared = 0;
        // A block's first key stores all its bytes (shared 0), so each block decodes on its own
        // and `blockKey` can read that key directly. For example, "jねこ" after "jねぎ" shares 4
        // bytes: 'j' plus the 3 UTF-8 bytes of ね.
        if (i % kKeysPerBlock != 0) {
            const QByteArray& before = keys[i - 1].first;
            while (shared < k.size() && shared < before.size() && k[shared] == before[shared])
                ++shared;
        }
        putVarint(keyBlock, quint32(shared));
        putVarint(keyBlock, quint32(k.size() - shared));
        keyBlock.append(k.constData() + shared, k.size() - shared);
        putVarint(keyBlock, keys[i].second);
        if ((i + 1) % kKeysPerBlock == 0 || i + 1 == keys.size()) {
            keyBlocks.push_back(keyBlock);
            keyBlock.clear();
        }
    }

    // One zstd dictionary, trained on the records, serves every block: a block alone is too
    // small to find the data's repeats in itself. Few entries train none.
    QByteArray zdict;
    // With fewer than 1000 records no dictionary is trained, and the blocks are packed plain.
    if (records.size() >= 1000) {
        QByteArray samples;
        std::vector<size_t> sizes;
        // Thins the samples to every step-th record. For example, 150000 records give step 2 and
        // 75000 samples; fewer than 120000 records are all used.
        const size_t step = std::max<size_t>(1, records.size() / 60000);
        for (size_t i = 0; i < records.size(); i += step) {
            samples.append(records[i]);
            sizes.push_back(size_t(records[i].size()));
        }
        zdict.resize(kDictionaryBytes);
        const size_t n =
            ZDICT_trainFromBuffer(zdict.data(), size_t(zdict.size()), samples.constData(),
                                  sizes.data(), unsigned(sizes.size()));
        // A training failure leaves the dictionary empty. The blocks are then packed without one,
        // and the header's zero size says so.
        zdict.resize(ZDICT_isError(n) ? 0 : qsizetype(n));
    }

    QByteArray body;
    std::vector<quint32> entryOffsets, keyOffsets;
    // Offsets are absolute positions in the file: the body follows the header and the zstd
    // dictionary.
    const quint32 bodyAt = quint32(kHeaderSize) + quint32(zdict.size());
    for (const QByteArray& b : entryBlocks) {
        entryOffsets.push_back(bodyAt + quint32(body.size()));
        body.append(pack(b, zdict));
    }
    for (const QByteArray& b : keyBlocks) {
        keyOffsets.push_back(bodyAt + quint32(body.size()));
        body.append(pack(b, zdict));
    }
    const quint32 entryTable = bodyAt + quint32(body.size());
    // Each table holds one word more than its block count; the extra word is where the last block
    // ends.
    const quint32 keyTable = entryTable + 4 * quint32(entryOffsets.size() + 1);
    const quint32 size = keyTable + 4 * quint32(keyOffsets.size() + 1);
    // The entry blocks end where the first key block begins, the key blocks where the tables do.
    entryOffsets.push_back(keyOffsets.empty() ? entryTable : keyOffsets.front());
    keyOffsets.push_back(entryTable);

    // The order of the header words must match the h[] indices that `fromBytes` reads.
    QByteArray out(kMagic, sizeof kMagic);
    for (const quint32 v :
         {kVersion, quint32(entries.size()), common, kEntriesPerBlock, quint32(entryBlocks.size()),
          entryTable, quint32(keys.size()), kKeysPerBlock, quint32(keyBlocks.size()), keyTable,
          quint32(kHeaderSize), quint32(zdict.size()), size})
        put32(out, v);
    out.append(zdict);
    out.append(body);
    for (const quint32 o : entryOffsets)
        put32(out, o);
    for (const quint32 o : keyOffsets)
        put32(out, o);
    return out;
}

// The size is checked before the read, so an oversized file fails with its own message.
std::unique_ptr<Dictionary> Dictionary::open(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = platform::inRussian(file.errorString());
        return nullptr;
    }
    if (file.size() > kMaxFile) {
        if (error)
            *error = QStringLiteral("файл слишком велик");
        return nullptr;
    }
    return fromBytes(file.readAll(), error);
}

std::unique_ptr<Dictionary> Dictionary::fromBytes(QByteArray bytes, QString* error) {
    const auto fail = [error](const char* why) {
        if (error)
            *error = QString::fromUtf8(why);
        return nullptr;
    };
    if (bytes.size() < kHeaderSize || std::memcmp(bytes.constData(), kMagic, sizeof kMagic) != 0)
        return fail("это не файл словаря");
    // Safe to read: the size check above guarantees the 60 header bytes.
    quint32 h[kHeaderWords];
    for (int i = 0; i < kHeaderWords; ++i)
        h[i] = get32(bytes, 8 + 4 * i);
    if (h[0] != kVersion)
        return fail("словарь другой версии");
    std::unique_ptr<Dictionary> d(new Dictionary);
    d->m_entries = h[1];
    d->m_common = h[2];
    d->m_perBlock = h[3];
    d->m_entryBlocks = h[4];
    d->m_entryTable = h[5];
    d->m_keys = h[6];
    d->m_keysPerBlock = h[7];
    d->m_keyBlocks = h[8];
    d->m_keyTable = h[9];
    const quint64 size = quint64(bytes.size());
    // The table of blocks + 1 words must start after the header and end inside the file. The
    // 64-bit sum cannot wrap.
    const auto tableFits = [size](quint64 at, quint64 blocks) {
        return at >= quint64(kHeaderSize) && at + 4 * (blocks + 1) <= size;
    };
    const quint32 zdictAt = h[10], zdictSize = h[11];
    // The recorded size must equal the actual one, so a truncated file is refused. The blocks must
    // also be able to hold every entry and key: for example, 1000 entries at 256 a block need at
    // least 4 entry blocks.
    if (h[12] != size || zdictAt < quint32(kHeaderSize) || quint64(zdictAt) + zdictSize > size ||
        d->m_common > d->m_entries || d->m_perBlock == 0 || d->m_keysPerBlock == 0 ||
        quint64(d->m_entryBlocks) * d->m_perBlock < d->m_entries ||
        quint64(d->m_keyBlocks) * d->m_keysPerBlock < d->m_keys ||
        !tableFits(d->m_entryTable, d->m_entryBlocks) || !tableFits(d->m_keyTable, d->m_keyBlocks))
        return fail("файл словаря повреждён");
    // Every block lies inside the file, in order; their contents are checked as they are read.
    for (const auto& [table, blocks] :
         {std::pair{d->m_entryTable, d->m_entryBlocks}, std::pair{d->m_keyTable, d->m_keyBlocks}}) {
        // Offsets must not decrease, must start no earlier than the header's end and must not pass
        // the file's end. As a result, `unpack`'s `to - from` never underflows and every frame
        // lies inside the bytes.
        quint32 before = quint32(kHeaderSize);
        for (quint32 i = 0; i <= blocks; ++i) {
            const quint32 at = get32(bytes, qsizetype(table) + 4 * qsizetype(i));
            if (at < before || at > size)
                return fail("файл словаря повреждён");
            before = at;
        }
    }
    if (zdictSize > 0) {
        // `ZSTD_createDDict` copies the dictionary, so moving `bytes` afterwards leaves it intact.
        d->m_zdict = ZSTD_createDDict(bytes.constData() + zdictAt, zdictSize);
        if (!d->m_zdict)
            return fail("файл словаря повреждён");
    }
    d->m_bytes = std::move(bytes);
    return d;
}

Dictionary::~Dictionary() {
    // `ZSTD_freeDDict` accepts null, the case when the file has no zstd dictionary.
    ZSTD_freeDDict(m_zdict);
}

// The block must be below the table's block count; its start and end are two neighbouring table
// words. The frame must record its content size, at most kMaxBlock, before the output is sized.
bool Dictionary::unpack(quint32 table, quint32 block, QByteArray* out) const {
    const quint32 from = get32(m_bytes, qsizetype(table) + 4 * qsizetype(block));
    const quint32 to = get32(m_bytes, qsizetype(table) + 4 * qsizetype(block) + 4);
    const char* at = m_bytes.constData() + from;
    const unsigned long long content = ZSTD_getFrameContentSize(at, to - from);
    if (content == ZSTD_CONTENTSIZE_UNKNOWN || content == ZSTD_CONTENTSIZE_ERROR ||
        content > kMaxBlock)
        return false;
    out->resize(qsizetype(content));
    // A context of each thread's own: look-ups may run on several at once.
    thread_local const std::unique_ptr<ZSTD_DCtx, size_t (*)(ZSTD_DCtx*)> ctx(ZSTD_createDCtx(),
                                                                              ZSTD_freeDCtx);
    const size_t n = ZSTD_decompress_usingDDict(ctx.get(), out->data(), size_t(out->size()), at,
                                                to - from, m_zdict);
    // The result is rejected unless exactly the recorded number of bytes came out.
    return !ZSTD_isError(n) && n == content;
}

// Records have varying lengths, so the whole block is decoded from its start up to index; strings
// are kept only for the wanted record. For example, index 600 at 256 a block reads block 2 and
// decodes records 512 to 600.
std::optional<Entry> Dictionary::entry(int index) const {
    if (index < 0 || quint32(index) >= m_entries)
        return std::nullopt;
    const quint32 block = quint32(index) / m_perBlock;
    QByteArray bytes;
    if (!unpack(m_entryTable, block, &bytes))
        return std::nullopt;
    Reader r{reinterpret_cast<const uchar*>(bytes.constData()),
             reinterpret_cast<const uchar*>(bytes.constData()) + bytes.size()};
    Entry e;
    for (quint32 i = block * m_perBlock; i <= quint32(index); ++i) {
        e = Entry();
        // The common entries come first in the file, so the entry's number alone decides this
        // flag.
        e.common = i < m_common;
        quint32 counts[4];
        for (quint32& c : counts) {
            c = r.varint();
            if (c > kMaxStrings)
                r.ok = false;
        }
        QStringList* lists[] = {&e.writings, &e.readings, &e.russian, &e.english};
        for (int l = 0; l < 4 && r.ok; ++l)
            for (quint32 s = 0; s < counts[l] && r.ok; ++s) {
                const quint32 n = r.varint();
                if (n > kMaxString)
                    r.ok = false;
                const QByteArrayView v = r.bytes(n);
                if (i == quint32(index))
                    lists[l]->append(QString::fromUtf8(v));
            }
        if (!r.ok)
            return std::nullopt;
    }
    return e;
}

// Returns the block's first key, or empty when the block cannot be read. An empty key compares
// below any non-empty prefix, so the binary search then moves past that block.
QByteArray Dictionary::blockKey(quint32 block) const {
    QByteArray bytes;
    if (!unpack(m_keyTable, block, &bytes))
        return {};
    Reader r{reinterpret_cast<const uchar*>(bytes.constData()),
             reinterpret_cast<const uchar*>(bytes.constData()) + bytes.size()};
    r.varint(); // nothing shared at a block's start
    const quint32 n = r.varint();
    const QByteArrayView key = r.bytes(std::min(n, kMaxKey));
    return r.ok ? key.toByteArray() : QByteArray();
}

template <typename Visit> void Dictionary::scan(const QByteArray& prefix, Visit visit) const {
    if (m_keyBlocks == 0)
        return;
    // The last block whose first key comes before the prefix holds the first match, or the
    // match begins the block after it.
    quint32 lo = 0, hi = m_keyBlocks;
    // The loop keeps lo at a block whose first key is below the prefix (or at block 0) and hi at
    // one whose first key is not. For example, with first keys "jあ", "jき", "jね" and prefix "jか":
    // mid 1 gives hi = 1, and the scan starts at block 0.
    while (hi - lo > 1) {
        const quint32 mid = lo + (hi - lo) / 2;
        if (blockKey(mid) < prefix)
            lo = mid;
        else
            hi = mid;
    }
    int scanned = 0;
    QByteArray key, bytes;
    for (quint32 block = lo; block < m_keyBlocks && block - lo < kMaxBlocksScanned; ++block) {
        if (!unpack(m_keyTable, block, &bytes))
            return;
        Reader r{reinterpret_cast<const uchar*>(bytes.constData()),
                 reinterpret_cast<const uchar*>(bytes.constData()) + bytes.size()};
        // Each block starts with a key that shares nothing, so the previous block's key is not
        // carried over.
        key.clear();
        for (quint32 k = 0; k < m_keysPerBlock && r.at < r.end; ++k) {
            const quint32 shared = r.varint();
            const quint32 own = r.varint();
            // A key cannot share more bytes than the key before it holds; a damaged block stops
            // the scan here.
            if (shared > quint32(key.size()) || quint64(shared) + own > kMaxKey)
                return;
            key.truncate(qsizetype(shared));
            key.append(r.bytes(own));
            const quint32 entry = r.varint();
            if (!r.ok || entry >= m_entries)
                return;
            if (key.startsWith(prefix)) {
                if (!visit(key, entry) || ++scanned >= kMaxScanned)
                    return;
            } else if (key > prefix) {
                return; // past the keys that start with the prefix
            }
        }
    }
}

// `best` keeps one hit per entry: an exact key beats a prefix match, and otherwise the shorter key
// wins.
std::vector<Entry> Dictionary::find(const QByteArray& key, Match match, int limit) const {
    QHash<quint32, Hit> best;
    scan(key, [&](const QByteArray& found, quint32 entry) {
        const bool exact = found.size() == key.size();
        // Keys equal to the prefix sort before any longer key that starts with it, so the first
        // non-exact key ends the scan.
        if (match == Match::Exact && !exact)
            return false; // the exact keys come first; the rest only start with it
        const Hit hit{entry, exact, int(found.size())};
        auto it = best.find(entry);
        if (it == best.end())
            best.insert(entry, hit);
        else if (hit.exact > it->exact || (hit.exact == it->exact && hit.length < it->length))
            *it = hit;
        return true;
    });
    std::vector<Hit> hits(best.cbegin(), best.cend());
    const auto rank = [this](const Hit& h) {
        // Ranks exact matches first, then common entries, then shorter keys, then lower entry
        // numbers.
        return std::tuple(!h.exact, h.entry >= m_common, h.length, h.entry);
    };
    // A negative limit counts as 0, and the partial sort orders only the first n hits.
    const size_t n = std::min(hits.size(), size_t(std::max(limit, 0)));
    std::partial_sort(hits.begin(), hits.begin() + qsizetype(n), hits.end(),
                      [&](const Hit& a, const Hit& b) { return rank(a) < rank(b); });
    std::vector<Entry> out;
    // Entries whose blocks fail to decode are dropped, so fewer than n may come back.
    for (size_t i = 0; i < n; ++i)
        if (std::optional<Entry> e = entry(int(hits[i].entry)))
            out.push_back(std::move(*e));
    return out;
}

std::vector<Entry> Dictionary::findJapanese(const QString& text, Match match, int limit) const {
    if (text.trimmed().isEmpty())
        return {};
    // Only the trimmed text is keyed and folded, so surrounding spaces never block a match.
    return find(japaneseKey(text.trimmed()), match, limit);
}

std::vector<Entry> Dictionary::findRussian(const QString& word, Match match, int limit) const {
    // Folded before the emptiness check, so a word of spaces alone finds nothing.
    const QString w = foldRussian(word.trimmed());
    if (w.isEmpty())
        return {};
    return find(russianKey(w), match, limit);
}

} // namespace dictionary
