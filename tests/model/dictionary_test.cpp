/*
 * Tests the dictionary module in two layers. A small hand-made entry list is written with
 * dictionary::write and read back with Dictionary::fromBytes. That checks lookup order, kana and
 * Russian folding, fill and entriesFor, and that damaged or cut bytes are refused or read without
 * harm. The second layer checks the dictionary file the build produced against the
 * Japanese-Russian dictd data and EDICT. The test reads those files itself, unzipping with zlib
 * and converting EUC-JP with iconv, and takes their paths from the SORABI_ macros.
 */
#include "model/deck/deckcodec.h"
#include "model/dictionary/dictionary.h"
#include "model/dictionary/fill.h"
#include "tests/support/text.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>
#include <iconv.h>
#include <zlib.h>

using dictionary::Dictionary;
using dictionary::Entry;
using Match = Dictionary::Match;

namespace {

// A few entries in the shapes the data has: kanji with kana, kana alone, Russian and English
// meanings, common and not.
std::vector<Entry> fixture() {
    // Two entries share 猫 and two share 水, each pair with one common entry, so the common-first
    // order can be checked. テレビ has no writing, which covers lookups of kana-only words.
    return {
        {l({"猫舌"}), l({"ねこじた"}), {}, l({"sensitivity to hot food"}), false},
        {l({"猫"}), l({"ねこ", "ネコ"}), l({"кошка"}), l({"cat"}), true},
        {l({"猫"}), l({"ねこま"}), {}, l({"cat (archaic)"}), false},
        {l({"黒猫"}), l({"くろねこ"}), l({"чёрная кошка"}), l({"black cat"}), false},
        {{}, l({"テレビ"}), l({"телевизор"}), l({"television"}), true},
        {l({"勉強"}), l({"べんきょう"}), l({"занятия, учёба"}), l({"study"}), true},
        {l({"水"}), l({"すい"}), {}, l({"Wednesday"}), false},
        {l({"水"}), l({"みず"}), l({"вода"}), l({"water"}), true},
    };
}

// Gives one "writing/reading" string per entry. An entry with no writing uses its first reading in
// both places, so テレビ shows as "テレビ/テレビ".
QStringList firstWritings(const std::vector<Entry>& entries) {
    QStringList out;
    for (const Entry& e : entries)
        out.append(e.writings.value(0, e.readings.value(0)) + u'/' + e.readings.value(0));
    return out;
}

// Round-trips the fixture through bytes. On failure it records the error and returns null, which
// callers catch with ASSERT_TRUE.
std::unique_ptr<Dictionary> fromFixture() {
    QString error;
    auto d = Dictionary::fromBytes(dictionary::write(fixture()), &error);
    EXPECT_TRUE(d) << error.toStdString();
    return d;
}

} // namespace

