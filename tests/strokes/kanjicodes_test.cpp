/*
 * Tests the kanji code table: the compiled-in bytes, how they split into lines, and the lookups
 * that turn a UTF-16 unit or a key string into a code and a picture file name. The resource-backed
 * tests share the BuiltInTable fixture, which registers the resources once per suite before
 * anything reaches KanjiCodes::builtIn(). The parameterised UnitLookup and KeyLookup suites
 * inherit that set-up. The splitting, lookup and value tests build tables from their own bytes and
 * need no resources.
 */
#include "strokes/kanjicodes.h"
#include "tests/support/printers.h"

#include <QCryptographicHash>
#include <QFile>
#include <gtest/gtest.h>

// The resources live in a static library; this reference makes the linker keep them.
static void initResources() {
    // Qt's resource macro cannot be used inside a namespace, which is why this helper sits outside
    // the anonymous namespace.
    Q_INIT_RESOURCE(resources);
}

namespace {

class BuiltInTable : public testing::Test {
protected:
    // Runs once before the suite's first test, so the resources are registered before table()
    // first reaches builtIn(); each derived parameterised suite runs it again for itself.
    static void SetUpTestSuite() { initResources(); }

    // Returns a reference to the one built-in table; no test copies it.
    static const KanjiCodes& table() { return KanjiCodes::builtIn(); }
};

// The compiled-in bytes, exactly as the generator writes them.
TEST_F(BuiltInTable, ResourceHoldsTheGeneratedBytes) {
    QFile file(QStringLiteral(":/RCDATA_0"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray data = file.readAll();

    EXPECT_EQ(data.size(), 95338); // 6355 lines of 13 characters plus CR LF, then 13
    EXPECT_TRUE(data.startsWith("0x4EDD=0x8157\r\n0x4E9C=0x889F\r\n"));
    EXPECT_TRUE(data.endsWith("\r\n0x7199=0xEAA4")); // no line end after the last line
    // 6355 line ends but 6356 lines, because the last line has no line end.
    EXPECT_EQ(data.count("\r\n"), 6355);
    // The hash pins every byte, so a regenerated resource that differs anywhere fails here, even
    // when the size and ends still match.
    EXPECT_EQ(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex(),
              QByteArray("a3063b96513982efa92517b9e506a2308fcc1c425d08174725e06855d9afdd05"));
}

TEST_F(BuiltInTable, LoadsEveryLineInResourceOrder) {
    const QByteArrayList& lines = table().lines();
    ASSERT_EQ(lines.size(), 6356);
    struct Row {
        // Counted from 1, so the lookup below indexes with number - 1.
        qsizetype number; // from 1
        const char* text;
    };
    // The symbol-row ideograph first, then the first and last kanji of each level.
    for (const Row& row :
         {Row{1, "0x4EDD=0x8157"}, Row{2, "0x4E9C=0x889F"}, Row{2966, "0x8155=0x9872"},
          Row{2967, "0x5F0C=0x989F"}, Row{6355, "0x51DC=0xEAA3"}, Row{6356, "0x7199=0xEAA4"}})
        EXPECT_EQ(lines[row.number - 1], QByteArray(row.text)) << "line " << row.number;
}

// For every line, the key the caller forms for the line's character finds that very line (the
// names are unique and in the key's form), and the file name is the value's own four digits.
TEST_F(BuiltInTable, EveryKanjiFindsItsOwnLineAndPicture) {
    for (const QByteArray& line : table().lines()) {
        SCOPED_TRACE(line.toStdString());
        // Each line is "0x" plus four hex digits, "=", then "0x" plus four more, e.g.
        // "0x4E9C=0x889F": first(6) is the name "0x4E9C" and sliced(7) skips the "=" to give
        // "0x889F".
        ASSERT_EQ(line.size(), 13);
        const QString name = QString::fromLatin1(line.first(6));
        const QString value = QString::fromLatin1(line.sliced(7));
        bool ok = false;
        // sliced(2) drops the "0x"; "4E9C" read in base 16 gives the unit 0x4E9C, and ok turns
        // false on any non-hex text.
        const auto unit = char16_t(name.sliced(2).toUShort(&ok, 16));
        ASSERT_TRUE(ok);

        // keyOf must reproduce the name exactly as the file spells it, prefix and digit case
        // included.
        EXPECT_EQ(KanjiCodes::keyOf(unit), name);
        EXPECT_EQ(table().LookupCode(name), value);
        const std::optional<quint16> code = table().codeOf(unit);
        ASSERT_TRUE(code.has_value());
        // The file name is the value without its "0x" plus ".gif": "0x889F" gives "889F.gif".
        EXPECT_EQ(KanjiCodes::pictureFileName(*code), value.sliced(2) + QStringLiteral(".gif"));
    }
}

// An empty value means the unit is absent; file is then not checked.
struct UnitCase {
    const char* name;
    char16_t unit;
    const char* value; // empty: not in the table
    const char* file;
};

class UnitLookup : public BuiltInTable, public testing::WithParamInterface<UnitCase> {};

TEST_P(UnitLookup, KeyOfTheUnitGivesTheCodeAndFile) {
    const UnitCase& c = GetParam();
    EXPECT_EQ(table().LookupCode(KanjiCodes::keyOf(c.unit)), QLatin1String(c.value));
    const std::optional<quint16> code = table().codeOf(c.unit);
    // An absent key gives an empty string from LookupCode, which matches the empty QLatin1String
    // above, and no code from codeOf.
    if (*c.value == '\0') {
        EXPECT_FALSE(code.has_value());
    } else {
        ASSERT_TRUE(code.has_value());
        EXPECT_EQ(KanjiCodes::pictureFileName(*code), QLatin1String(c.file));
    }
}

// The name lambda turns each case's name into the test name, so the names keep to letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Units, UnitLookup,
    testing::Values(UnitCase{"Kanji_a", u'亜', "0x889F", "889F.gif"},
                    UnitCase{"Kanji_ki_LastLine", u'熙', "0xEAA4", "EAA4.gif"},
                    UnitCase{"Kanji_rin_AddedIn1990", u'凜', "0xEAA3", "EAA3.gif"},
                    UnitCase{"SymbolRowIdeograph", u'仝', "0x8157", "8157.gif"},
                    UnitCase{"Hiragana", u'あ', "", ""}, UnitCase{"LatinLetter", u'A', "", ""},
                    UnitCase{"Digit", u'1', "", ""}, UnitCase{"IterationMark", u'々', "", ""},
                    UnitCase{"IdeographicZero", u'〇', "", ""},
                    UnitCase{"IdeographOutsideJis0208", u'丂', "", ""},
                    UnitCase{"Cp932VendorKanji", u'纊', "", ""},
                    UnitCase{"Jis0213OnlyKanji", u'俱', "", ""},
                    // The two halves of U+2000B, a kanji outside the Basic Multilingual Plane.
                    UnitCase{"HighSurrogate", u'\xD840', "", ""},
                    UnitCase{"LowSurrogate", u'\xDC0B', "", ""}),
    [](const testing::TestParamInfo<UnitCase>& info) { return std::string(info.param.name); });

struct KeyCase {
    const char* name;
    const char16_t* key;
    const char* value;
};

class KeyLookup : public BuiltInTable, public testing::WithParamInterface<KeyCase> {};

// A lookup ignores the case of the prefix and digits, but the key must be the whole name: no
// trimming, no prefix-less form, no whole line, and values are never searched.
TEST_P(KeyLookup, MatchesWholeNamesWithoutRegardToCase) {
    const KeyCase& c = GetParam();
    EXPECT_EQ(table().LookupCode(QStringView(c.key)), QLatin1String(c.value));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyLookup,
    testing::Values(
        KeyCase{"UpperCase", u"0x4E9C", "0x889F"}, KeyCase{"LowerCase", u"0x4e9c", "0x889F"},
        KeyCase{"UpperCasePrefix", u"0X4E9C", "0x889F"}, KeyCase{"WithoutPrefix", u"4E9C", ""},
        KeyCase{"Empty", u"", ""}, KeyCase{"TrailingSpace", u"0x4E9C ", ""},
        KeyCase{"ShortOfADigit", u"0x4E9", ""}, KeyCase{"WholeLine", u"0x4E9C=0x889F", ""},
        KeyCase{"FullWidthDigit", u"\xFF10x4E9C", ""}, KeyCase{"ValueAsKey", u"0x889F", ""}),
    [](const testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

struct SplitCase {
    const char* name;
    QByteArray data;
    QByteArrayList lines;
};

class Splitting : public testing::TestWithParam<SplitCase> {};

// CR LF is one line end; a lone CR or a lone LF is one each. A final line end adds no empty line,
// so "\n\r" gives two empty lines, not three.
TEST_P(Splitting, EndsLinesAtCrLfCrOrLf) {
    EXPECT_EQ(KanjiCodes(GetParam().data).lines(), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Data, Splitting,
    testing::Values(SplitCase{"Empty", "", {}},
                    SplitCase{"LastLineWithoutLineEnd", "a=1\r\nb=2", {"a=1", "b=2"}},
                    SplitCase{"LineEndAtTheEnd", "a=1\r\nb=2\r\n", {"a=1", "b=2"}},
                    SplitCase{"LoneLfAndLoneCr", "a=1\nb=2\rc=3", {"a=1", "b=2", "c=3"}},
                    SplitCase{"EmptyLineKept", "a=1\r\n\r\nb=2", {"a=1", "", "b=2"}},
                    SplitCase{"CrBeforeCrLf", "a=1\r\r\nb=2", {"a=1", "", "b=2"}},
                    SplitCase{"LfThenCr", "\n\r", {"", ""}}),
    [](const testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

// Tables with the shapes the compiled-in one never has, to pin down which line a lookup takes.
TEST(LookupCode, TakesTheFirstMatchingLineAndTheTextAfterItsFirstSeparator) {
    // The first line has no "=", so it has no name and is skipped by every lookup.
    const KanjiCodes codes(QByteArray("0x4E9C\r\n"       // no "=": no name, never matches
                                      "0x4e9c=first\r\n" // same name in other case, earlier
                                      "0x4E9C=second\r\n"
                                      "0x5F0C=0x989F=x"));
    // The earlier line wins even though its name differs in case from the key.
    EXPECT_EQ(codes.LookupCode(u"0x4E9C"), QStringLiteral("first"));
    // Only the first "=" separates: everything after it, further "=" included, is the value.
    EXPECT_EQ(codes.LookupCode(u"0x5F0C"), QStringLiteral("0x989F=x"));
    // A default-constructed table has no lines, so every lookup is empty.
    EXPECT_TRUE(KanjiCodes().LookupCode(u"0x4E9C").isEmpty());
}

struct ValueCase {
    const char* name;
    const char16_t* value;
    std::optional<quint16> code;
};

class ValueCode : public testing::TestWithParam<ValueCase> {};

// The value needs its "0x" prefix and then only hex digits whose number fits 16 bits; a sign, a
// blank or a missing digit gives no code.
TEST_P(ValueCode, ReadsTheDigitsAfterThePrefix) {
    EXPECT_EQ(KanjiCodes::codeOfValue(QStringView(GetParam().value)), GetParam().code);
}

// Leading zeros beyond four digits are accepted ("0x0000889F"), but 0x10000 overflows 16 bits and
// gives none.
INSTANTIATE_TEST_SUITE_P(Values, ValueCode,
                         testing::Values(ValueCase{"FourDigits", u"0x889F", 0x889F},
                                         ValueCase{"LowerCaseDigits", u"0xeaa4", 0xEAA4},
                                         ValueCase{"FewerDigits", u"0x41", 0x41},
                                         ValueCase{"LeadingZeros", u"0x0000889F", 0x889F},
                                         ValueCase{"Empty", u"", std::nullopt},
                                         ValueCase{"PrefixOnly", u"0x", std::nullopt},
                                         ValueCase{"NotHex", u"0x88G9", std::nullopt},
                                         ValueCase{"Blank", u"0x 889", std::nullopt},
                                         ValueCase{"Negative", u"0x-1", std::nullopt},
                                         ValueCase{"BeyondSixteenBits", u"0x10000", std::nullopt}),
                         [](const testing::TestParamInfo<ValueCase>& info) {
                             return std::string(info.param.name);
                         });

// Codes below four digits are zero-padded: 0x41 gives "0041.gif".
TEST(PictureFileName, IsFourUpperCaseDigitsAndGif) {
    EXPECT_EQ(KanjiCodes::pictureFileName(0x889F), QStringLiteral("889F.gif"));
    EXPECT_EQ(KanjiCodes::pictureFileName(0xEAA4), QStringLiteral("EAA4.gif"));
    EXPECT_EQ(KanjiCodes::pictureFileName(0x41), QStringLiteral("0041.gif"));
}

} // namespace
