#include "model/formats/exporttext.h"
#include "model/formats/importtext.h"
#include "model/formats/wordfile.h"

#include <QStringEncoder>
#include <gtest/gtest.h>
#include <iconv.h>

using namespace importing;

namespace {

QString s(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Bytes of text in another encoding, made by the C library's iconv (not by the decoder's own
// library), as another program would write them.
QByteArray iconvBytes(const char* utf8, const char* to) {
    iconv_t cd = iconv_open(to, "UTF-8");
    EXPECT_NE(cd, iconv_t(-1)) << to;
    QByteArray in(utf8);
    QByteArray out(in.size() * 4 + 16, '\0');
    char* inp = in.data();
    char* outp = out.data();
    size_t inLeft = size_t(in.size()), outLeft = size_t(out.size());
    EXPECT_NE(iconv(cd, &inp, &inLeft, &outp, &outLeft), size_t(-1)) << to;
    iconv_close(cd);
    out.truncate(out.size() - qsizetype(outLeft));
    return out;
}

} // namespace

TEST(ImportText, EncodingsByMarkAndByDetection) {
    const char* text = "日本語\tにほんご\tяпонский язык\n犬\tいぬ\tсобака\n";
    struct Case {
        const char* what;
        QByteArray bytes;
        Encoding encoding;
    } cases[] = {
        {"UTF-8", QByteArray(text), Encoding::Utf8},
        {"UTF-8 with a mark", "\xEF\xBB\xBF" + QByteArray(text), Encoding::Utf8},
        {"UTF-16LE with a mark", iconvBytes(text, "UTF-16"), Encoding::Utf16LE},
        {"UTF-16BE with a mark", "\xFE\xFF" + iconvBytes(text, "UTF-16BE"), Encoding::Utf16BE},
        {"Shift_JIS with Cyrillic", iconvBytes(text, "CP932"), Encoding::ShiftJis},
        {"EUC-JP", iconvBytes("日本語\tにほんご\n犬\tいぬ\n", "EUC-JP"), Encoding::EucJp},
    };
    for (const Case& c : cases) {
        const Decoded d = decode(c.bytes);
        EXPECT_EQ(d.encoding, c.encoding) << c.what;
        EXPECT_TRUE(d.text.startsWith(s("日本語\tにほんご"))) << c.what;
        EXPECT_FALSE(d.text.contains(QChar::ReplacementCharacter)) << c.what;
    }
    // The dialog's choice overrides the guess.
    EXPECT_EQ(decode(iconvBytes(text, "CP932"), Encoding::EucJp).encoding, Encoding::EucJp);
    EXPECT_EQ(decode(QByteArray()).text, QString());
}

TEST(ImportText, RowsFieldsAndSeparators) {
    struct Case {
        const char* what;
        const char* text;
        const char* separator;
        std::vector<QStringList> rows;
    } cases[] = {
        {"tabs, CRLF, a blank line",
         "犬\tいぬ\tсобака\r\n\r\n猫\tねこ\tкошка\r\n",
         "\t",
         {{s("犬"), s("いぬ"), s("собака")}, {s("猫"), s("ねこ"), s("кошка")}}},
        {"semicolons guessed over commas in the text",
         "犬;いぬ;собака, пёс\n猫;ねこ;кошка\n",
         ";",
         {{s("犬"), s("いぬ"), s("собака, пёс")}, {s("猫"), s("ねこ"), s("кошка")}}},
        {"RFC 4180 quotes",
         "\"犬\",\"いぬ\",\"собака, \"\"пёс\"\"\nи друг\"\n猫,ねこ,кошка",
         ",",
         {{s("犬"), s("いぬ"), s("собака, \"пёс\"\nи друг")}, {s("猫"), s("ねこ"), s("кошка")}}},
        {"pipes",
         "犬|いぬ|собака\n猫|ねこ|кошка\n",
         "|",
         {{s("犬"), s("いぬ"), s("собака")}, {s("猫"), s("ねこ"), s("кошка")}}},
        {"one column", "いぬ\nねこ\n", "\t", {{s("いぬ")}, {s("ねこ")}}},
    };
    for (const Case& c : cases) {
        const Table t = parseDelimited(s(c.text));
        EXPECT_EQ(t.separator, s(c.separator)) << c.what;
        EXPECT_EQ(t.rows, c.rows) << c.what;
    }
}

TEST(ImportText, AnkisPlainTextHeaders) {
    const Table t =
        parseDelimited(s("#separator:Pipe\n#html:false\n#notetype:Japanese\n#deck:JLPT N5\n"
                         "#columns:Expression|Reading|Meaning|Tags\n#tags column:4\n# a comment\n"
                         "犬|いぬ|<b>dog</b>|animals\n# another comment\n猫|ねこ|cat|\n"));
    EXPECT_EQ(t.separator, s("|"));
    EXPECT_FALSE(t.html);
    EXPECT_EQ(t.notetype, s("Japanese"));
    EXPECT_EQ(t.deck, s("JLPT N5"));
    EXPECT_EQ(t.columnNames, (QStringList{s("Expression"), s("Reading"), s("Meaning"), s("Tags")}));
    EXPECT_EQ(t.tagsColumn, 3);
    ASSERT_EQ(t.rows.size(), 2u);
    EXPECT_EQ(t.rows[0][2], s("<b>dog</b>")); // kept: the file says it holds no HTML
    EXPECT_EQ(guessRoles(t),
              (std::vector<Role>{Role::Kanji, Role::Kana, Role::Translation, Role::Tags}));
    EXPECT_EQ(parseDelimited(s("#separator:tab\na\tb\n")).separator, s("\t"));
    EXPECT_EQ(parseDelimited(s("#separator:Semicolon\na;b\n")).separator, s(";"));
}

// Anki's export with the note type, deck, id and tags in columns of their own: those are no
// fields (the note type's name is not a translation), and the tag of a switched-off word counts.
TEST(ImportText, AnkisColumnHeadersAreHonoured) {
    const Table t = parseDelimited(
        s("#separator:tab\n#html:true\n#guid column:1\n#notetype column:2\n#deck column:3\n"
          "#tags column:7\n"
          "a1B2c3\tJapanese (recognition)\tCore 2k::Step 1\t犬\tいぬ\tdog\tN5 отключено\n"
          "d4E5f6\tJapanese (recognition)\tCore 2k::Step 1\t猫\tねこ\tcat\tN5\n"));
    EXPECT_EQ(t.guidColumn, 0);
    EXPECT_EQ(t.notetypeColumn, 1);
    EXPECT_EQ(t.deckColumn, 2);
    EXPECT_EQ(t.tagsColumn, 6);
    const std::vector<Role> roles = guessRoles(t);
    EXPECT_EQ(roles, (std::vector<Role>{Role::Skip, Role::Skip, Role::Skip, Role::Kanji, Role::Kana,
                                        Role::Translation, Role::Tags}));
    const std::vector<TDictRec> words = wordsOf(t, roles);
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words[0].Translation, s("dog"));
    EXPECT_FALSE(words[0].Active);
    EXPECT_TRUE(words[1].Active);
}