TEST(Dictionary, LooksUpByWritingReadingKatakanaAndRussian) {
    const auto d = fromFixture();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->size(), 8);
    struct Case {
        const char* query;
        bool russian;
        Match match;
        int limit;
        QStringList expected; // writing/reading of each entry, in order
    };
    // Russian queries match whole words of a meaning after folding. That is why "кошка" finds both
    // 猫 and 黒猫, and why "учеба" matches "учёба".
    const Case cases[] = {
        // Exact: the common entry first, the prefix matches left out.
        {"猫", false, Match::Exact, 10, l({"猫/ねこ", "猫/ねこま"})},
        // Prefix: the exact ones first, then common, then the shorter keys.
        {"猫", false, Match::Prefix, 10, l({"猫/ねこ", "猫/ねこま", "猫舌/ねこじた"})},
        {"猫", false, Match::Prefix, 1, l({"猫/ねこ"})},
        {"ねこ", false, Match::Exact, 10, l({"猫/ねこ"})},
        // Katakana typed for hiragana, and the other way round.
        {"ネコ", false, Match::Exact, 10, l({"猫/ねこ"})},
        {"てれび", false, Match::Exact, 10, l({"テレビ/テレビ"})},
        {"ねこ", false, Match::Prefix, 10, l({"猫/ねこ", "猫/ねこま", "猫舌/ねこじた"})},
        {"みず", false, Match::Exact, 10, l({"水/みず"})},
        {"水", false, Match::Exact, 10, l({"水/みず", "水/すい"})},
        // A word of a Russian meaning, "ё" and capitals folded.
        {"кошка", true, Match::Exact, 10, l({"猫/ねこ", "黒猫/くろねこ"})},
        {"Чёрная", true, Match::Exact, 10, l({"黒猫/くろねこ"})},
        {"черн", true, Match::Prefix, 10, l({"黒猫/くろねこ"})},
        {"учеба", true, Match::Exact, 10, l({"勉強/べんきょう"})},
        {"собака", true, Match::Prefix, 10, {}},
        {"犬", false, Match::Prefix, 10, {}},
        {"  ", false, Match::Prefix, 10, {}},
        {"", true, Match::Prefix, 10, {}},
    };
    // Each case goes through findRussian or findJapanese as its flag says, and the results are
    // compared as writing/reading strings in order.
    for (const Case& c : cases) {
        const auto found = c.russian ? d->findRussian(s(c.query), c.match, c.limit)
                                     : d->findJapanese(s(c.query), c.match, c.limit);
        EXPECT_EQ(firstWritings(found), c.expected) << c.query;
    }
    // An entry comes back whole.
    const auto cat = d->findJapanese(s("ねこ"), Match::Exact, 1);
    ASSERT_EQ(cat.size(), 1u);
    // Index 1 is the 猫/ねこ entry, so its second reading, English meaning and common flag must all
    // survive.
    EXPECT_EQ(cat[0], fixture()[1]);
}

TEST(Dictionary, FoldsKanaAndRussianWords) {
    // Katakana become hiragana and the long-vowel mark ー is kept. Russian text splits at spaces
    // and punctuation but keeps hyphenated words, and is lowercased with ё folded to е.
    EXPECT_EQ(dictionary::foldKana(s("ネコとテレビー")), s("ねことてれびー"));
    EXPECT_EQ(dictionary::russianWords(s("(с отриц.) нисколько, Ничуть; кто-то Ёж")),
              l({"с", "отриц", "нисколько", "ничуть", "кто-то", "еж"}));
    EXPECT_TRUE(dictionary::isKana(s("ねこネコ")));
    EXPECT_FALSE(dictionary::isKana(s("猫")));
    EXPECT_TRUE(dictionary::isRussian(s("cat, кошка")));
    EXPECT_FALSE(dictionary::isRussian(s("cat")));
}

TEST(Dictionary, FillsReadingsAndRussianMeaningsKeepingWhatItLacks) {
    const auto d = fromFixture();
    ASSERT_TRUE(d);
    struct Case {
        const char *kanji, *kana, *translation;
        const char *kana2, *translation2;
        bool reading, meaning;
    };
    const Case cases[] = {
        {"猫", "", "", "ねこ", "кошка", true, true},
        {"猫", "", "cat", "ねこ", "кошка", true, true},
        {"猫", "", "кот", "ねこ", "кот", true, false},    // a Russian translation stays
        {"猫", "ねこま", "", "ねこま", "", false, false}, // that reading has no Russian meaning
        {"水", "", "water", "みず", "вода", true, true},  // the common reading
        {"水", "すい", "Wednesday", "すい", "Wednesday", false, false},
        {"", "ネコ", "", "ネコ", "кошка", false, true},
        {"テレビ", "", "TV", "", "телевизор", false, true}, // kana alone needs no reading
        {"犬", "", "dog", "", "dog", false, false},         // not in the dictionary
        {"", "", "", "", "", false, false},
    };
    for (const Case& c : cases) {
        // fill returns the kana and translation to use. reading and meaning tell whether it
        // supplied the kana or a Russian translation, so an existing Russian translation or a
        // kana-only word leaves the flag false.
        const dictionary::Filled f = dictionary::fill(*d, s(c.kanji), s(c.kana), s(c.translation));
        EXPECT_EQ(f.kana, s(c.kana2)) << c.kanji << c.kana;
        EXPECT_EQ(f.translation, s(c.translation2)) << c.kanji << c.kana;
        EXPECT_EQ(f.reading, c.reading) << c.kanji << c.kana;
        EXPECT_EQ(f.meaning, c.meaning) << c.kanji << c.kana;
    }
    // Every entry for a card's word, the Russian ones first, each once.
    EXPECT_EQ(firstWritings(dictionary::entriesFor(*d, s("水"), s("みず"))),
              l({"水/みず", "水/すい"}));
    // By the kana only for a word without kanji: homophones written otherwise are other words.
    EXPECT_EQ(firstWritings(dictionary::entriesFor(*d, s("猫"), s("ねこ"))),
              l({"猫/ねこ", "猫/ねこま"}));
    EXPECT_EQ(firstWritings(dictionary::entriesFor(*d, QString(), s("ねこ"))), l({"猫/ねこ"}));
}

