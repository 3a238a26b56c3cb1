/*
 * Tests the deck model's loading and saving against real files in a temporary program folder. They
 * cover how a bare name resolves, how the stored position and the inactive marks build the active
 * list, how a failed load resets the model, and how a save protects the file it replaces.
 * ModelFixture points AppDir at a fresh TempDir, so every load and save by bare name stays inside
 * it; DeckSaveFailure and KeptCopy build on that fixture. Expected file bytes are built with
 * le(crlf(...)), so they are UTF-16LE with CRLF line ends, and the first line "*N" holds the
 * stored position.
 */
#include "model/deck/deckcodec.h"
#include "model/deck/trainermodel.h"
#include "platform/errors.h"
#include "tests/support/deckbytes.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/printers.h"
#include "tests/support/tempdir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <gtest/gtest.h>
#include <unistd.h>

using deckbytes::crlf;
using deckbytes::le;

namespace {

// A model whose program folder is a fresh temporary folder.
class ModelFixture : public testing::Test {
protected:
    // AppDir is set before any load, so a bare name such as "d.sb" resolves into the temporary
    // folder and not into the working directory.
    ModelFixture() { model.AppDir = dir.path(); }

    // Declared before model, so it is built first and destroyed after the model.
    TempDir dir;
    TrainerModel model;
};

// Six entries; the second is marked inactive by its leading "#". A load therefore gives the active
// list {0, 2, 3, 4, 5}, which holds five words. position becomes the first line, the stored "*N".
QByteArray fiveWords(const char* position) {
    return le(crlf({position, "一=いち=один", "#二=に=два", "三=さん=три", "四=よん=четыре",
                    "五=ご=пять", "六=ろく=шесть"}));
}

} // namespace

// The working directory is moved to the system temp folder. A load or save that resolved the bare
// name against it would show up as a d.sb there, and the later checks rule that out.
TEST_F(ModelFixture, BareNameIsReadFromAndWrittenToTheProgramFolder) {
    dir.write(QStringLiteral("d.sb"), fiveWords("*1"));
    const QString elsewhere = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QDir::tempPath()));
    const DeckLoadResult r = model.loadDeck(QStringLiteral("d.sb"));
    EXPECT_EQ(r.status, DeckLoadResult::Loaded);
    // Attempts 9 gives a line ending "=0=9": misses come first, then attempts, as "=2=5" reads
    // back as Misses 2 and Attempts 5 in the word-file tests.
    model.Dict.Words[0].Attempts = 9;
    EXPECT_TRUE(model.saveDeck(QStringLiteral("d.sb")));
    // The directory is restored before the checks, so the tests that follow run in the usual
    // directory.
    QDir::setCurrent(elsewhere);
    EXPECT_FALSE(QFileInfo::exists(QDir::tempPath() + QStringLiteral("/d.sb")));
    // mid(2) drops the two bytes le() puts in front (its byte-order mark), so the searched text
    // can match in the middle of the file.
    EXPECT_TRUE(dir.read(QStringLiteral("d.sb")).contains(le(QStringLiteral("=0=9\r\n")).mid(2)));
}

TEST_F(ModelFixture, PathWithAFolderIsTakenAsItIs) {
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    dir.write(QStringLiteral("sub/d.sb"), fiveWords("*0"));
    // A path with a folder part comes back from resolveDeckPath unchanged, which means it is not
    // joined to AppDir. The load below therefore passes the full dir.file path.
    EXPECT_EQ(model.resolveDeckPath(QStringLiteral("sub/d.sb")), QStringLiteral("sub/d.sb"));
    EXPECT_EQ(model.loadDeck(dir.file(QStringLiteral("sub/d.sb"))).status, DeckLoadResult::Loaded);
}

