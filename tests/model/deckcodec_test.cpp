/*
 * Tests how deckcodec reads and writes deck files. parse turns bytes into a ParseResult holding an
 * ok flag, an entry count, the position from a leading star line (or -1) and the dictionary of
 * words. encode writes the first wordCount words after a star line carrying the position. The
 * inputs are built as text with the crlf helper and turned into bytes by le, be or utf8Bom.
 * Parameterised suites cover whole-file outcomes, single entry lines and the first line, and plain
 * tests cover encodings, line ends, round trips, cleanField and encoding detection.
 */
#include "model/deck/deckcodec.h"
#include "tests/support/deckbytes.h"
#include "tests/support/printers.h"

#include <QStringList>
#include <gtest/gtest.h>

using deckbytes::crlf;
using deckbytes::le;

namespace {

// Entry lines in the file's own order, kanji=kana=translation=misses=attempts. kWater is disabled
// by its leading mark and kHello has an empty kanji field, so between them they cover both flags
// and an empty first field.
const char* const kDog = "犬=いぬ=собака=1=4";
const char* const kWater = "#水=みず=вода=0=0";
const char* const kHello = "=こんにちは=здравствуйте; привет=0=2";

// Joins the lines with the crlf helper and parses them as UTF-16LE bytes, the form encode writes.
deckcodec::ParseResult parseLines(std::initializer_list<const char*> lines) {
    return deckcodec::parse(le(crlf(lines)));
}

// Builds the record a line should read as. Words are active unless the caller says otherwise,
// which matches a line without a leading mark.
TDictRec word(const char* kanji, const char* kana, const char* translation, int misses,
              int attempts, bool active = true) {
    TDictRec w;
    w.Kanji = QString::fromUtf8(kanji);
    w.Kana = QString::fromUtf8(kana);
    w.Translation = QString::fromUtf8(translation);
    w.Misses = misses;
    w.Attempts = attempts;
    w.Active = active;
    return w;
}

} // namespace

// Whether a file loads, and the n of "Ошибка в строке n!" when it does not.
struct OutcomeCase {
    const char* name;
    QString text;
    bool ok;
    // As the cases expect, a line without a separator is not counted, so a refused file's count
    // stops at the failing entry. For example, it is 2 in MalformedSecondEntryStopsTheLoad, where
    // "x=y" is the second entry and fails.
    int entries;
};

class DeckOutcome : public testing::TestWithParam<OutcomeCase> {};

// A refused file must also leave no words, so a half-read deck is never handed on.
TEST_P(DeckOutcome, LoadsOrNamesTheLine) {
    const deckcodec::ParseResult r = deckcodec::parse(le(GetParam().text));
    EXPECT_EQ(r.ok, GetParam().ok);
    EXPECT_EQ(r.entryCount, GetParam().entries);
    if (!r.ok) {
        EXPECT_TRUE(r.dict.Words.empty());
    }
}