// A damaged file is refused or gives fewer entries; nothing is read outside it. Every byte of a
// small dictionary changed in turn, and the file cut at every length.
TEST(Dictionary, DamagedFilesAreRefusedOrReadSafely) {
    const QByteArray good = dictionary::write(fixture());
    // Indexes run from -1 to size(), one past each end, so entry must cope with values just
    // outside the range.
    const auto useAll = [](const QByteArray& bytes) {
        const auto d = Dictionary::fromBytes(bytes);
        if (!d)
            return;
        for (int i = -1; i <= d->size(); ++i)
            (void)d->entry(i);
        for (const char* q : {"猫", "ね", "みず", "テ"})
            (void)d->findJapanese(s(q), Match::Prefix, 10);
        (void)d->findRussian(s("ко"), Match::Prefix, 10);
    };
    // Each byte is XORed in turn with 0x01, 0x80 and 0xff, flipping its low bit, its high bit or
    // all of its bits.
    for (qsizetype i = 0; i < good.size(); ++i)
        for (const char x : {char(0x01), char(0x80), char(0xff)}) {
            QByteArray bad = good;
            bad[i] = char(bad[i] ^ x);
            useAll(bad);
        }
    // Every seventh length from 0 up, short of the whole file, must be refused.
    for (qsizetype n = 0; n < good.size(); n += 7)
        EXPECT_FALSE(Dictionary::fromBytes(good.left(n))) << n;
    QString error;
    // Eight ASCII letters followed by 60 bytes of 0xff must be refused with an error message.
    EXPECT_FALSE(Dictionary::fromBytes(QByteArray("SORADICT") + QByteArray(60, '\xff'), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(Dictionary::open(s("/nonexistent/sorabi-dict.bin"), &error));
    EXPECT_FALSE(error.isEmpty());
    // openNow carries its error in the result rather than an out parameter, and the message must
    // name the path.
    const dictionary::Opened none = dictionary::openNow(s("/nonexistent/sorabi-dict.bin"));
    EXPECT_FALSE(none.dictionary);
    EXPECT_TRUE(none.error.contains(s("/nonexistent/sorabi-dict.bin"))) << none.error.toStdString();
}

// The dictionary the build wrote, against the Debian files read here on their own: the dictd
// index's base64 offsets into the gunzipped text, and EDICT's EUC-JP lines.
namespace {

// Returns an empty array if the file cannot be opened, so the size checks after it fail instead of
// parsing nothing.
QByteArray readAll(const char* path) {
    QFile f(QString::fromLocal8Bit(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray gunzip(const QByteArray& in) {
    QByteArray out;
    z_stream z{};
    // Window bits 31 make zlib expect a gzip header.
    inflateInit2(&z, 31);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
    z.avail_in = uInt(in.size());
    char buf[65536];
    // The loop continues while inflate returns Z_OK. It ends at the stream's end or on any error,
    // keeping whatever each pass produced.
    for (int rc = Z_OK; rc == Z_OK;) {
        z.next_out = reinterpret_cast<Bytef*>(buf);
        z.avail_out = sizeof buf;
        rc = inflate(&z, Z_NO_FLUSH);
        out.append(buf, qsizetype(sizeof buf - z.avail_out));
    }
    inflateEnd(&z);
    return out;
}

// Reads the index's base64 digits as a big-endian number. For example, "Bc" is 1 × 64 + 28 = 92.
qint64 base64(const QString& digits) {
    static const QByteArray alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    qint64 v = 0;
    for (const QChar c : digits)
        v = v * 64 + alphabet.indexOf(char(c.unicode()));
    return v;
}

// The folded Cyrillic words of a text, as a set.
QSet<QString> cyrillicWords(const QString& text) {
    QSet<QString> out;
    static const QRegularExpression word(QStringLiteral("[\\x{0400}-\\x{04FF}]+"));
    for (auto it = word.globalMatch(text); it.hasNext();)
        out.insert(dictionary::foldRussian(it.next().captured()));
    return out;
}

std::unique_ptr<Dictionary> built() {
    QString error;
    auto d = Dictionary::open(QStringLiteral(SORABI_DICTIONARY_FILE), &error);
    EXPECT_TRUE(d) << error.toStdString();
    return d;
}

} // namespace

TEST(DictionaryData, EveryRussianEntryIsFoundByItsWritingAndReadingWithItsMeaning) {
    const QByteArray text = gunzip(readAll(SORABI_JPN_RUS_DICT));
    const QStringList index = QString::fromUtf8(readAll(SORABI_JPN_RUS_INDEX)).split(u'\n');
    ASSERT_GT(text.size(), 1000000);
    const auto d = built();
    ASSERT_TRUE(d);
    // Several index rows can point at the same article, so each offset and length pair is checked
    // once.
    QSet<QPair<qint64, qint64>> seen;
    int entries = 0, lookups = 0;
    QStringList missing;
    static const QRegularExpression japanese(QStringLiteral(
        "[\\x{3005}-\\x{3007}\\x{3040}-\\x{30FF}\\x{4E00}-\\x{9FFF}\\x{3400}-\\x{4DBF}"
        "\\x{FF10}-\\x{FF5A}]+"));
    for (const QString& row : index) {
        const QStringList f = row.split(u'\t');
        // Rows without exactly three tab fields are skipped, and so are the data's own
        // "00database" information rows.
        if (f.size() != 3 || f[0].startsWith(QStringLiteral("00database")))
            continue;
        // The second field is the article's offset into the unzipped text and the third is its
        // length.
        const QPair<qint64, qint64> at{base64(f[1]), base64(f[2])};
        if (seen.contains(at))
            continue;
        seen.insert(at);
        const QString body = QString::fromUtf8(text.mid(at.first, at.second));
        QString head = body.section(u'\n', 0, 0);
        // The headword line: words, each with its pronunciation between slashes and its
        // restrictions in brackets.
        head.remove(QRegularExpression(QStringLiteral("/[^/]*/")));
        // Removing the innermost parentheses until none remain also clears nested ones. For
        // example, "a(b(c))" becomes "a(b)" and then "a".
        const QRegularExpression innermost(QStringLiteral("\\([^()]*\\)"));
        while (head.contains(innermost))
            head.remove(innermost);
        const QSet<QString> meaning = cyrillicWords(body.section(u'\n', 1));
        ++entries;
        // Each run of kana, kanji or fullwidth letters left in the headword line is looked up. It
        // counts as found if any exact match among up to 200 has a Russian meaning with the same
        // folded word set as the article.
        for (auto it = japanese.globalMatch(head); it.hasNext();) {
            const QString word = it.next().captured();
            ++lookups;
            bool found = false;
            for (const Entry& e : d->findJapanese(word, Match::Exact, 200))
                for (const QString& m : e.russian)
                    found = found || cyrillicWords(m) == meaning;
            if (!found)
                missing.append(word);
        }
    }
    EXPECT_GT(entries, 6700);
    EXPECT_GT(lookups, 13000);
    EXPECT_TRUE(missing.isEmpty()) << missing.size() << " words without their meaning, as "
                                   << missing.mid(0, 20).join(u' ').toStdString();
}

TEST(DictionaryData, ReadingsForEdictsCommonWordsAndRussianForTheSampleDeck) {
    const auto d = built();
    ASSERT_TRUE(d);
    // EDICT's common words, "(P)", read with the C library's EUC-JP converter.
    QByteArray raw = readAll(SORABI_EDICT);
    ASSERT_GT(raw.size(), 1000000);
    iconv_t cd = iconv_open("UTF-8", "EUC-JP");
    // The output buffer is twice the input's size. Whatever is left unwritten is cut off after
    // conversion.
    QByteArray utf8(raw.size() * 2, Qt::Uninitialized);
    char* in = raw.data();
    size_t inLeft = size_t(raw.size()), outLeft = size_t(utf8.size());
    char* out = utf8.data();
    // When iconv stops on a byte it cannot convert, that byte is skipped and conversion resumes
    // after it.
    while (inLeft > 0 && iconv(cd, &in, &inLeft, &out, &outLeft) == size_t(-1)) {
        ++in;
        --inLeft;
    }
    iconv_close(cd);
    utf8.truncate(utf8.size() - qsizetype(outLeft));
    int common = 0, withReading = 0;
    for (const QString& line : QString::fromUtf8(utf8).split(u'\n')) {
        // Only common words that carry a bracketed reading are counted.
        if (!line.contains(QStringLiteral("/(P)/")) || !line.contains(u'['))
            continue;
        // The writing is the first word of the line, up to any ';' alternative and without a '('
        // annotation.
        const QString writing = line.section(u' ', 0, 0).section(u';', 0, 0).section(u'(', 0, 0);
        ++common;
        withReading += dictionary::fill(*d, writing, QString(), QString()).reading ? 1 : 0;
    }
    EXPECT_GT(common, 15000);
    // At least 99 in 100 must get a reading. For example, 15000 common words need 14850.
    EXPECT_GE(withReading, common * 99 / 100) << withReading << " of " << common;

    // The sample deck: a Russian meaning for every word the Japanese-Russian data holds (by its
    // kanji or its kana in the data's own index), and for nearly all.
    QSet<QString> held;
    // The first tab field of each index row is a headword, by kanji or by kana.
    for (const QString& row : QString::fromUtf8(readAll(SORABI_JPN_RUS_INDEX)).split(u'\n'))
        held.insert(row.section(u'\t', 0, 0));
    QFile deck(QStringLiteral(SORABI_RESOURCES "/sample.sb"));
    ASSERT_TRUE(deck.open(QIODevice::ReadOnly));
    const deckcodec::ParseResult decoded = deckcodec::parse(deck.readAll());
    ASSERT_TRUE(decoded.ok);
    int words = 0, inData = 0, russian = 0;
    QStringList lacking;
    for (const TDictRec& w : decoded.dict.Words) {
        ++words;
        const auto e = dictionary::entryFor(*d, w.Kanji, w.Kana, true);
        const bool has = e && !e->russian.isEmpty();
        russian += has ? 1 : 0;
        const bool holds = (!w.Kanji.isEmpty() && held.contains(w.Kanji)) ||
                           (!w.Kana.isEmpty() && held.contains(w.Kana));
        inData += holds ? 1 : 0;
        if (holds && !has)
            lacking.append(w.Kanji + u'/' + w.Kana);
    }
    EXPECT_GE(words, 80);
    EXPECT_TRUE(lacking.isEmpty()) << lacking.join(u' ').toStdString();
    // Since no held word may lack a meaning, equal counts also mean that no word outside the data
    // got one.
    EXPECT_EQ(russian, inData);
    // At least 96 in 100 words need a meaning. For example, 80 words need 77, since 77 × 100 =
    // 7700 ≥ 80 × 96 = 7680 while 76 would fall short.
    EXPECT_GE(russian * 100, words * 96) << russian << " of " << words;
}