// Lists pasted from a text, fields between spaced dashes or "=": the dash or "=" is guessed, and
// a column of mostly Cyrillic or Latin text is never the kanji or the kana.
TEST(ImportText, PastedListsWithDashesAndEquals) {
    const struct {
        const char* text;
        const char* separator;
    } cases[] = {
        {"味噌 — みそ — мисо-паста, соевая\n醤油 — しょうゆ — соевый соус\n", " — "},
        {"味噌 – みそ – мисо-паста\n醤油 – しょうゆ – соус, соевый\n", " – "},
        {"味噌 - みそ - мисо-паста\n醤油 - しょうゆ - соевый соус\n", " - "},
        {"味噌=みそ=мисо-паста\n醤油=しょうゆ=соевый соус\n", "="},
    };
    for (const auto& c : cases) {
        const Table t = parseDelimited(s(c.text));
        EXPECT_EQ(t.separator, s(c.separator)) << c.text;
        const std::vector<TDictRec> words = wordsOf(t, guessRoles(t));
        ASSERT_EQ(words.size(), 2u) << c.text;
        EXPECT_EQ(words[0].Kanji, s("味噌")) << c.text;
        EXPECT_EQ(words[0].Kana, s("みそ")) << c.text;
        EXPECT_TRUE(words[0].Translation.startsWith(s("мисо-паста"))) << c.text;
    }
    // A line that did not split is never taken for a writing.
    const Table unsplit = parseDelimited(s("味噌 / みそ / мисо-паста и соевый соус\n"));
    EXPECT_NE(guessRoles(unsplit).front(), Role::Kanji);
    EXPECT_EQ(guessRoles(parseDelimited(s("#columns:Kanji\tKana\ninu\tdog\nneko\tcat\n"))),
              (std::vector<Role>{Role::Skip, Role::Skip}));
}

