// The word list's table without its view: the columns, sorting by each, the search, which word a
// row is after both, and the memory columns from the history.
#include "dialogs/wordlist.h"
#include "model/study.h"
#include "tests/support/printers.h"
#include "tests/support/tempdir.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {

QString s(const char* utf8) {
    return QString::fromUtf8(utf8);
}

constexpr qint64 kDay = 24LL * 3600 * 1000;
const qint64 kNow = QDateTime(QDate(2026, 12, 10), QTime(12, 0)).toMSecsSinceEpoch();

class WordListFixture : public testing::Test {
protected:
    WordListFixture() {
        const struct {
            const char *kanji, *kana, *translation;
            qint32 attempts, misses;
        } deck[] = {{"猫", "ねこ", "кошка", 4, 1},
                    {"犬", "いぬ", "собака", 12, 0},
                    {"鳥", "とり", "птица", 0, 0},
                    {"魚", "さかな", "рыба", 2, 2}};
        TrainerModel& m = study.model();
        for (const auto& w : deck) {
            TDictRec r;
            r.Kanji = s(w.kanji);
            r.Kana = s(w.kana);
            r.Translation = s(w.translation);
            r.Attempts = w.attempts;
            r.Misses = w.misses;
            m.Dict.Words.push_back(r);
        }
        m.WordCount = qint32(m.Dict.Words.size());
        m.DeckLoaded = true;
        m.rebuildActiveList();
        words.reload(kNow);
    }
    // Reviews in the history: 犬 daily for twelve days (well held), 猫 once two months ago.
    void withHistory() {
        study.setHistoryFile(dir.file(QStringLiteral("history.db")));
        ASSERT_TRUE(study.openHistory().ok());
        TrainerModel& m = study.model();
        m.Style = 1;
        const auto grade = [&](int word, qint64 at, bool remembered) {
            m.CurrentPos = word;
            study.cardShown(at, 0);
            study.grade(remembered, at);
        };
        for (int i = 12; i >= 1; --i)
            grade(1, kNow - i * kDay, true);
        grade(0, kNow - 60 * kDay, true);
        words.reload(kNow);
    }
    // The kanji of the rows shown, in their order.
    QString shown() const {
        QStringList out;
        for (int row = 0; row < list.rowCount(); ++row)
            out << list.index(row, WordListModel::KanjiCol).data().toString();
        return out.join(u'|');
    }

    TempDir dir;
    Study study;
    WordListModel words{study};
    WordListFilter list{words};
};

TEST_F(WordListFixture, SortsByEachColumnEitherWay) {
    withHistory();
    const struct {
        int column;
        Qt::SortOrder order;
        const char* kanji;
    } cases[] = {
        {WordListModel::KanjiCol, Qt::AscendingOrder, "猫|犬|鳥|魚"}, // the deck's order
        {WordListModel::KanjiCol, Qt::DescendingOrder, "魚|鳥|犬|猫"},
        {WordListModel::KanaCol, Qt::AscendingOrder, "犬|魚|鳥|猫"},
        {WordListModel::TranslationCol, Qt::AscendingOrder, "猫|鳥|魚|犬"},
        {WordListModel::AttemptsCol, Qt::DescendingOrder, "犬|猫|魚|鳥"},
        // Equal keys keep the deck's order, either way round.
        {WordListModel::MissesCol, Qt::AscendingOrder, "犬|鳥|猫|魚"},
        {WordListModel::MissesCol, Qt::DescendingOrder, "魚|猫|犬|鳥"},
        // Best held first; words without a memory after every word with one.
        {WordListModel::MemoryCol, Qt::DescendingOrder, "犬|猫|鳥|魚"},
        {WordListModel::DueCol, Qt::AscendingOrder, "鳥|魚|猫|犬"},
    };
    for (const auto& c : cases) {
        list.sort(-1); // the deck's order, as the list is made
        list.sort(c.column, c.order);
        EXPECT_EQ(shown(), s(c.kanji)) << c.column << ' ' << c.order;
        // before() tells the same order as the rows show.
        for (int row = 0; row + 1 < list.rowCount(); ++row)
            EXPECT_TRUE(list.before(list.wordAt(row), list.wordAt(row + 1))) << c.column;
    }
}