TEST_F(ModelFixture, LoadBuildsTheActiveListAndCounts) {
    dir.write(QStringLiteral("d.sb"), fiveWords("*2"));
    ASSERT_EQ(model.loadDeck(QStringLiteral("d.sb")).status, DeckLoadResult::Loaded);
    EXPECT_TRUE(model.DeckLoaded);
    EXPECT_EQ(model.WordCount, 6);
    EXPECT_EQ(model.ActiveList, (std::vector<qint32>{0, 2, 3, 4, 5}));
    EXPECT_EQ(model.ActiveCount, 5);
    // CurrentPos counts into the active list: "*2" names its third entry.
    EXPECT_EQ(model.CurrentPos, 2);
}

// Six words, five of them active, so valid positions run 0..4. "*4" is kept. "*5" and "*7" are
// past the end, and "*-3" is negative, so each becomes 0. So do "*abc", which is not a number, and
// a first line with no "*" at all.
TEST_F(ModelFixture, StoredPositionOutsideTheActiveListBecomesZero) {
    const std::pair<const char*, qint32> cases[] = {{"*4", 4},  {"*5", 0},   {"*7", 0},
                                                    {"*-3", 0}, {"*abc", 0}, {"一=いち=один", 0}};
    for (const auto& [firstLine, expected] : cases) {
        dir.write(QStringLiteral("d.sb"), fiveWords(firstLine));
        ASSERT_EQ(model.loadDeck(QStringLiteral("d.sb")).status, DeckLoadResult::Loaded);
        EXPECT_EQ(model.CurrentPos, expected) << firstLine;
    }
}

// Both the ASCII "#" and the full-width "＃" mark a word inactive. With no active word, the
// position still becomes 0 and not -1, while WordCount counts every word.
TEST_F(ModelFixture, AllWordsInactiveLoadsWithNoActiveWord) {
    dir.write(QStringLiteral("d.sb"), le(crlf({"*0", "#一=いち=один", "＃二=に=два"})));
    ASSERT_EQ(model.loadDeck(QStringLiteral("d.sb")).status, DeckLoadResult::Loaded);
    EXPECT_EQ(model.ActiveCount, 0);
    EXPECT_EQ(model.CurrentPos, 0);
    EXPECT_EQ(model.WordCount, 2);
}

// A deck is loaded first, so each failure below has to undo a loaded state and not just leave an
// empty model alone.
TEST_F(ModelFixture, FailedLoadsLeaveNoDeck) {
    dir.write(QStringLiteral("d.sb"), fiveWords("*2"));
    ASSERT_EQ(model.loadDeck(QStringLiteral("d.sb")).status, DeckLoadResult::Loaded);

    // An empty path resets the model to "no deck": DeckLoaded false, and WordCount and CurrentPos
    // at -1.
    EXPECT_EQ(model.loadDeck(QString()).status, DeckLoadResult::EmptyPath);
    EXPECT_FALSE(model.DeckLoaded);
    EXPECT_EQ(model.WordCount, -1);
    EXPECT_EQ(model.CurrentPos, -1);

    EXPECT_EQ(model.loadDeck(QStringLiteral("none.sb")).status, DeckLoadResult::Missing);
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.sb")));
    // A folder named like a deck is reported as Missing, not as a read error.
    EXPECT_EQ(model.loadDeck(QStringLiteral("folder.sb")).status, DeckLoadResult::Missing);

    // The second entry has only two fields, so the file is Malformed. entryCount is 2 here, one
    // for each entry line.
    dir.write(QStringLiteral("bad.sb"), le(crlf({"*0", "一=いち=один", "二=に"})));
    const DeckLoadResult bad = model.loadDeck(QStringLiteral("bad.sb"));
    EXPECT_EQ(bad.status, DeckLoadResult::Malformed);
    EXPECT_EQ(bad.entryCount, 2);
    EXPECT_FALSE(model.DeckLoaded);
    EXPECT_EQ(model.WordCount, -1);
    EXPECT_TRUE(model.Dict.Words.empty());
    EXPECT_EQ(model.ActiveCount, 0);
    // Nothing to write while no deck is loaded: the file stays as it was.
    EXPECT_TRUE(model.saveDeck(QStringLiteral("bad.sb")));
    EXPECT_EQ(dir.read(QStringLiteral("bad.sb")), le(crlf({"*0", "一=いち=один", "二=に"})));
}