// Anki's core-vocabulary decks write a word of kana alone in the kanji field: it is a word
// without kanji, and it matches the deck's own (also one an earlier import wrote with kana in
// its kanji field). A "…-Kana" column is the reading even after a "…-Furigana" one.
TEST(ImportText, KanaInTheKanjiFieldIsAWordWithoutKanji) {
    const Table t = parseDelimited(
        s("#columns:Vocabulary-Kanji\tVocabulary-Furigana\tVocabulary-Kana\tVocabulary-English\n"
          "ありがとう\tありがとう\tありがとう\tthank you\nテレビ\tテレビ\tテレビ\tTV\n"
          "日本\t日本[にほん]\tにほん\tJapan\nTシャツ\tTシャツ[ティーシャツ]\tティーシャツ\tT-"
          "shirt\n"));
    const std::vector<Role> roles = guessRoles(t);
    EXPECT_EQ(roles, (std::vector<Role>{Role::Kanji, Role::Skip, Role::Kana, Role::Translation}));
    const std::vector<TDictRec> words = wordsOf(t, roles);
    ASSERT_EQ(words.size(), 4u);
    const std::pair<const char*, const char*> expected[] = {
        {"", "ありがとう"}, {"", "テレビ"}, {"日本", "にほん"}, {"Tシャツ", "ティーシャツ"}};
    for (size_t i = 0; i < words.size(); ++i) {
        EXPECT_EQ(words[i].Kanji, s(expected[i].first)) << i;
        EXPECT_EQ(words[i].Kana, s(expected[i].second)) << i;
    }
    TDictRec thanks; // the deck's own word
    thanks.Kana = s("ありがとう");
    thanks.Translation = s("спасибо");
    TDictRec tv; // written by an earlier import
    tv.Kanji = s("テレビ");
    tv.Kana = s("テレビ");
    tv.Translation = s("телевизор");
    std::vector<TDictRec> deck = {thanks, tv};
    const Outcome o = merge(deck, words, true);
    EXPECT_EQ(o.added, 2);
    EXPECT_EQ(o.skipped, 2);
    EXPECT_EQ(deck.size(), 4u);
    EXPECT_EQ(deck[0].Translation, s("спасибо"));
}