TEST_F(WordListFixture, TheSearchKeepsRowsThatHoldItAndEachRowKnowsItsWord) {
    list.sort(WordListModel::AttemptsCol, Qt::DescendingOrder); // 犬 猫 魚 鳥
    const struct {
        const char* search;
        const char* kanji;
        std::vector<int> words; // the deck's index of each row shown
    } cases[] = {
        {"", "犬|猫|魚|鳥", {1, 0, 3, 2}},
        {"ка", "犬|猫", {1, 0}},
        {"ПТИ", "鳥", {2}},
        {"な", "魚", {3}},
        {"  猫 ", "猫", {0}},
        {"слон", "", {}},
    };
    for (const auto& c : cases) {
        list.setSearch(s(c.search));
        EXPECT_EQ(shown(), s(c.kanji)) << c.search;
        std::vector<int> rows;
        for (int row = 0; row < list.rowCount(); ++row)
            rows.push_back(list.wordAt(row));
        EXPECT_EQ(rows, c.words) << c.search;
        for (int word = 0; word < 4; ++word) {
            const auto it = std::find(c.words.begin(), c.words.end(), word);
            EXPECT_EQ(list.rowOf(word), it == c.words.end() ? -1 : int(it - c.words.begin()));
        }
    }
    EXPECT_EQ(list.wordAt(-1), -1);
    EXPECT_EQ(list.wordAt(4), -1);
    // A hidden word still has its place among the shown ones: 魚 (2 attempts) comes after 猫 (4)
    // and before 鳥 (none).
    list.setSearch(s("к"));
    EXPECT_TRUE(list.before(0, 3));
    EXPECT_TRUE(list.before(3, 2));
}

TEST_F(WordListFixture, TheMemoryColumnsComeFromTheHistory) {
    // Without a history: a word with counts has no figures, one without any is new.
    words.reload(kNow);
    const auto cell = [&](int word, int column) {
        return words.index(word, column).data().toString();
    };
    EXPECT_EQ(cell(0, WordListModel::MemoryCol), QString());
    EXPECT_EQ(cell(2, WordListModel::MemoryCol), s("новое"));
    EXPECT_EQ(cell(1, WordListModel::AttemptsCol), s("12"));
    EXPECT_EQ(cell(3, WordListModel::MissesCol), s("2"));

    withHistory();
    // With one, every word never reviewed in it is new; counts come from the deck as graded.
    EXPECT_EQ(cell(3, WordListModel::MemoryCol), s("новое"));
    EXPECT_EQ(cell(1, WordListModel::AttemptsCol), s("24"));
    const QString held = cell(1, WordListModel::MemoryCol);
    const QString gone = cell(0, WordListModel::MemoryCol);
    ASSERT_TRUE(held.endsWith(u'%') && gone.endsWith(u'%')) << held.toStdString();
    EXPECT_GT(held.chopped(1).toInt(), gone.chopped(1).toInt());
    const WordMemory memory = study.memories().value(wordKey(s("犬"), s("いぬ")));
    EXPECT_EQ(cell(1, WordListModel::DueCol),
              QDateTime::fromMSecsSinceEpoch(memory.lastAt +
                                             qint64(memory.state.stability * double(kDay)))
                  .toString(QStringLiteral("dd.MM.yyyy")));
    EXPECT_EQ(cell(3, WordListModel::DueCol), QString());
    // A row's tooltip is its word's last reviews.
    EXPECT_EQ(words.index(1, WordListModel::DueCol).data(Qt::ToolTipRole).toString().count(u'\n'),
              9);
    EXPECT_FALSE(words.index(3, 0).data(Qt::ToolTipRole).isValid());
}

TEST_F(WordListFixture, ChecksAreKeptApartFromTheDeckUntilTaken) {
    study.model().Dict.Words[2].Active = false;
    words.reload(kNow);
    EXPECT_EQ(words.index(2, 0).data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Unchecked);
    list.sort(WordListModel::AttemptsCol, Qt::DescendingOrder);
    // The first row shown is 犬: its check, not the first word's.
    EXPECT_TRUE(list.setData(list.index(0, 0), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_FALSE(list.setData(list.index(0, 1), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_FALSE(words.checked(1));
    EXPECT_TRUE(words.checked(0));
    EXPECT_TRUE(study.model().Dict.Words[1].Active);
    EXPECT_EQ(shown(), s("犬|猫|魚|鳥")); // a check moves no row
    words.reload(kNow);                   // read again: from the words' flags
    EXPECT_TRUE(words.checked(1));
    EXPECT_FALSE(words.checked(2));
}

} // namespace
