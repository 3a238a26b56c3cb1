/*
 * Tests the readers that turn outside files into words and reviews: Anki packages in their three
 * collection forms, Mnemosyne card sets, other decks and delimited text lists. They also test
 * dictionary completion in Study::preview and how the history takes in imported reviews. Packages
 * are built in memory: collectionOf makes an SQLite file, zstdOf compresses it for the newest
 * form, and zipOf wraps entries in a zip through libzip. readWordFile chooses a format from the
 * bytes and the name and, on failure, returns nothing with a reason in why. wordsOf with
 * guessRoles then gives TDictRec rows, and reviewsOf gives the reviews that go with them.
 */
#include "model/dictionary/dictionary.h"
#include "model/formats/wordfile.h"
#include "model/formats/ziparchive.h"
#include "model/memory/history.h"
#include "model/study.h"
#include "tests/support/tempdir.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <zip.h>
#include <zstd.h>

using namespace importing;

namespace {

QString s(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// A zip archive of the given entries, made in memory with libzip.
QByteArray zipOf(const std::vector<std::pair<QString, QByteArray>>& entries) {
    zip_error_t error;
    zip_error_init(&error);
    // An empty growable buffer. The archive is written into it when zip_close runs.
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    // An extra reference keeps target alive through zip_close, which would otherwise free it along
    // with the archive.
    zip_source_keep(target);
    zip_t* z = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    for (const auto& [name, bytes] : entries) {
        zip_source_t* data =
            zip_source_buffer_create(bytes.constData(), size_t(bytes.size()), 0, &error);
        // Each entry's buffer is read only at zip_close, with no copy made beforehand (the last
        // size argument is 0), so entries must outlive the loop, which it does as the caller's
        // argument.
        zip_file_add(z, name.toUtf8().constData(), data, ZIP_FL_ENC_UTF_8);
    }
    zip_close(z);
    QByteArray out;
    zip_stat_t st;
    // The finished archive is read back whole. If the source cannot be stat'ed or opened, out
    // stays empty.
    if (zip_source_stat(target, &st) == 0 && zip_source_open(target) == 0) {
        out.resize(qsizetype(st.size));
        zip_source_read(target, out.data(), st.size);
        zip_source_close(target);
    }
    // Drops the reference taken by zip_source_keep.
    zip_source_free(target);
    zip_error_fini(&error);
    return out;
}

QByteArray zstdOf(const QByteArray& bytes) {
    // ZSTD_compressBound is the largest size the output can reach, so one call always has room.
    // The buffer is then cut to the size actually written, at level 3.
    QByteArray out(qsizetype(ZSTD_compressBound(size_t(bytes.size()))), '\0');
    out.resize(qsizetype(
        ZSTD_compress(out.data(), size_t(out.size()), bytes.constData(), size_t(bytes.size()), 3)));
    return out;
}

// A collection with the tables and columns the reader uses, filled by sql.
QByteArray collectionOf(const char* sql) {
    // The database has to be a file for sqlite3. It is read back as bytes, and the TempDir removes
    // the file when collectionOf returns.
    TempDir dir;
    const QString path = dir.file(QStringLiteral("c.db"));
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    const char* schema =
        "CREATE TABLE col (id integer primary key, models text not null);"
        "CREATE TABLE notes (id integer primary key, mid integer not null, flds text not null);"
        "CREATE TABLE cards (id integer primary key, nid integer not null, queue integer);"
        "CREATE TABLE revlog (id integer primary key, cid integer not null, ease integer, "
        "type integer);";
    EXPECT_EQ(sqlite3_exec(db, schema, nullptr, nullptr, nullptr), SQLITE_OK);
    char* error = nullptr;
    // Errors from sql surface as a failed expectation that shows SQLite's message, and the broken
    // collection is still returned.
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << error;
    sqlite3_free(error);
    sqlite3_close(db);
    return dir.read(QStringLiteral("c.db"));
}

// col maps model 7 to its three field names in ord order, and notes use mid 7. Note 10 (猫) has
// cards 100 and 101; note 11 (犬) has card 110. Each revlog id is also the review time in
// milliseconds. Of the four revlog rows, the tests expect three reviews with one missed, the ease
// 1 row; the ease 0, type 4 row gives no review.
const char* kTwoWords =
    "INSERT INTO col VALUES (1, '{\"7\": {\"flds\": [{\"name\": \"Vocabulary-Kanji\", \"ord\": 0},"
    " {\"name\": \"Vocabulary-Kana\", \"ord\": 1}, {\"name\": \"Vocabulary-English\", \"ord\": "
    "2}]}}');"
    "INSERT INTO notes VALUES (10, 7, '猫\x1fねこ\x1f"
    "cat'), (11, 7, '犬\x1fいぬ\x1f"
    "dog');"
    "INSERT INTO cards VALUES (100, 10, 2), (101, 10, 2), (110, 11, 0);"
    "INSERT INTO revlog VALUES (1700000000000, 100, 1, 0), (1700000600000, 101, 3, 0),"
    " (1700086400000, 100, 4, 1), (1700090000000, 100, 0, 4);";

// A fixed .apkg name and default options, so only the bytes change from case to case.
std::optional<WordFile> read(const QByteArray& bytes, QString* why = nullptr) {
    return readWordFile(bytes, QStringLiteral("deck.apkg"), {}, why);
}

} // namespace

// "Дополнить из словаря" on a package of the core-vocabulary shape, English meanings only: the
// word the dictionary has gets its Russian meaning, the other keeps its English one; the
// reviews stay with their words.
TEST(AnkiPackage, AnEnglishPackageIsCompletedFromTheDictionary) {
    // The dictionary knows 猫 and 日本語 but not 犬.
    const auto d = dictionary::Dictionary::fromBytes(dictionary::write(
        {{{s("猫")}, {s("ねこ")}, {s("кошка")}, {s("cat")}, true},
         {{s("日本語")}, {s("にほんご")}, {s("японский язык")}, {s("Japanese")}, true}}));
    ASSERT_TRUE(d);
    const QByteArray package = zipOf({{s("collection.anki21"), collectionOf(kTwoWords)}});
    // The deck's words are passed empty, so every package word is new.
    const ImportPreview p = Study::preview(package, s("core.apkg"), {}, {}, d.get());
    ASSERT_TRUE(p.file) << p.error.toStdString();
    ASSERT_EQ(p.words.size(), 2u);
    EXPECT_EQ(p.words[0].Translation, s("кошка"));
    EXPECT_EQ(p.words[1].Translation, s("dog"));
    ASSERT_EQ(p.filled.size(), 2u);
    // 猫's "cat" became "кошка", which is marked as a filled meaning. 犬 is not in the dictionary,
    // so it keeps "dog" and nothing is marked for it.
    EXPECT_TRUE(p.filled[0].meaning);
    EXPECT_FALSE(p.filled[1].meaning || p.filled[1].reading);
    EXPECT_EQ(p.filledMeanings, 1);
    // Three reviews, from kTwoWords' revlog.
    EXPECT_EQ(p.reviews.size(), 3u);
    // Without the dictionary nothing changes.
    EXPECT_EQ(Study::preview(package, s("core.apkg"), {}, {}).words[0].Translation, s("cat"));

    // A list without readings: each gets the dictionary's, the unknown word keeps its row.
    const QByteArray csv = QStringLiteral("Vocabulary-Kanji;Vocabulary-English\n猫;cat\n"
                                          "日本語;\n犬;dog\n")
                               .toUtf8();
    // A semicolon list with a header and no kana column. 猫 gets a reading and replaces "cat"; 日本語
    // had no meaning and gets both; 犬 is unknown and keeps "dog" with no reading. So two readings
    // and two meanings are filled.
    const ImportPreview list = Study::preview(csv, s("list.csv"), {}, {}, d.get());
    ASSERT_EQ(list.words.size(), 3u);
    const QStringList got = {list.words[0].Kana + u'/' + list.words[0].Translation,
                             list.words[1].Kana + u'/' + list.words[1].Translation,
                             list.words[2].Kana + u'/' + list.words[2].Translation};
    EXPECT_EQ(got, QStringList({s("ねこ/кошка"), s("にほんご/японский язык"), s("/dog")}));
    EXPECT_EQ(list.filledReadings, 2);
    EXPECT_EQ(list.filledMeanings, 2);
}

TEST(AnkiPackage, ReadsNotesCountsAndReviewsOfAnyCollection) {
    const QByteArray legacy = collectionOf(kTwoWords);
    // The same collection in each of the three forms. In the third, the plain collection.anki2
    // holds one note and no col row; only by following meta to the zstd-compressed
    // collection.anki21b can the reader find both words.
    for (const auto& [name, package] :
         {std::pair{"collection.anki2", zipOf({{s("collection.anki2"), legacy}})},
          {"collection.anki21", zipOf({{s("collection.anki21"), legacy}})},
          {"anki21b named by meta",
           zipOf({{s("meta"), QByteArray("\x08\x03", 2)},
                  {s("collection.anki2"), collectionOf("INSERT INTO notes VALUES (1, 1, 'x')")},
                  {s("collection.anki21b"), zstdOf(legacy)}})}}) {
        SCOPED_TRACE(name);
        QString why;
        const auto file = read(package, &why);
        ASSERT_TRUE(file) << why.toStdString();
        EXPECT_EQ(file->kind, FileKind::AnkiPackage);
        // The field names come from col's models JSON, in ord order.
        EXPECT_EQ(file->table.columnNames, QStringList({s("Vocabulary-Kanji"), s("Vocabulary-Kana"),
                                                        s("Vocabulary-English")}));
        const std::vector<TDictRec> words = wordsOf(*file, guessRoles(file->table));
        ASSERT_EQ(words.size(), 2u);
        EXPECT_EQ(words[0].Kanji, s("猫"));
        // Attempts 3 adds up the gradings of cards 100 and 101; the ease 1 row is the one miss.
        EXPECT_EQ(words[0].Attempts, 3); // both cards' gradings, not the manual entry
        EXPECT_EQ(words[0].Misses, 1);
        EXPECT_EQ(words[1].Attempts, 0);
        const std::vector<Review> reviews = reviewsOf(*file, words);
        ASSERT_EQ(reviews.size(), 3u);
        EXPECT_EQ(reviews[0].at, 1700000000000);
        EXPECT_FALSE(reviews[0].remembered);
        EXPECT_TRUE(reviews[1].remembered);
        EXPECT_EQ(reviews[0].source, s("anki"));
        EXPECT_EQ(reviews[0].id, s("anki-1700000000000-100"));
        EXPECT_FALSE(reviews[0].answerMs); // this log keeps no times
    }
    // Anki's own logs keep how long each answer took: it becomes the review's answer time.
    const QByteArray timed = collectionOf(
        "ALTER TABLE revlog ADD COLUMN time integer;"
        "INSERT INTO col VALUES (1, '{\"7\": {\"flds\": [{\"name\": \"Front\", \"ord\": 0}]}}');"
        "INSERT INTO notes VALUES (10, 7, '猫');"
        "INSERT INTO cards VALUES (100, 10, 2);"
        "INSERT INTO revlog VALUES (1700000000000, 100, 3, 1, 4200), (1700000600000, 100, 1, 1, "
        "0);");
    const auto file = read(zipOf({{s("collection.anki2"), timed}}));
    ASSERT_TRUE(file);
    const std::vector<Review> reviews = reviewsOf(*file, wordsOf(*file, guessRoles(file->table)));
    ASSERT_EQ(reviews.size(), 2u);
    EXPECT_EQ(reviews[0].answerMs, 4200);
    EXPECT_FALSE(reviews[1].answerMs);
}

// A core-vocabulary package writes a word of kana alone in its kanji field: imported into a
// deck that holds the word without kanji, it adds no second one.
TEST(AnkiPackage, KanaInTheKanjiFieldAddsNoDuplicate) {
    const QByteArray core = collectionOf(
        "INSERT INTO col VALUES (1, '{\"7\": {\"flds\": [{\"name\": \"Vocabulary-Kanji\", "
        "\"ord\": 0}, {\"name\": \"Vocabulary-Furigana\", \"ord\": 1}, {\"name\": "
        "\"Vocabulary-Kana\", \"ord\": 2}, {\"name\": \"Vocabulary-English\", \"ord\": 3}]}}');"
        "INSERT INTO notes VALUES (10, 7, 'ありがとう\x1fありがとう\x1fありがとう\x1fthank you'),"
        " (11, 7, '日本\x1f日本[にほん]\x1fにほん\x1fJapan');"
        "INSERT INTO cards VALUES (100, 10, 2), (110, 11, 2);");
    const auto file = read(zipOf({{s("collection.anki2"), core}}));
    ASSERT_TRUE(file);
    const std::vector<TDictRec> words = wordsOf(*file, guessRoles(file->table));
    ASSERT_EQ(words.size(), 2u);
    // The kanji field equals the kana, so the word is kept with no kanji.
    EXPECT_EQ(words[0].Kanji, QString());
    EXPECT_EQ(words[0].Kana, s("ありがとう"));
    EXPECT_EQ(words[1].Kana, s("にほん")); // the kana column, not the furigana one
    TDictRec thanks;
    thanks.Kana = s("ありがとう");
    thanks.Translation = s("спасибо");
    std::vector<TDictRec> deck = {thanks};
    // ありがとう matches the deck's kana-only word, so it is skipped and the deck keeps "спасибо"; 日本
    // is appended. The result is one added and one skipped.
    const Outcome o = merge(deck, words, true);
    EXPECT_EQ(o.added, 1);
    EXPECT_EQ(o.skipped, 1);
    ASSERT_EQ(deck.size(), 2u);
    EXPECT_EQ(deck[0].Translation, s("спасибо"));
    EXPECT_EQ(deck[1].Kanji, s("日本"));
}

TEST(AnkiPackage, HostileOrDamagedPackagesAreRefusedWithAReason) {
    const QByteArray good = collectionOf(kTwoWords);
    // Ten bytes are cut off the end of the compressed stream.
    QByteArray cut = zstdOf(good);
    cut.chop(10);
    // Answers true from the first check, so any read that asks stops at once.
    const importing::CancelCheck cancelled = [] {
        return true;
    };
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* reason; // part of the message; "" for a cancelled read (no message)
        importing::CancelCheck cancel = nullptr;
    };
    // Every case must fail with its reason somewhere in why. The view runs an endless recursive
    // query, and it must be refused with the missing-table message and not read; the random pages
    // keep only the first 100 bytes of a real database.
    const std::vector<Case> cases = {
        {"a zip signature and nothing else", QByteArray("PK\x03\x04garbage", 11), "zip"},
        {"no collection", zipOf({{s("media"), "{}"}}), "нет коллекции collection.anki2"},
        {"meta names a missing collection",
         zipOf({{s("meta"), QByteArray("\x08\x02", 2)}, {s("collection.anki2"), good}}),
         "collection.anki21"},
        {"a collection that is no database", zipOf({{s("collection.anki2"), "hello"}}),
         "повреждена"},
        {"a cut zstd stream", zipOf({{s("collection.anki21b"), cut}}), "повреждена"},
        {"notes is a view",
         zipOf({{s("collection.anki2"),
                 collectionOf("DROP TABLE notes; CREATE VIEW notes AS WITH RECURSIVE n(x) AS "
                              "(SELECT 1 UNION ALL SELECT x + 1 FROM n) SELECT x AS id, 1 AS "
                              "mid, '' AS flds FROM n")}}),
         "нет таблицы notes"},
        {"a database of random pages",
         zipOf({{s("collection.anki2"), good.left(100) + QByteArray(good.size() - 100, '\xA5')}}),
         "повреждена"},
        {"cancelled", zipOf({{s("collection.anki2"), good}}), "", cancelled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set beforehand, so a reader that leaves why untouched on failure is caught.
        QString why = QStringLiteral("unset");
        ReadOptions options;
        options.cancelled = c.cancel;
        EXPECT_FALSE(readWordFile(c.bytes, s("x.apkg"), options, &why));
        // An empty reason marks the cancelled case: why must be cleared and not left as "unset".
        if (*c.reason)
            EXPECT_TRUE(why.contains(s(c.reason))) << why.toStdString();
        else
            EXPECT_TRUE(why.isEmpty()) << why.toStdString();
    }
}

TEST(AnkiPackage, UnpackingStopsAtTheCap) {
    // One MiB of zeros compresses to very little, so only the unpacked size can reach the cap.
    const QByteArray zeros(1 << 20, '\0');
    bool tooLarge = false;
    // A 100 000-byte cap stops unpacking with tooLarge set and no result. A 2 MiB cap returns the
    // data whole and clears tooLarge.
    EXPECT_FALSE(unzstd(zstdOf(zeros), 100'000, &tooLarge));
    EXPECT_TRUE(tooLarge);
    EXPECT_EQ(unzstd(zstdOf(zeros), 2 << 20, &tooLarge), zeros);
    EXPECT_FALSE(tooLarge);

    const QByteArray archive = zipOf({{s("big"), zeros}});
    // Deflate keeps the archive under the cap that its single entry then exceeds.
    ASSERT_LT(archive.size(), 100'000); // deflated
    const ZipArchive zip(archive);
    EXPECT_FALSE(zip.read(s("big"), 100'000, &tooLarge));
    EXPECT_TRUE(tooLarge);
    EXPECT_EQ(zip.read(s("big"), 1 << 20, &tooLarge), zeros);
    // A missing entry fails without setting tooLarge.
    EXPECT_FALSE(zip.read(s("missing"), 1 << 20, &tooLarge));
    EXPECT_FALSE(tooLarge);
}

TEST(AnkiPackage, ReviewsJoinTheHistoryOnce) {
    const auto file = read(zipOf({{s("collection.anki21"), collectionOf(kTwoWords)}}));
    ASSERT_TRUE(file);
    const std::vector<Review> reviews = reviewsOf(*file, wordsOf(*file, guessRoles(file->table)));
    TempDir dir;
    ReviewHistory history;
    ASSERT_TRUE(history.open(dir.file(s("history.db"))));
    // Starts at -1 so that a count left unwritten would show.
    int added = -1;
    ASSERT_TRUE(history.addMany(reviews, &added));
    EXPECT_EQ(added, 3);
    ASSERT_TRUE(history.addMany(reviews, &added));
    EXPECT_EQ(added, 0); // importing twice adds nothing twice
    // Three reviews and one miss. lastAt is the ease 4 row's time; the later ease 0 row gave no
    // review.
    const auto memory = history.memoryOf(s("猫"), s("ねこ"));
    ASSERT_TRUE(memory) << history.error().toStdString();
    EXPECT_EQ(memory->reviews, 3);
    EXPECT_EQ(memory->misses, 1);
    EXPECT_EQ(memory->lastAt, 1700086400000);
    // The counting trigger is back and the marks agree: the derived table counts as up to date.
    Review own;
    own.at = 1700090000000;
    own.kanji = s("猫");
    own.kana = s("ねこ");
    ASSERT_TRUE(history.add(own));
    history.close();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(dir.file(s("history.db")).toUtf8().constData(), &db), SQLITE_OK);
    // Returns -1 when the query gives no row.
    const auto scalar = [db](const char* sql) {
        sqlite3_stmt* q = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &q, nullptr);
        const qint64 v = sqlite3_step(q) == SQLITE_ROW ? sqlite3_column_int64(q, 0) : -1;
        sqlite3_finalize(q);
        return v;
    };
    EXPECT_EQ(scalar("SELECT count(*) FROM sqlite_schema WHERE name = 'reviews_inserted'"), 1);
    EXPECT_EQ(scalar("SELECT value FROM meta WHERE key = 'changes'"), 4);
    EXPECT_EQ(scalar("SELECT value FROM meta WHERE key = 'derived'"), 4);
    sqlite3_close(db);
    ReviewHistory again;
    ASSERT_TRUE(again.open(dir.file(s("history.db"))));
    // A fresh open also counts the review added with add.
    EXPECT_EQ(again.memoryOf(s("猫"), s("ねこ"))->reviews, 4);
}

TEST(MnemosyneCards, FactsCardsAndTheirRepetitions) {
    // Facts (type 16) hold the word's fields, and cards (type 6) point to a fact. c1 and c2 both
    // belong to f1, so 猫's Attempts is 2 + 5 + 1 + 0 = 8 from ac_rp and rt_rp, and its Misses is 1
    // + 0 = 1 from lps. c3 points to no fact and adds nothing; f2 has no card, so 犬 has 0
    // attempts.
    const QByteArray xml = R"(<?xml version="1.0" encoding="utf-8"?>
<openSM2sync number_of_entries="5">
<log type="10" o_id="t1"><name>японский</name></log>
<log type="16" o_id="f1"><f>猫</f><p_1>ねこ</p_1><m_1>кошка</m_1></log>
<log type="16" o_id="f2"><f>犬</f><p_1>いぬ</p_1><m_1>собака &amp; пёс</m_1></log>
<log type="6" o_id="c1" fact="f1" fact_v="3.1" gr="2" ac_rp="2" rt_rp="5" lps="1"/>
<log type="6" o_id="c2" fact="f1" fact_v="3.2" gr="-1" ac_rp="1" rt_rp="0" lps="0"/>
<log type="6" o_id="c3" fact="missing" gr="-1" ac_rp="9" rt_rp="9" lps="9"/>
</openSM2sync>)";
    QString why;
    const auto file =
        read(zipOf({{s("METADATA"), "card_set_name:Японский\n"}, {s("cards.xml"), xml}}), &why);
    ASSERT_TRUE(file) << why.toStdString();
    EXPECT_EQ(file->kind, FileKind::Mnemosyne);
    const std::vector<TDictRec> words = wordsOf(*file, guessRoles(file->table));
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words[0].Kanji, s("猫"));
    EXPECT_EQ(words[0].Kana, s("ねこ"));
    EXPECT_EQ(words[0].Translation, s("кошка"));
    EXPECT_EQ(words[0].Attempts, 8);
    EXPECT_EQ(words[0].Misses, 1);
    // The XML entity is decoded in the meaning.
    EXPECT_EQ(words[1].Translation, s("собака & пёс"));
    EXPECT_EQ(words[1].Attempts, 0);

    // Cut-off XML fails, and the reason names cards.xml.
    EXPECT_FALSE(read(zipOf({{s("cards.xml"), "<openSM2sync><log"}}), &why));
    EXPECT_TRUE(why.contains(s("cards.xml"))) << why.toStdString();
}

TEST(DeckFile, AnotherDecksWordsComeWithTheirCounts) {
    // The "\xFF\xFE" mark followed by the QString's UTF-16 units as they lie in memory.
    const QByteArray deck =
        QByteArray("\xFF\xFE", 2) +
        QByteArray(reinterpret_cast<const char*>(
                       s("*1\r\n猫=ねこ=кошка=2=5\r\n#=はい=да=0=1\r\n").utf16()),
                   2 * s("*1\r\n猫=ねこ=кошка=2=5\r\n#=はい=да=0=1\r\n").size());
    QString why;
    const auto file = readWordFile(deck, s("other.sb"), {}, &why);
    ASSERT_TRUE(file) << why.toStdString();
    EXPECT_EQ(file->kind, FileKind::Deck);
    const std::vector<TDictRec> words = wordsOf(*file, guessRoles(file->table));
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words[0].Kanji, s("猫"));
    // "=2=5" reads as 2 misses and 5 attempts, and the "#" line gives an inactive word with no
    // kanji.
    EXPECT_EQ(words[0].Attempts, 5);
    EXPECT_EQ(words[0].Misses, 2);
    EXPECT_EQ(words[1].Kana, s("はい"));
    EXPECT_FALSE(words[1].Active);
    // Plain bytes under a .sb name fail with the deck reader's line error and nothing more.
    EXPECT_FALSE(readWordFile("not a deck", s("other.sb"), {}, &why));
    EXPECT_EQ(why, s("Ошибка в строке 0!"));
}

TEST(WordFile, BinaryFilesAreNoWordLists) {
    QString why;
    // Non-text bytes under a .txt name are refused as binary data.
    EXPECT_FALSE(readWordFile(QByteArray("\x7F"
                                         "ELF\x02\x01\x01\0\0\0",
                                         10),
                              s("a.txt"), {}, &why));
    EXPECT_TRUE(why.contains(s("двоичные данные"))) << why.toStdString();
    // UTF-16 with its mark is text.
    const QString text = s("猫\tねこ\tкошка\n");
    // The tab and newline put zero bytes into the UTF-16 data. With its mark, the file must still
    // be taken as text and read as a tab-separated list.
    QByteArray utf16("\xFF\xFE", 2);
    utf16 += QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    const auto file = readWordFile(utf16, s("a.txt"), {}, &why);
    ASSERT_TRUE(file);
    EXPECT_EQ(wordsOf(*file, guessRoles(file->table)).at(0).Kana, s("ねこ"));
}

TEST(WordFile, ACancelledTextReadingStopsWithoutAReason) {
    QByteArray list;
    for (int i = 0; i < 10000; ++i)
        list += "猫\tねこ\tкошка\n";
    const importing::CancelCheck cancelled = [] {
        return true;
    };
    // Ten thousand rows, but a check that always answers true stops the parsing early, so fewer
    // than ten rows come back.
    EXPECT_LT(parseDelimited(QString::fromUtf8(list), std::nullopt, cancelled).rows.size(), 10u);
    ReadOptions options;
    options.cancelled = cancelled;
    QString why = s("unset");
    // Cancelled reading fails and clears why, so a caller can tell a cancellation from an error.
    EXPECT_FALSE(readWordFile(list, s("list.txt"), options, &why));
    EXPECT_TRUE(why.isEmpty());
}