// Each case's name becomes the test's name. A line without a separator is skipped between entries
// but refuses the file when it is last, while a trailing empty line loads and a trailing blank one
// does not. In TranslationWithSavedEquals, "a=b=0=0" leaves the one-character translation "a" and
// the misses "b", so that line fails twice over.
INSTANTIATE_TEST_SUITE_P(
    Files, DeckOutcome,
    testing::Values(
        OutcomeCase{"ZeroBytes", QString(), false, 0},
        // What the program writes when the last word is deleted: a deck of no words.
        OutcomeCase{"OnlyPositionLine", crlf({"*3"}), true, 0},
        OutcomeCase{"OnlyPositionLineAndEmptyLines", crlf({"*0", "", ""}), true, 0},
        OutcomeCase{"PositionLineAndALineWithoutSeparator", crlf({"*0", "просто текст"}), false, 0},
        OutcomeCase{"PositionLineAndBlanks", crlf({"*0", "  "}), false, 0},
        OutcomeCase{"OnlyEmptyLines", crlf({"", ""}), false, 0},
        OutcomeCase{"ThreeEntriesThenBlanks", crlf({kDog, kWater, kHello, "   "}), false, 3},
        OutcomeCase{"ThreeEntriesThenEmptyLine", crlf({kDog, kWater, kHello, ""}), true, 3},
        OutcomeCase{"LineWithoutSeparatorBetweenEntries", crlf({kDog, "просто текст", kHello}),
                    true, 2},
        OutcomeCase{"LastLineWithoutSeparator", crlf({kDog, kHello, "просто текст"}), false, 2},
        OutcomeCase{"TranslationOfOneCharacter", crlf({"犬=いぬ=A"}), false, 1},
        OutcomeCase{"TranslationOfTwoCharacters", crlf({"犬=いぬ=AB"}), true, 1},
        OutcomeCase{"NoTranslation", crlf({"犬=いぬ"}), false, 1},
        OutcomeCase{"MissesWithoutAttemptsSeparator", crlf({"犬=いぬ=собака=2"}), false, 1},
        OutcomeCase{"MalformedSecondEntryStopsTheLoad", crlf({kDog, "x=y", kHello}), false, 2},
        OutcomeCase{"CountNotANumber", crlf({"犬=いぬ=собака=x=1"}), false, 1},
        OutcomeCase{"EmptyMisses", crlf({"犬=いぬ=собака==1"}), false, 1},
        OutcomeCase{"AttemptsOfBlanksOnly", crlf({"犬=いぬ=собака=1= "}), false, 1},
        OutcomeCase{"CountBeyond32Bits", crlf({"犬=いぬ=собака=2147483648=1"}), false, 1},
        OutcomeCase{"PositionLineLooksLikeAnEntry", crlf({"*犬=いぬ=собака", kDog}), true, 1},
        OutcomeCase{"TranslationWithSavedEquals", crlf({"犬=いぬ=a=b=0=0"}), false, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// How one entry line reads.
struct EntryCase {
    const char* line;
    TDictRec expected;
};

class DeckEntry : public testing::TestWithParam<EntryCase> {};

// A "*0" position line comes first, so the case's line is read as the only entry.
TEST_P(DeckEntry, Reads) {
    const deckcodec::ParseResult r = parseLines({"*0", GetParam().line});
    ASSERT_TRUE(r.ok) << GetParam().line;
    ASSERT_EQ(r.dict.Words.size(), 1u);
    EXPECT_EQ(r.dict.Words[0], GetParam().expected) << GetParam().line;
}

// These lines show that blanks around fields are trimmed and that fullwidth ＝ and ＃ act as
// separator and mark. They also show that empty attempts read as 0, that fields after attempts are
// dropped, that signs are taken and that both ends of the 32-bit range survive.
INSTANTIATE_TEST_SUITE_P(
    Lines, DeckEntry,
    testing::Values(EntryCase{"犬=いぬ=AB", word("犬", "いぬ", "AB", 0, 0)},
                    EntryCase{"犬=いぬ=собака=2=", word("犬", "いぬ", "собака", 2, 0)},
                    EntryCase{"犬=いぬ=собака=2=13", word("犬", "いぬ", "собака", 2, 13)},
                    EntryCase{"犬=いぬ=собака=2=13=x", word("犬", "いぬ", "собака", 2, 13)},
                    EntryCase{"犬=いぬ=собака=-3=+4", word("犬", "いぬ", "собака", -3, 4)},
                    EntryCase{"犬＝いぬ＝собака＝1＝12", word("犬", "いぬ", "собака", 1, 12)},
                    EntryCase{"犬＝いぬ＝собака＝1＝", word("犬", "いぬ", "собака", 1, 0)},
                    EntryCase{" # 犬 = いぬ = собака = 1 = 12 ",
                              word("犬", "いぬ", "собака", 1, 12, false)},
                    EntryCase{"\t＃犬=いぬ=собака", word("犬", "いぬ", "собака", 0, 0, false)},
                    EntryCase{"=こんにちは=здравствуйте; привет=0=2",
                              word("", "こんにちは", "здравствуйте; привет", 0, 2)},
                    EntryCase{"#=いぬ=собака=2147483647=-2147483648",
                              word("", "いぬ", "собака", 2147483647, -2147483648, false)},
                    // Only a leading mark disables a word; one after the kanji is text.
                    EntryCase{"犬#=いぬ=собака", word("犬#", "いぬ", "собака", 0, 0)}));

// Disabled words count too: attempts are 4 + 0 + 5 + 2 = 11 and misses 1 + 0 + 3 + 0 = 4.
TEST(DeckCodec, TotalsAreSumsOverAllWords) {
    const deckcodec::ParseResult r = parseLines({kDog, kWater, "#猫=ねこ=кошка=3=5", kHello});
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.dict.TotalAttempts, 4 + 0 + 5 + 2);
    EXPECT_EQ(r.dict.TotalMisses, 1 + 3);
}

struct PositionCase {
    const char* firstLine;
    qint32 position; // -1: no position line
    size_t words;
};

class DeckPosition : public testing::TestWithParam<PositionCase> {};

// Each first line is followed by kDog, so the word count shows whether the first line was taken as
// a word.
TEST_P(DeckPosition, FirstLine) {
    const deckcodec::ParseResult r = parseLines({GetParam().firstLine, kDog});
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.position, GetParam().position);
    EXPECT_EQ(r.dict.Words.size(), GetParam().words);
}

// A star line with no number reads as position 0 and is never a word, even when it looks like an
// entry. An ordinary first line leaves the position at -1 and is read like any other, so kWater
// adds a second word and an empty or blank line adds none.
INSTANTIATE_TEST_SUITE_P(Lines, DeckPosition,
                         testing::Values(PositionCase{"*2", 2, 1}, PositionCase{"  *7  ", 7, 1},
                                         PositionCase{"＊5", 5, 1}, PositionCase{"*-3", -3, 1},
                                         PositionCase{"*abc", 0, 1}, PositionCase{"*", 0, 1},
                                         PositionCase{"*犬=いぬ=собака", 0, 1},
                                         // Not a position line: the first line is an ordinary line.
                                         PositionCase{kWater, -1, 2}, PositionCase{"", -1, 1},
                                         PositionCase{"   ", -1, 1}));

// The reference is UTF-16LE with CR LF between lines. Each of the seven line ends, in each of four
// byte forms, must give the same words and position 1.
TEST(DeckCodec, EveryEncodingAndLineEndReadsAlike) {
    const QStringList lines = {QStringLiteral("*1"), QString::fromUtf8(kDog),
                               QString::fromUtf8(kWater), QString::fromUtf8(kHello)};
    const deckcodec::ParseResult reference = deckcodec::parse(le(lines.join(u"\r\n")));
    ASSERT_TRUE(reference.ok);
    ASSERT_EQ(reference.dict.Words.size(), 3u);
    for (const QString& end :
         {QStringLiteral("\r\n"), QStringLiteral("\n"), QStringLiteral("\r"), QStringLiteral("\v"),
          QStringLiteral("\f"), QStringLiteral("\u2028"), QStringLiteral("\u2029")}) {
        // The trailing end leaves an empty last line, which ThreeEntriesThenEmptyLine shows is
        // still accepted.
        const QString text = lines.join(end) + end;
        const QByteArray encodings[] = {le(text), deckbytes::be(text), deckbytes::utf8Bom(text),
                                        text.toUtf8()};
        for (const QByteArray& bytes : encodings) {
            const deckcodec::ParseResult r = deckcodec::parse(bytes);
            EXPECT_TRUE(r.ok) << bytes.left(8).toHex().toStdString();
            EXPECT_EQ(r.position, 1);
            EXPECT_EQ(r.dict.Words, reference.dict.Words) << bytes.left(8).toHex().toStdString();
        }
    }
}

TEST(DeckCodec, LinesEndAsTheReaderSays) {
    // CR LF is one line end; LF CR is two, leaving an empty line that is skipped.
    EXPECT_TRUE(deckcodec::parse(le(QStringLiteral("a=b=cc\n\rd=e=ff"))).ok);
    EXPECT_EQ(deckcodec::parse(le(QStringLiteral("a=b=cc\n\rd=e=ff"))).dict.Words.size(), 2u);
    // U+0000 ends the text: what follows is never read.
    const deckcodec::ParseResult cut = deckcodec::parse(
        le(QStringLiteral("a=b=cc\r\nd=e=ff") + QChar(0) + QStringLiteral("\r\nx")));
    EXPECT_TRUE(cut.ok);
    EXPECT_EQ(cut.dict.Words.size(), 2u);
    // An odd byte at the end of UTF-16 text is no character.
    EXPECT_TRUE(deckcodec::parse(le(QStringLiteral("a=b=cc")) + QByteArray("\x41")).ok);
}

TEST(DeckCodec, EightBitTextWithoutMarkIsUtf8OrWindows1251) {
    // "кот=кошка" with the kana-less Russian deck of an old 8-bit file.
    const QByteArray cp1251("\xEA\xEE\xF2=\xEA\xEE\xF2=\xEA\xEE\xF8\xEA\xE0=1=2\r\n");
    // The bytes carry no mark, so the reader chooses the 8-bit encoding itself. As the test name
    // says, this text must come out as Windows-1251.
    const deckcodec::ParseResult r = deckcodec::parse(cp1251);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.dict.Words[0], word("кот", "кот", "кошка", 1, 2));
}