TEST_F(ModelFixture, UnreadableFileRaisesAnErrorNamingIt) {
    dir.write(QStringLiteral("d.sb"), fiveWords("*0"));
    // The owner can only write the file, so reading it fails. That failure is thrown as
    // platform::Error instead of being returned as a status, and the text must name the full
    // resolved path.
    QFile::setPermissions(dir.file(QStringLiteral("d.sb")), QFile::WriteOwner);
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    try {
        model.loadDeck(QStringLiteral("d.sb"));
        ADD_FAILURE() << "no error";
    } catch (const platform::Error& e) {
        EXPECT_TRUE(e.text().contains(dir.file(QStringLiteral("d.sb")))) << e.text().toStdString();
    }
    // A thrown load also leaves the model with no deck.
    EXPECT_FALSE(model.DeckLoaded);
    EXPECT_EQ(model.WordCount, -1);
}

TEST_F(ModelFixture, SaveWritesTheDeckAsLoadedPlusItsChanges) {
    // LF line ends, spaces around fields, the full-width mark, no counts on the first word, and no
    // final newline.
    dir.write(QStringLiteral("d.sb"),
              le(QStringLiteral("*1\n 一 = いち = один \n＃二=に=два=1=3")));
    ASSERT_EQ(model.loadDeck(QStringLiteral("d.sb")).status, DeckLoadResult::Loaded);
    model.Dict.Words[0].Attempts = 1;
    ASSERT_TRUE(model.saveDeck(QStringLiteral("d.sb")));
    // The save trims the fields, writes "#" for the full-width mark, adds "=0=1" and uses CRLF.
    // "*1" turns into "*0" because only one word is active, so position 1 was already outside the
    // active list at load.
    EXPECT_EQ(dir.read(QStringLiteral("d.sb")),
              le(crlf({"*0", "一=いち=один=0=1", "#二=に=два=1=3"})));
}

// A failed save never touches the previous file.
class DeckSaveFailure : public ModelFixture {
protected:
    // Attempts 5 makes the next save differ from the file, so a save really writes. A save with
    // nothing new leaves the file alone, as ASaveThatWouldChangeNothingLeavesTheFileAlone shows.
    // before keeps the bytes that every failure must leave in place.
    void SetUp() override {
        dir.write(QStringLiteral("d.sb"), fiveWords("*0"));
        ASSERT_EQ(model.loadDeck(QStringLiteral("d.sb")).status, DeckLoadResult::Loaded);
        model.Dict.Words[0].Attempts = 5;
        before = dir.read(QStringLiteral("d.sb"));
    }
    QByteArray before;
};

TEST_F(DeckSaveFailure, DiskFullInTheMiddle) {
    {
        // Writes are capped at 40 bytes inside this scope, well under the size of six UTF-16
        // lines, so the save fails partway through.
        FileSizeLimit full(40);
        EXPECT_FALSE(model.saveDeck(QStringLiteral("d.sb")));
    }
    EXPECT_EQ(dir.read(QStringLiteral("d.sb")), before);
    // No half-written temporary file is left beside the deck.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("d.sb")});
}

TEST_F(DeckSaveFailure, FolderThatTakesNoNewFilesGetsTheFileRewrittenInPlace) {
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into every folder";
    // Read-only folder: no new file can be created in it. The save then rewrites d.sb in place and
    // still succeeds.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_TRUE(model.saveDeck(QStringLiteral("d.sb")));
    // Write permission is given back so the file can be read and the TempDir can remove its
    // folder.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(dir.read(QStringLiteral("d.sb")).contains(le(QStringLiteral("=0=5")).mid(2)));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("d.sb")});
}

TEST_F(DeckSaveFailure, PathIsAFolderOrInAMissingFolder) {
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.sb")));
    // A folder at the target path stays a folder, and a target in a folder that does not exist
    // fails; neither touches d.sb.
    EXPECT_FALSE(model.saveDeck(dir.file(QStringLiteral("folder.sb"))));
    EXPECT_TRUE(QFileInfo(dir.file(QStringLiteral("folder.sb"))).isDir());
    EXPECT_FALSE(model.saveDeck(dir.file(QStringLiteral("missing/d.sb"))));
    EXPECT_EQ(dir.read(QStringLiteral("d.sb")), before);
}