TEST(ImportText, FieldsAreCleaned) {
    const struct {
        const char* in;
        bool html;
        const char* out;
    } cases[] = {
        {"<div>dog<br>hound</div>", true, "dog hound"},
        {"cat &amp; kitten&nbsp;&lt;3&gt;", true, "cat & kitten <3>"},
        {"&#26085;&#x672C;", true, "日本"},
        {"&bogus; &#xD800; & alone", true, "&bogus; &#xD800; & alone"},
        {"犬[sound:inu.mp3] <img src=\"inu.jpg\">", true, "犬"},
        {"[sound:unclosed", false, ""},
        {"<b>not html</b>", false, "<b>not html</b>"},
        {"  many   spaces\n\tand lines ", false, "many spaces and lines"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cleanField(s(c.in), c.html), s(c.out)) << c.in;
}

TEST(ImportText, FuriganaIsSplitIntoKanjiAndKana) {
    const struct {
        const char* in;
        const char* kanji;
        const char* kana;
    } cases[] = {
        {"日本語[にほんご]", "日本語", "にほんご"},
        {"食[た]べる", "食べる", "たべる"},
        {"毎日[まいにち] 勉強[べんきょう]する", "毎日勉強する", "まいにちべんきょうする"},
        {"お 茶[ちゃ]", "お茶", "おちゃ"},
        {"犬", "犬", ""},
        {"壊[こわ", "壊[こわ", "壊[こわ"},
    };
    for (const auto& c : cases) {
        const Furigana f = splitFurigana(s(c.in));
        EXPECT_EQ(f.kanji, s(c.kanji)) << c.in;
        EXPECT_EQ(f.kana, s(c.kana)) << c.in;
    }
}

TEST(ImportText, ColumnsByNameAndByScript) {
    const auto rolesOf = [](const char* text) {
        return guessRoles(parseDelimited(s(text)));
    };
    using R = std::vector<Role>;
    EXPECT_EQ(rolesOf("#columns:Vocabulary-English\tVocabulary-Kana\tVocabulary-Kanji\n"
                      "dog\tいぬ\t犬\n"),
              (R{Role::Translation, Role::Kana, Role::Kanji}));
    EXPECT_EQ(rolesOf("#columns:Word\tWord Reading\tWord Meaning\n犬\tいぬ\tdog\n"),
              (R{Role::Kanji, Role::Kana, Role::Translation}));
    EXPECT_EQ(rolesOf("#columns:Front\tBack\n犬\tdog\n"), (R{Role::Kanji, Role::Translation}));
    // The program's own export's columns.
    EXPECT_EQ(rolesOf("Кандзи;Кана;Перевод;Попыток;Ошибок;Отключено\n犬;いぬ;собака;3;1;0\n"),
              (R{Role::Kanji, Role::Kana, Role::Translation, Role::Attempts, Role::Misses,
                 Role::SwitchedOff}));
    // No names: the script of the text; each kind once.
    EXPECT_EQ(rolesOf("собака\tいぬ\t犬\tпёс\nкошка\tねこ\t猫\tкот\n"),
              (R{Role::Translation, Role::Kana, Role::Kanji, Role::Skip}));
    EXPECT_EQ(rolesOf("いぬ,dog\nねこ,cat\n"), (R{Role::Kana, Role::Translation}));
    // A spreadsheet's header row names the columns and is no word.
    const Table sheet = parseDelimited(s("Meaning;Kanji;Reading;Notes\ndog;犬;いぬ;\n"));
    EXPECT_EQ(sheet.columnNames, (QStringList{s("Meaning"), s("Kanji"), s("Reading"), s("Notes")}));
    EXPECT_EQ(sheet.rows.size(), 1u);
    EXPECT_EQ(guessRoles(sheet), (R{Role::Translation, Role::Kanji, Role::Kana, Role::Skip}));
    EXPECT_EQ(parseDelimited(s("犬;dog\n")).rows.size(), 1u); // a word row stays a row
}

// The words of a file merged into a deck: a word already there keeps its counts and gets an
// empty translation filled in; a word twice in the file, or without kanji and kana, is skipped.
TEST(ImportText, WordsMergeIntoADeck) {
    const Table t = parseDelimited(s("#columns:Expression\tMeaning\n"
                                     "犬[いぬ]\tсобака\n猫[ねこ]\tкошка\n日本[にほん]\t\"a = "
                                     "b\"\n猫[ねこ]\tкошка\n\t\n#鳥\tптица\n"
                                     "*鳥[とり]\tптица\n"));
    const std::vector<TDictRec> words = wordsOf(t, guessRoles(t));
    ASSERT_EQ(words.size(), 6u);
    EXPECT_EQ(words[2].Translation, s("a - b")); // "=" would split a deck line
    EXPECT_EQ(words[5].Kanji, s("鳥"));          // "*" at a line's start is the deck's position

    TDictRec cat;
    cat.Kanji = s("猫");
    cat.Kana = s("ねこ");
    cat.Attempts = 7;
    cat.Misses = 2;
    TDictRec dog = cat;
    dog.Kanji = s("犬");
    dog.Kana = s("いぬ");
    dog.Translation = s("пёс");
    std::vector<TDictRec> deck = {cat, dog};
    const Outcome plan = merge(deck, words, false);
    EXPECT_EQ(deck.size(), 2u); // only counted
    const Outcome done = merge(deck, words, true);
    EXPECT_EQ(plan.added, done.added);
    EXPECT_EQ(done.added, 2);   // 日本, 鳥
    EXPECT_EQ(done.updated, 1); // 猫's empty translation
    EXPECT_EQ(done.skipped, 3); // 犬 already there, 猫 again, the empty row
    ASSERT_EQ(deck.size(), 4u);
    EXPECT_EQ(deck[0].Translation, s("кошка"));
    EXPECT_EQ(deck[0].Attempts, 7);
    EXPECT_EQ(deck[1].Translation, s("пёс"));
    EXPECT_EQ(deck[2].Kana, s("にほん"));
    EXPECT_TRUE(deck[3].Active);
}

// The deck written for Anki and for spreadsheets, byte for byte, and read back by the importer
// into an empty deck: the same deck, counts, switched-off and kana-only words included.
TEST(ExportText, AnkiTextAndCsvAndBackAgain) {
    TDictRec dog;
    dog.Kanji = s("犬");
    dog.Kana = s("いぬ");
    dog.Translation = s("собака; \"пёс\"");
    dog.Attempts = 3;
    dog.Misses = 1;
    TDictRec hello;
    hello.Kana = s("こんにちは");
    hello.Translation = s("здравствуйте, привет");
    hello.Active = false;
    hello.Attempts = 2;
    TDictRec tv;
    tv.Kana = s("テレビ");
    tv.Translation = s("телевизор");
    const std::vector<TDictRec> deck = {dog, hello, tv};

    const QByteArray anki = exporting::toAnkiText(deck);
    EXPECT_EQ(QString::fromUtf8(anki),
              s("#separator:tab\n#html:false\n#columns:Kanji\tKana\tTranslation\tAttempts\t"
                "Misses\tTags\n#tags column:6\n犬\tいぬ\t\"собака; \"\"пёс\"\"\"\t3\t1\t\n"
                "\tこんにちは\tздравствуйте, привет\t2\t0\tотключено\n"
                "\tテレビ\tтелевизор\t0\t0\t\n"));
    const QByteArray csv = exporting::toCsv(deck);
    EXPECT_TRUE(csv.startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(QString::fromUtf8(csv.mid(3)), s("Кандзи;Кана;Перевод;Попыток;Ошибок;Отключено\r\n"
                                               "犬;いぬ;\"собака; \"\"пёс\"\"\";3;1;0\r\n"
                                               ";こんにちは;здравствуйте, привет;2;0;1\r\n"
                                               ";テレビ;телевизор;0;0;0\r\n"));
    const QByteArray commas = exporting::toCsv(deck, u',');
    EXPECT_TRUE(
        QString::fromUtf8(commas).contains(s(",こんにちは,\"здравствуйте, привет\",2,0,1")));

    for (const QByteArray& bytes : {anki, csv, commas}) {
        const Table t = parseDelimited(decode(bytes).text);
        std::vector<TDictRec> empty;
        const Outcome o = merge(empty, wordsOf(t, guessRoles(t)), true);
        EXPECT_EQ(o.added, 3);
        EXPECT_EQ(empty, deck) << bytes.left(80).toStdString();
    }
}

// A vocabulary of KWordQuiz / Parley: written with the counts and the switch, read back; grades,
// "deactivated" and "inactive" as those programs write them.
TEST(Kvtml, WrittenAndReadBack) {
    TDictRec dog;
    dog.Kanji = s("犬");
    dog.Kana = s("いぬ");
    dog.Translation = s("собака & <пёс>");
    dog.Attempts = 5;
    dog.Misses = 2;
    TDictRec hello;
    hello.Kana = s("こんにちは");
    hello.Translation = s("привет");
    hello.Active = false;
    const QByteArray bytes = exporting::toKvtml({dog, hello}, s("Мой словарь"));
    EXPECT_TRUE(bytes.contains("<kvtml version=\"2.0\">"));
    QString why;
    const auto v = readWordFile(bytes, s("x.kvtml"), {}, &why);
    ASSERT_TRUE(v) << why.toStdString();
    EXPECT_EQ(v->kind, FileKind::Kvtml);
    const std::vector<Role> roles = guessRoles(v->table);
    const std::vector<TDictRec> words = wordsOf(*v, roles);
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words[0], dog);
    EXPECT_EQ(words[1].Kana, hello.Kana);
    EXPECT_EQ(words[1].Translation, hello.Translation);
    EXPECT_FALSE(words[1].Active);

    const QByteArray other = R"(<?xml version="1.0" encoding="UTF-8"?>
<kvtml version="2.0"><entries>
 <entry id="0"><inactive>true</inactive>
  <translation id="0"><text>猫</text><pronunciation>ねこ</pronunciation>
   <grade><currentgrade>2</currentgrade><count>4</count><errorcount>9</errorcount></grade>
  </translation>
  <translation id="1"><text>кошка</text></translation></entry>
 <entry id="1"><translation id="1"><text>собака</text></translation>
  <translation id="0"><text>犬</text></translation></entry>
</entries></kvtml>)";
    const auto read = readWordFile(other, s("vocabulary.xml"), {}, &why);
    ASSERT_TRUE(read) << why.toStdString();
    const std::vector<TDictRec> more = wordsOf(*read, guessRoles(read->table));
    ASSERT_EQ(more.size(), 2u);
    EXPECT_EQ(more[0].Kanji, s("猫"));
    EXPECT_EQ(more[0].Kana, s("ねこ"));
    EXPECT_EQ(more[0].Attempts, 4);
    EXPECT_EQ(more[0].Misses, 4); // never more misses than attempts
    EXPECT_FALSE(more[0].Active);
    EXPECT_EQ(more[1].Kanji, s("犬"));
    EXPECT_EQ(more[1].Translation, s("собака"));
    EXPECT_TRUE(more[1].Active);

    // Not a vocabulary, or one cut short.
    for (const char* notOne : {"", "<html></html>", "plain text", "<kvtml><entries><entry>"})
        EXPECT_FALSE(readKvtml(QByteArray(notOne)).has_value()) << notOne;
}