TEST(DeckCodec, WritesTheExactBytes) {
    std::vector<TDictRec> words = {word("犬", "いぬ", "собака", 1, 4),
                                   word("水", "みず", "вода", 0, 0, false),
                                   word("", "こんにちは", "здравствуйте; привет", -1, 2)};
    // Three words are written after "*2". The disabled word gets the leading mark, the empty kanji
    // leaves the line starting with '=', and -1 misses are written with the sign.
    const QByteArray bytes = deckcodec::encode(words, 3, 2);
    EXPECT_EQ(bytes, le(crlf({"*2", kDog, kWater, "=こんにちは=здравствуйте; привет=-1=2"})));
    // Only the first wordCount words are written.
    EXPECT_EQ(deckcodec::encode(words, 1, 0), le(crlf({"*0", kDog})));
}

// The words include both 32-bit extremes, a fullwidth semicolon and two disabled words, and all of
// these must come back unchanged along with position 3.
TEST(DeckCodec, RoundTripKeepsEveryFieldFlagCountAndThePosition) {
    const std::vector<TDictRec> words = {word("犬", "いぬ", "собака; пёс", 1, 4),
                                         word("水", "みず", "вода", 0, 0, false),
                                         word("", "テレビ", "телевизор", 2147483647, -2147483648),
                                         word("食べる", "たべる", "есть；кушать", 7, 7, false)};
    const deckcodec::ParseResult r = deckcodec::parse(deckcodec::encode(words, 4, 3));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.position, 3);
    EXPECT_EQ(r.dict.Words, words);
}