TEST(TrainerModel, DictionaryFileNameIsTheLastPathPart) {
    TrainerModel model;
    // The part after the last "/". A path that ends in "/" gives an empty name, and so does an
    // empty path.
    const std::pair<const char*, const char*> cases[] = {
        {"sample.sb", "sample.sb"}, {"/home/u/decks/n5.sb", "n5.sb"}, {"", ""}, {"decks/", ""}};
    for (const auto& [path, name] : cases) {
        model.Dictionary = QString::fromUtf8(path);
        EXPECT_EQ(model.dictionaryFileName(), QString::fromUtf8(name)) << path;
    }
}

TEST(SampleDeck, LoadsWithItsWordsAndWritesBackTheSameBytes) {
    TrainerModel model;
    // The bundled deck: between 60 and 100 words, some inactive, and at least one with no kanji.
    // Encoding the loaded words again with deckcodec::encode must give the file's exact bytes.
    model.AppDir = QStringLiteral(SORABI_RESOURCES "/");
    ASSERT_EQ(model.loadDeck(QStringLiteral("sample.sb")).status, DeckLoadResult::Loaded);
    EXPECT_GE(model.WordCount, 60);
    EXPECT_LE(model.WordCount, 100);
    EXPECT_LT(model.ActiveCount, model.WordCount);
    EXPECT_TRUE(std::any_of(model.Dict.Words.begin(), model.Dict.Words.end(),
                            [](const TDictRec& w) { return w.Kanji.isEmpty(); }));
    // As bundled the file is exactly what the program itself would write.
    QFile file(model.resolveDeckPath(QStringLiteral("sample.sb")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(deckcodec::encode(model.Dict.Words, model.WordCount, model.CurrentPos),
              file.readAll());
}

TEST_F(ModelFixture, ADeckInUseByAnotherCopyIsNotLoaded) {
    dir.write(QStringLiteral("d.sb"), fiveWords("*0"));
    // l.sb is a link, another name for the same file. The in-use check must go by the file and not
    // by its name.
    ASSERT_TRUE(QFile::link(dir.file(QStringLiteral("d.sb")), dir.file(QStringLiteral("l.sb"))));
    // A second model stands for a second running copy of the program.
    TrainerModel other;
    other.AppDir = dir.path();
    ASSERT_EQ(other.loadDeck(QStringLiteral("d.sb")).status, DeckLoadResult::Loaded);
    // By any name of the same file.
    EXPECT_EQ(model.loadDeck(QStringLiteral("l.sb")).status, DeckLoadResult::InUse);
    EXPECT_FALSE(model.DeckLoaded);
    EXPECT_EQ(TrainerModel::inUseText(QStringLiteral("l.sb")),
              QStringLiteral("Файл l.sb уже открыт другой копией программы!"));
    // The other copy lets go when it loads another deck, or fails to load one.
    dir.write(QStringLiteral("bad.sb"), le(crlf({"*0", "一=いち"})));
    // A failed load by the other copy also lets go of d.sb, so model can now take it through the
    // link.
    EXPECT_EQ(other.loadDeck(QStringLiteral("bad.sb")).status, DeckLoadResult::Malformed);
    EXPECT_EQ(model.loadDeck(QStringLiteral("l.sb")).status, DeckLoadResult::Loaded);
    // A deck that failed to load is not held either.
    EXPECT_EQ(other.loadDeck(QStringLiteral("d.sb")).status, DeckLoadResult::InUse);
    EXPECT_EQ(model.loadDeck(QStringLiteral("bad.sb")).status, DeckLoadResult::Malformed);
    EXPECT_EQ(other.loadDeck(QStringLiteral("d.sb")).status, DeckLoadResult::Loaded);
}

// The original file is kept as "<name>.bak" before the program replaces it with text the original
// did not hold: a conversion of its encoding, or over another program's changes.
struct KeptCopyCase {
    // Becomes the suffix of the test name through the name generator in INSTANTIATE_TEST_SUITE_P.
    const char* name;
    // The bytes written as d.sb before the load.
    QByteArray original;
    bool converted; // the first save changes the encoding
};

class KeptCopy : public ModelFixture, public testing::WithParamInterface<KeptCopyCase> {
protected:
    QString bak() const { return QStringLiteral("d.sb.bak"); }
    bool hasBak() const { return QFileInfo::exists(dir.file(bak())); }
};

// Changing Attempts forces a real write. A UTF-16LE original needs no copy; every other encoding
// keeps its original bytes in d.sb.bak. keptCopy stays empty for a conversion copy; it is filled
// only in the outside-change case below.
TEST_P(KeptCopy, BeforeTheFirstSaveThatChangesTheEncoding) {
    const KeptCopyCase& c = GetParam();
    dir.write(QStringLiteral("d.sb"), c.original);
    ASSERT_EQ(model.loadDeck(QStringLiteral("d.sb")).status, DeckLoadResult::Loaded);
    model.Dict.Words[0].Attempts = 1;
    const DeckSaveResult first = model.saveDeck(QStringLiteral("d.sb"));
    ASSERT_TRUE(first) << first.error.toStdString();
    EXPECT_TRUE(first.keptCopy.isEmpty());
    EXPECT_EQ(hasBak(), c.converted);
    if (c.converted) {
        EXPECT_EQ(dir.read(bak()), c.original);
    }
    EXPECT_TRUE(dir.read(QStringLiteral("d.sb")).startsWith(le(QStringLiteral("*0\r\n"))));
    // Once: later saves write UTF-16LE over UTF-16LE.
    QFile::remove(dir.file(bak()));
    model.Dict.Words[0].Attempts = 2;
    EXPECT_TRUE(model.saveDeck(QStringLiteral("d.sb")));
    EXPECT_FALSE(hasBak());
}

TEST_P(KeptCopy, BeforeASaveOverAnotherProgramsChanges) {
    const KeptCopyCase& c = GetParam();
    dir.write(QStringLiteral("d.sb"), c.original);
    ASSERT_EQ(model.loadDeck(QStringLiteral("d.sb")).status, DeckLoadResult::Loaded);
    // This first save converts the file (making a .bak where the encoding differs); removing the
    // copy leaves the test to see only the copy made for the outside change.
    ASSERT_TRUE(model.saveDeck(QStringLiteral("d.sb")));
    QFile::remove(dir.file(bak()));
    // A text editor saves the deck while the trainer runs.
    const QByteArray edited = le(crlf({"*0", "一=いち=один=0=7"}));
    // The pause gives the outside write a later modification time than the program's own save;
    // without it the two writes could share a stamp.
    QThread::msleep(10);
    dir.write(QStringLiteral("d.sb"), edited);
    model.Dict.Words[0].Attempts = 3;
    const DeckSaveResult r = model.saveDeck(QStringLiteral("d.sb"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r.keptCopy, dir.file(bak()));
    EXPECT_EQ(dir.read(bak()), edited);
    EXPECT_TRUE(dir.read(QStringLiteral("d.sb")).contains(le(QStringLiteral("=0=3")).mid(2)));
    // The program's own writes are no change by another program.
    model.Dict.Words[0].Attempts = 4;
    // This save follows the program's own previous write, and no outside program touched the file
    // in between, so no copy is kept.
    const DeckSaveResult again = model.saveDeck(QStringLiteral("d.sb"));
    EXPECT_TRUE(again.keptCopy.isEmpty());
}

// Only the UTF-16LE case expects no conversion copy. The lambda turns each case's name into the
// test name suffix.
INSTANTIATE_TEST_SUITE_P(
    TrainerModel, KeptCopy,
    testing::Values(KeptCopyCase{"Utf16LE", le(crlf({"*0", "一=いち=один"})), false},
                    KeptCopyCase{"Utf16BE", deckbytes::be(crlf({"*0", "一=いち=один"})), true},
                    KeptCopyCase{"Utf8", deckbytes::utf8Bom(crlf({"*0", "一=いち=один"})), true},
                    // Windows-1251 "дом": not UTF-8, so read as 8-bit text.
                    KeptCopyCase{"EightBit", QByteArray("*0\r\n\xE4\xEE\xEC=\xE4=xy\r\n"), true}),
    [](const testing::TestParamInfo<KeptCopyCase>& info) { return info.param.name; });

// Three saves that each change the file leave d.sb alone in the folder, hidden files included. No
// temporary or backup file stays behind.
TEST_F(ModelFixture, NothingElseIsLeftBesideTheDeck) {
    dir.write(QStringLiteral("d.sb"), fiveWords("*0"));
    ASSERT_EQ(model.loadDeck(QStringLiteral("d.sb")).status, DeckLoadResult::Loaded);
    for (int i = 1; i <= 3; ++i) {
        model.Dict.Words[0].Attempts = i;
        ASSERT_TRUE(model.saveDeck(QStringLiteral("d.sb")));
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("d.sb")});
}

TEST_F(ModelFixture, ASaveThatWouldChangeNothingLeavesTheFileAlone) {
    // Already in the form the program writes, so the first save has nothing new and leaves the
    // file's stamp as it was.
    dir.write(QStringLiteral("d.sb"), le(crlf({"*0", "一=いち=один=0=0", "#二=に=два=1=3"})));
    ASSERT_EQ(model.loadDeck(QStringLiteral("d.sb")).status, DeckLoadResult::Loaded);
    const QString file = dir.file(QStringLiteral("d.sb"));
    // Written as the program writes it: the first save has nothing new.
    const platform::FileStamp before = platform::fileStamp(file);
    // The pause makes a rewrite show up as a different stamp.
    QThread::msleep(10);
    ASSERT_TRUE(model.saveDeck(QStringLiteral("d.sb")));
    EXPECT_EQ(platform::fileStamp(file), before);
    // One changed count makes the next save write the file.
    model.Dict.Words[0].Misses = 1;
    ASSERT_TRUE(model.saveDeck(QStringLiteral("d.sb")));
    EXPECT_NE(platform::fileStamp(file), before);
}

TEST_F(ModelFixture, ACopyThatCannotBeKeptFailsTheSaveAndLeavesTheOriginal) {
    const QByteArray original = deckbytes::utf8Bom(crlf({"*0", "一=いち=один"}));
    dir.write(QStringLiteral("d.sb"), original);
    ASSERT_EQ(model.loadDeck(QStringLiteral("d.sb")).status, DeckLoadResult::Loaded);
    // A folder named d.sb.bak blocks the copy that a UTF-8 original needs before conversion. The
    // save then fails with an error and does not replace the only copy of the original text.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("d.sb.bak")));
    const DeckSaveResult r = model.saveDeck(QStringLiteral("d.sb"));
    EXPECT_FALSE(r);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_EQ(dir.read(QStringLiteral("d.sb")), original);
}

// Saving under another name writes the deck straight to that name. The UTF-8 source comes out as
// UTF-16LE with counts added, copy.sb's old bytes are replaced, and no .bak is made for either
// file.
TEST_F(ModelFixture, ACopyUnderAnotherNameIsWrittenAsItIs) {
    dir.write(QStringLiteral("d.sb"), deckbytes::utf8Bom(crlf({"*0", "一=いち=один"})));
    dir.write(QStringLiteral("copy.sb"), "old");
    ASSERT_EQ(model.loadDeck(QStringLiteral("d.sb")).status, DeckLoadResult::Loaded);
    const DeckSaveResult r = model.saveDeck(dir.file(QStringLiteral("copy.sb")));
    ASSERT_TRUE(r);
    EXPECT_EQ(dir.read(QStringLiteral("copy.sb")), le(crlf({"*0", "一=いち=один=0=0"})));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
              (QStringList{QStringLiteral("copy.sb"), QStringLiteral("d.sb")}));
}