// Blanks around a field do not survive, because the reader trims every field, as the DeckEntry
// cases show.
TEST(DeckCodec, BlanksAroundFieldsAreLostOnTheRoundTrip) {
    const std::vector<TDictRec> words = {word(" 犬 ", "いぬ ", " собака", 0, 1)};
    const deckcodec::ParseResult r = deckcodec::parse(deckcodec::encode(words, 1, 0));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.dict.Words[0], word("犬", "いぬ", "собака", 0, 1));
}

// encode does not escape '=', so the line gets an extra field and parse then refuses the file.
TEST(DeckCodec, EqualsInATranslationIsWrittenUnchanged) {
    const std::vector<TDictRec> words = {word("犬", "いぬ", "a=b", 0, 0)};
    const QByteArray bytes = deckcodec::encode(words, 1, 0);
    EXPECT_EQ(bytes, le(crlf({"*0", "犬=いぬ=a=b=0=0"})));
    EXPECT_FALSE(deckcodec::parse(bytes).ok);
}

// Line breaks, tabs and other control characters, alone or in runs, become one space, and blanks
// at the ends go. An ideographic space is kept.
TEST(DeckCodec, CleanFieldPutsAPastedTextOnOneLine) {
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"犬\r\n", u"犬"},
        {u"  собака\n", u"собака"},
        {u"one\r\ntwo", u"one two"},
        {u"a\vb\fc", u"a b c"},
        {u"a\u0085b\u2028c\u2029d", u"a b c d"},
        {u"a\tb\u0001c\u007Fd\u009Fe", u"a b c d e"},
        {u"a\r\n\r\n\tb", u"a b"},
        {u"いぬ　", u"いぬ　"}, // an ideographic space is text
        {u"", u""},
    };
    // Each cleaned field is parsed back as the kanji of an entry, which checks that no character
    // left in it ends a line.
    for (const auto& [in, out] : cases) {
        const QString cleaned = deckcodec::cleanField(QString::fromUtf16(in));
        EXPECT_EQ(cleaned, QString::fromUtf16(out));
        // The reader takes the field back on one line, as it is.
        const deckcodec::ParseResult r = deckcodec::parse(
            deckbytes::le(QStringLiteral("*0\r\n") + cleaned + QStringLiteral("=か=t=0=0\r\n")));
        ASSERT_TRUE(r.ok);
        ASSERT_EQ(r.dict.Words.size(), 1u);
        EXPECT_EQ(r.dict.Words[0].Kanji, cleaned);
    }
}

// Only a whole byte-order mark selects a Unicode form. Plain text, no bytes at all, and the first
// two bytes of the UTF-8 mark all count as EightBit.
TEST(DeckCodec, EncodingIsToldByTheFirstBytes) {
    using deckcodec::TextEncoding;
    const std::pair<QByteArray, TextEncoding> cases[] = {
        {QByteArray("\xFF\xFE*\0"), TextEncoding::Utf16LE},
        {QByteArray("\xFE\xFF\0*"), TextEncoding::Utf16BE},
        {QByteArray("\xEF\xBB\xBF*0"), TextEncoding::Utf8},
        {QByteArray("*0\r\n"), TextEncoding::EightBit},
        {QByteArray(), TextEncoding::EightBit},
        {QByteArray("\xEF\xBB"), TextEncoding::EightBit},
    };
    for (const auto& [bytes, encoding] : cases)
        EXPECT_EQ(deckcodec::detectEncoding(bytes), encoding) << bytes.toHex().toStdString();
}
