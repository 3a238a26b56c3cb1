#include "dialogs/fontdialog.h"
#include "dialogs/uedit.h"
#include "dialogs/uimport.h"
#include "dialogs/usetup.h"
#include "dialogs/wordlist.h"
#include "model/deck/deckcodec.h"
#include "model/deck/trainermodel.h"
#include "model/dictionary/dictionary.h"
#include "model/memory/history.h"
#include "model/memory/stats.h"
#include "model/study.h"
#include "platform/modal.h"
#include "tests/support/deckbytes.h"
#include "tests/support/printers.h"
#include "tests/support/scriptedanswerer.h"
#include "tests/support/tempdir.h"
#include "widgets/colorcombobox.h"
#include "widgets/filenameedit.h"
#include "widgets/spinedit.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStringEncoder>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>
#include <optional>

using platform::Answer;

namespace {

QString s(const char* utf8) {
    return QString::fromUtf8(utf8);
}

TDictRec word(const char* kanji, const char* kana, const char* translation, bool active = true) {
    TDictRec w;
    w.Kanji = s(kanji);
    w.Kana = s(kana);
    w.Translation = s(translation);
    w.Active = active;
    return w;
}

// The options dialog over a model of its own, shown as the main window shows it.
class SetupFixture : public testing::Test {
protected:
    SetupFixture() {
        model.AppDir = dir.path();
        form.EditForm = &edit;
    }
    ~SetupFixture() override { form.hide(); }

    void loadWords(std::vector<TDictRec> words) {
        model.Dict.Words = std::move(words);
        model.WordCount = qint32(model.Dict.Words.size());
        model.DeckLoaded = true;
        model.rebuildActiveList();
        model.CurrentPos = 0;
    }
    void show() {
        form.hide();
        form.show();
    }
    void ok() { QTest::mouseClick(form.BitBtn1, Qt::LeftButton); }
    // Enabled and checked state of the top then the bottom radio buttons, kanji, kana,
    // translation: "E" enabled and checked, "e" enabled, "D" disabled and checked, "d" disabled.
    std::string radios() const {
        std::string out;
        for (const QRadioButton* b : {form.TKanjiCB, form.TKanaCB, form.TTransCB, form.BKanjiCB,
                                      form.BKanaCB, form.BTransCB}) {
            const char c = b->isEnabled() ? 'e' : 'd';
            out += b->isChecked() ? char(c - 32) : c;
        }
        return out;
    }
    // A row of the list as shown: its texts and its check box.
    struct Row {
        QAbstractItemModel* list;
        int row;
        QString text(int column) const { return list->index(row, column).data().toString(); }
        Qt::CheckState checkState(int column) const {
            return list->index(row, column).data(Qt::CheckStateRole).value<Qt::CheckState>();
        }
        void setCheckState(int column, Qt::CheckState state) const {
            list->setData(list->index(row, column), state, Qt::CheckStateRole);
        }
    };
    Row row(int i) const { return {form.DicList->model(), i}; }
    int rows() const { return form.DicList->model()->rowCount(); }
    QModelIndex at(int i) const { return form.DicList->model()->index(i, 0); }
    // The row selected, or -1; the current row, or -1.
    void select(int i) const { form.DicList->setCurrentIndex(i < 0 ? QModelIndex() : at(i)); }
    int current() const { return form.DicList->currentIndex().row(); }
    std::vector<int> selected() const {
        std::vector<int> out;
        for (const QModelIndex& i : form.DicList->selectionModel()->selectedRows())
            out.push_back(i.row());
        return out;
    }
    std::vector<bool> checks() const {
        std::vector<bool> out;
        for (int i = 0; i < rows(); ++i)
            out.push_back(row(i).checkState(0) == Qt::Checked);
        return out;
    }

    TempDir dir;
    Study study;
    TrainerModel& model = study.model();
    TSetupForm form{study};
    TEditForm edit;
};

} // namespace

TEST_F(SetupFixture, ShowingKeepsTheTopAndBottomKindsApart) {
    const struct {
        const char* name;
        quint8 top, bottom;
        const char* shown;
        quint8 topAfterOk, bottomAfterOk;
    } cases[] = {
        {"kanji over kana", 0, 1, "EdedEe", 0, 1},
        {"same kind from the settings file", 1, 1, "eDeeDe", 1, 1},
        {"top outside the kinds", 7, 2, "eedeeE", 7, 2},
        {"bottom outside the kinds", 2, 9, "eeEeed", 2, 9},
    };
    for (const auto& c : cases) {
        model.TopWordStyle = c.top;
        model.BottomWordStyle = c.bottom;
        show();
        EXPECT_EQ(radios(), c.shown) << c.name;
        ok();
        EXPECT_EQ(model.TopWordStyle, c.topAfterOk) << c.name;
        EXPECT_EQ(model.BottomWordStyle, c.bottomAfterOk) << c.name;
    }
}

TEST_F(SetupFixture, ChoosingAKindOnOneSideDisablesItOnTheOther) {
    model.TopWordStyle = wkKanji;
    model.BottomWordStyle = wkTranslation;
    show();
    EXPECT_EQ(radios(), "EeddeE");
    QTest::mouseClick(form.TKanaCB, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(radios(), "eEdedE"); // kana below off, kanji below back on
    QTest::mouseClick(form.BKanjiCB, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(radios(), "dEeEde");
    ok();
    EXPECT_EQ(model.TopWordStyle, wkKana);
    EXPECT_EQ(model.BottomWordStyle, wkKanji);
}

TEST_F(SetupFixture, OkStoresEverySettingAndRestartsTheCountdowns) {
    model.Style = 1;
    model.setIntervals(3, 7);
    model.CardCountdown = 5; // part-way through a card
    model.AnswerCountdown = -2;
    show();
    EXPECT_TRUE(form.OneByOneCB->isChecked());
    EXPECT_EQ(form.CardTimeEdit->value(), 3);
    EXPECT_EQ(form.TransEdit->value(), 7);
    ok();
    EXPECT_EQ(model.CardCountdown, 180);
    EXPECT_EQ(model.AnswerCountdown, 7);

    show();
    form.RandomCB->setChecked(true);
    form.ShowHintBtn->setChecked(false);
    form.SaveFPosCB->setChecked(false);
    form.CardTimeEdit->clear();
    QTest::keyClicks(form.CardTimeEdit, QStringLiteral("7000"));
    form.TransEdit->clear();
    form.KanaColorCB->setColorValue(0x0000FF);
    ok();
    EXPECT_EQ(model.Style, 0);
    EXPECT_FALSE(model.ShowHint);
    EXPECT_FALSE(model.FormPos);
    EXPECT_EQ(model.ShowNewCard, 600);
    EXPECT_EQ(model.ShowTranslation, 1);
    EXPECT_EQ(model.kindStyle(wkKana).Color, 0x0000FF);
}

TEST_F(SetupFixture, CancelAppliesNothingButTheChosenFont) {
    model.kindStyle(wkKana).Font = {QStringLiteral("Tahoma"), 20, 0};
    model.kindStyle(wkKana).Color = 0x00FFFF;
    show();
    form.RandomCB->setChecked(true);
    form.KanaColorCB->setColorValue(0xFF0000);
    {
        ScriptedAnswerer answers;
        answers.expectDialog(QStringLiteral("FontDialog"), [](QDialog& d) {
            auto& fonts = static_cast<FontDialog&>(d);
            FontChoice c = fonts.choice();
            EXPECT_EQ(c.Name, QStringLiteral("Tahoma"));
            EXPECT_EQ(c.Size, 20);
            c.Name = QStringLiteral("MS Mincho");
            c.Size = 24;
            c.Color = 0x0000FF;
            c.Bold = true;
            c.StrikeOut = true;
            fonts.setChoice(c);
            return int(QDialog::Accepted);
        });
        QTest::mouseClick(form.BitBtn4, Qt::LeftButton);
    }
    // The font is the kind's at once, and the preview shows it.
    EXPECT_EQ(model.kindStyle(wkKana).Font.Name, QStringLiteral("MS Mincho"));
    EXPECT_EQ(form.FLab2->font().pointSize(), 24);
    EXPECT_TRUE(form.FLab2->font().strikeOut());
    QTest::mouseClick(form.BitBtn2, Qt::LeftButton);
    EXPECT_EQ(form.result(), QDialog::Rejected);
    const KindFont& f = model.kindStyle(wkKana).Font;
    EXPECT_EQ(f.Size, 24);
    EXPECT_EQ(f.Color, 0x0000FF);
    EXPECT_TRUE(f.Bold);
    EXPECT_EQ(model.Style, 1);
    EXPECT_EQ(model.kindStyle(wkKana).Color, 0x00FFFF);

    // A cancelled font dialog changes nothing.
    show();
    ScriptedAnswerer answers;
    answers.expectDialog(QStringLiteral("FontDialog"), [](QDialog& d) {
        auto& fonts = static_cast<FontDialog&>(d);
        FontChoice c = fonts.choice();
        c.Size = 72;
        fonts.setChoice(c);
        return int(QDialog::Rejected);
    });
    QTest::mouseClick(form.BitBtn4, Qt::LeftButton);
    EXPECT_EQ(model.kindStyle(wkKana).Font.Size, 24);
}

TEST_F(SetupFixture, PreviewShowsTheUnconfirmedColourAndTheStripsWaitForTheNextShowing) {
    model.kindStyle(wkKanji).Color = 0x00FF00;
    model.kindStyle(wkKanji).Font.Color = 0x000080;
    model.kindStyle(wkKana).Color = 0x00FFFF;
    show();
    EXPECT_EQ(form.FLab1->text(), s("平野"));
    EXPECT_EQ(form.FLab2->text(), s("へいや"));
    EXPECT_EQ(form.FLab3->text(), s("равнина"));
    EXPECT_EQ(form.FLab1->palette().color(QPalette::Window), QColor(0, 255, 0));
    EXPECT_EQ(form.FLab1->palette().color(QPalette::WindowText), QColor(128, 0, 0));
    EXPECT_EQ(form.Label5->palette().color(QPalette::Window), QColor(0, 255, 0));
    EXPECT_EQ(form.Label6->palette().color(QPalette::Window), QColor(255, 255, 0));

    form.JapColorCB->setColorValue(0xFF0000); // blue
    EXPECT_EQ(form.FLab1->palette().color(QPalette::Window), QColor(0, 0, 255));
    EXPECT_EQ(model.kindStyle(wkKanji).Color, 0x00FF00);
    ok();
    EXPECT_EQ(model.kindStyle(wkKanji).Color, 0xFF0000);
    EXPECT_EQ(form.Label5->palette().color(QPalette::Window), QColor(0, 255, 0));
    show();
    EXPECT_EQ(form.Label5->palette().color(QPalette::Window), QColor(0, 0, 255));
}

// Leaving the file field with the name of a missing file asks whether to make a new deck: No
// puts the path back, Yes makes a deck of no words there (which then opens as any deck).
TEST_F(SetupFixture, LeavingTheFileFieldWithAMissingFileOffersANewDeck) {
    dir.write(QStringLiteral("d.sb"), deckbytes::le(QStringLiteral("*0\r\n")));
    model.Dictionary = QStringLiteral("d.sb");
    show();
    EXPECT_EQ(form.FNameEdit->FileName(), QStringLiteral("d.sb"));
    const struct {
        QString typed;
        std::optional<platform::Answer> asked;
        QString after;
    } cases[] = {
        {dir.file(QStringLiteral("none.sb")), platform::Answer::No, QStringLiteral("d.sb")},
        {QString(), std::nullopt, QString()},
        {dir.file(QStringLiteral("d.sb")), std::nullopt, dir.file(QStringLiteral("d.sb"))},
        {dir.file(QStringLiteral("new.sb")), platform::Answer::Yes,
         dir.file(QStringLiteral("new.sb"))},
    };
    for (const auto& c : cases) {
        form.FNameEdit->setFileName(c.typed);
        ScriptedAnswerer answers;
        if (c.asked)
            answers.expectQuestion(QStringLiteral("Файла ") + c.typed +
                                       QStringLiteral(" не существует! Создать новый словарь?"),
                                   *c.asked, platform::Answer::No);
        form.FNameEditExit();
        EXPECT_EQ(form.FNameEdit->FileName(), c.after) << c.typed.toStdString();
    }
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("none.sb"))));
    EXPECT_EQ(dir.read(QStringLiteral("new.sb")), deckbytes::le(QStringLiteral("*0\r\n")));
    TrainerModel other;
    other.AppDir = dir.path();
    EXPECT_EQ(other.loadDeck(dir.file(QStringLiteral("new.sb"))).status, DeckLoadResult::Loaded);
    EXPECT_EQ(other.WordCount, 0);
}

// The file field's dialog starts in the deck's folder also for a bare name (found beside the
// program, whatever the current folder), and takes the name of a deck that is not there yet.
TEST_F(SetupFixture, TheFileFieldsDialogStartsInTheDecksFolder) {
    dir.write(QStringLiteral("d.sb"), deckbytes::le(QStringLiteral("*0\r\n")));
    model.Dictionary = QStringLiteral("d.sb");
    show();
    ScriptedAnswerer answers;
    answers.expectDialog(QStringLiteral("OpenDialog"), [&](QDialog& d) {
        auto& files = static_cast<QFileDialog&>(d);
        EXPECT_EQ(QDir(files.directory()).canonicalPath(), QDir(dir.path()).canonicalPath());
        EXPECT_EQ(files.fileMode(), QFileDialog::AnyFile);
        return int(QDialog::Rejected);
    });
    form.FNameEdit->browse();
}

// Enter in the file field presses OK without leaving the field: OK makes the same check, so a
// mistyped path never reaches the main window (which would unload the deck).
TEST_F(SetupFixture, EnterWithAMistypedPathKeepsTheDialogOpenWithThePathPutBack) {
    dir.write(QStringLiteral("d.sb"), deckbytes::le(QStringLiteral("*0\r\n")));
    model.Dictionary = QStringLiteral("d.sb");
    ScriptedAnswerer answers;
    int result = -1;
    answers.expectDialog(QStringLiteral("SetupForm"), [&](QDialog&) {
        form.FNameEdit->setFocus();
        form.FNameEdit->setFileName(QStringLiteral("d.bs"));
        answers.expectQuestion(QStringLiteral("Файла d.bs не существует! Создать новый словарь?"),
                               platform::Answer::No);
        QTest::keyClick(form.FNameEdit, Qt::Key_Return);
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(form.FNameEdit->FileName(), QStringLiteral("d.sb"));
        // The path put back, Enter now closes the dialog.
        QTest::keyClick(form.FNameEdit, Qt::Key_Return);
        result = form.result();
        return 42;
    });
    EXPECT_EQ(platform::execModal(form), QDialog::Accepted);
    EXPECT_EQ(result, QDialog::Accepted);
}

TEST_F(SetupFixture, TabAndListButtonsAreKeptBetweenShowings) {
    show();
    EXPECT_EQ(form.PControl->currentIndex(), 0);
    EXPECT_FALSE(form.AddBtn->isVisible());
    form.PControl->setCurrentIndex(1);
    for (const QToolButton* b : {form.AddBtn, form.DelBtn, form.EditBtn, form.SaveBtn})
        EXPECT_TRUE(b->isVisible()) << b->objectName().toStdString();
    QTest::mouseClick(form.BitBtn2, Qt::LeftButton);
    show();
    EXPECT_EQ(form.PControl->currentIndex(), 1);
    EXPECT_TRUE(form.SaveBtn->isVisible());
    form.PControl->setCurrentIndex(2);
    EXPECT_FALSE(form.SaveBtn->isVisible());
}

TEST_F(SetupFixture, CheckBoxesBecomeTheActiveListOnOk) {
    loadWords(
        {word("一", "いち", "один"), word("二", "に", "два", false), word("三", "さん", "три")});
    show();
    EXPECT_EQ(checks(), (std::vector<bool>{true, false, true}));
    EXPECT_EQ(row(1).text(1), s("に"));
    EXPECT_EQ(form.DicList->columnWidth(0), 85);
    EXPECT_EQ(form.DicList->columnWidth(1), 90);
    row(0).setCheckState(0, Qt::Unchecked);
    row(1).setCheckState(0, Qt::Checked);
    ok();
    EXPECT_EQ(model.ActiveList, (std::vector<qint32>{1, 2}));
    EXPECT_EQ(model.ActiveCount, 2);
    EXPECT_FALSE(model.Dict.Words[0].Active);

    show();
    for (int i = 0; i < 3; ++i)
        row(i).setCheckState(0, Qt::Unchecked);
    ok();
    EXPECT_TRUE(model.ActiveList.empty());
    EXPECT_EQ(model.ActiveCount, 0);
}

TEST_F(SetupFixture, AddEditAndDeleteChangeTheDeckAtOnce) {
    loadWords({word("一", "いち", "один"), word("二", "に", "два")});
    model.Dict.Words[1].Attempts = 5;
    model.Dict.Words[1].Misses = 2;
    model.Dict.TotalAttempts = 5;
    model.CurrentPos = 1;
    show();
    form.PControl->setCurrentIndex(1);

    // Add: the editor starts empty; the new word is last, active, never graded.
    edit.KanjiText = s("old");
    {
        ScriptedAnswerer answers;
        answers.expectDialog(QStringLiteral("EditForm"), [&](QDialog&) {
            EXPECT_EQ(edit.JWrdEdit->text(), QString());
            edit.JWrdEdit->setText(s("三"));
            edit.KWrdEdit->setText(s("さん"));
            edit.TrWrdEdit->setText(s("три"));
            return int(QDialog::Accepted);
        });
        QTest::mouseClick(form.AddBtn, Qt::LeftButton);
    }
    ASSERT_EQ(model.WordCount, 3);
    EXPECT_EQ(model.Dict.Words[2], word("三", "さん", "три"));
    EXPECT_EQ(row(2).text(0), s("三"));
    EXPECT_EQ(model.ActiveCount, 2); // trained only after OK
    EXPECT_EQ(current(), 2);         // the new word is the selected row

    // Edit keeps the counts and the flag.
    model.Dict.Words[1].Active = false;
    select(1);
    {
        ScriptedAnswerer answers;
        answers.expectDialog(QStringLiteral("EditForm"), [&](QDialog&) {
            EXPECT_EQ(edit.KWrdEdit->text(), s("に"));
            edit.TrWrdEdit->setText(s("два; пара"));
            return int(QDialog::Accepted);
        });
        QTest::mouseClick(form.EditBtn, Qt::LeftButton);
    }
    EXPECT_EQ(model.Dict.Words[1].Translation, s("два; пара"));
    EXPECT_EQ(model.Dict.Words[1].Attempts, 5);
    EXPECT_FALSE(model.Dict.Words[1].Active);
    EXPECT_EQ(selected(), std::vector<int>{1}); // still it

    // Delete: No keeps everything, check boxes included; Yes shifts the later words up.
    select(0);
    row(2).setCheckState(0, Qt::Unchecked);
    {
        ScriptedAnswerer answers;
        answers.expectQuestion(s("Вы уверены, что хотите удалить запись?"), Answer::No);
        QTest::mouseClick(form.DelBtn, Qt::LeftButton);
    }
    EXPECT_EQ(model.WordCount, 3);
    EXPECT_EQ(checks(), (std::vector<bool>{true, false, false}));
    {
        ScriptedAnswerer answers;
        answers.expectQuestion(s("Вы уверены, что хотите удалить запись?"), Answer::Yes);
        QTest::mouseClick(form.DelBtn, Qt::LeftButton);
    }
    EXPECT_EQ(model.WordCount, 2);
    EXPECT_EQ(model.Dict.Words[0].Kanji, s("二"));
    EXPECT_EQ(model.Dict.Words[0].Attempts, 5);
    EXPECT_EQ(model.CurrentPos, 0);
    EXPECT_EQ(model.Dict.TotalAttempts, 5);
    EXPECT_EQ(checks(), (std::vector<bool>{false, true}));
    EXPECT_EQ(current(), 0); // the word that took its place

    // Nothing selected: Edit and Delete do nothing.
    select(-1);
    form.DicList->clearSelection();
    QTest::mouseClick(form.EditBtn, Qt::LeftButton);
    QTest::mouseClick(form.DelBtn, Qt::LeftButton);
    EXPECT_EQ(model.WordCount, 2);
}

TEST_F(SetupFixture, CancelledAddRefillsTheCheckBoxesFromTheWords) {
    loadWords({word("一", "いち", "один"), word("二", "に", "два")});
    show();
    row(0).setCheckState(0, Qt::Unchecked);
    ScriptedAnswerer answers;
    answers.expectDialog(QStringLiteral("EditForm"),
                         [](QDialog&) { return int(QDialog::Rejected); });
    form.AddBtnClick();
    EXPECT_EQ(model.WordCount, 2);
    EXPECT_EQ(checks(), (std::vector<bool>{true, true}));
}

TEST_F(SetupFixture, SavedCopyHoldsTheConfirmedFlagsNotTheCheckBoxes) {
    loadWords({word("一", "いち", "один"), word("二", "に", "два")});
    model.Dictionary = dir.file(QStringLiteral("d.sb"));
    show();
    row(1).setCheckState(0, Qt::Unchecked);
    ScriptedAnswerer answers;
    answers.expectDialog(QStringLiteral("SDialog"), [&](QDialog& d) {
        auto& files = static_cast<QFileDialog&>(d);
        EXPECT_EQ(files.acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(files.directory().absolutePath() + u'/', dir.path());
        EXPECT_TRUE(files.testOption(QFileDialog::DontConfirmOverwrite));
        EXPECT_EQ(files.defaultSuffix(), QStringLiteral("sb"));
        files.selectFile(dir.file(QStringLiteral("copy.sb")));
        return int(QDialog::Accepted);
    });
    QTest::mouseClick(form.SaveBtn, Qt::LeftButton);
    EXPECT_EQ(dir.read(QStringLiteral("copy.sb")),
              deckbytes::le(deckbytes::crlf({"*0", "一=いち=один=0=0", "二=に=два=0=0"})));
    EXPECT_EQ(model.Dictionary, dir.file(QStringLiteral("d.sb")));
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("d.sb"))));
}

TEST_F(SetupFixture, WithoutADeckTheEditorHasNothingToDo) {
    show();
    EXPECT_EQ(rows(), 0);
    EXPECT_FALSE(form.AddBtn->isEnabled());
    form.EditBtnClick();
    form.DelBtnClick();
    ScriptedAnswerer answers;
    answers.expectDialog(QStringLiteral("SDialog"), [&](QDialog& d) {
        static_cast<QFileDialog&>(d).selectFile(dir.file(QStringLiteral("copy.sb")));
        return int(QDialog::Accepted);
    });
    form.SaveBtnClick();
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("copy.sb"))));
    ok();
    EXPECT_TRUE(model.ActiveList.empty());
}

// The word list's columns after the deck's three: attempts and misses from the deck, memory now
// and the day it falls below 90% from the history ("новое" for a word never graded); every
// column sorts the rows, the first brings the deck's order back, and each row keeps its word for
// editing and for the switches; a word's tooltip lists its last ten reviews.
TEST_F(SetupFixture, TheWordListShowsMemoryAndSortsByEveryColumn) {
    ReviewHistory history;
    ASSERT_TRUE(history.open(dir.file(QStringLiteral("history.db"))));
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    constexpr qint64 kDay = 24 * 3600 * 1000;
    const auto grade = [&](const char* kanji, const char* kana, qint64 at, bool remembered) {
        Review r;
        r.kanji = s(kanji);
        r.kana = s(kana);
        r.at = at;
        r.remembered = remembered;
        ASSERT_TRUE(history.add(r));
    };
    for (int i = 12; i >= 1; --i)
        grade("犬", "いぬ", now - i * kDay, i != 3); // reviewed daily: well held
    grade("猫", "ねこ", now - 60 * kDay, true);      // long ago: mostly gone
    std::vector<TDictRec> words = {word("猫", "ねこ", "кошка"), word("犬", "いぬ", "собака"),
                                   word("鳥", "とり", "птица", false)};
    words[0].Attempts = 4;
    words[0].Misses = 1;
    words[1].Attempts = 12;
    words[1].Misses = 1;
    loadWords(words);
    study.setHistoryFile(history.path());
    study.openHistory();
    show();

    QTreeView* list = form.DicList;
    ASSERT_EQ(list->model()->columnCount(), 7);
    QStringList headers;
    for (int c = 0; c < 7; ++c)
        headers << list->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headers.join(u'|'), s("Кандзи|Кана|Перевод|Попыток|Ошибок|Память|Повтор"));
    const auto column = [&](int c) {
        QStringList texts;
        for (int i = 0; i < rows(); ++i)
            texts << row(i).text(c);
        return texts.join(u'|');
    };
    EXPECT_EQ(column(0), s("猫|犬|鳥"));
    EXPECT_EQ(column(3), s("4|12|0"));
    EXPECT_EQ(column(4), s("1|1|0"));
    EXPECT_EQ(row(2).text(5), s("новое"));
    EXPECT_TRUE(row(0).text(5).endsWith(u'%'));
    const auto memory = history.memoryOf(s("犬"), s("いぬ"));
    ASSERT_TRUE(memory);
    // The day it falls below 90%, as the model's days turn (at 4:00), whatever the hour now.
    EXPECT_EQ(row(1).text(6),
              stats::dateOf(fsrs::dayOf(memory->lastAt + qint64(memory->state.stability * kDay)))
                  .toString(QStringLiteral("dd.MM.yyyy")));
    EXPECT_EQ(row(2).text(6), QString());

    list->sortByColumn(5, Qt::DescendingOrder); // best held first, new words last
    EXPECT_EQ(column(0), s("犬|猫|鳥"));
    list->sortByColumn(3, Qt::AscendingOrder);
    EXPECT_EQ(column(0), s("鳥|猫|犬"));
    list->sortByColumn(2, Qt::AscendingOrder); // by translation
    EXPECT_EQ(column(0), s("猫|鳥|犬"));
    // A click on a header sorts by it, the next click turns the order round, as the user does
    // it with the mouse.
    const auto clickHeader = [&](int c) {
        QHeaderView* header = list->header();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(c) + 5, header->height() / 2));
    };
    clickHeader(5);
    const QString first = column(0);
    clickHeader(5);
    const QString second = column(0);
    EXPECT_NE(first, second);
    EXPECT_TRUE((first == s("鳥|猫|犬") && second == s("犬|猫|鳥")) ||
                (first == s("犬|猫|鳥") && second == s("鳥|猫|犬")))
        << first.toStdString() << " / " << second.toStdString();
    clickHeader(5);
    EXPECT_EQ(column(0), first);
    list->sortByColumn(2, Qt::AscendingOrder);

    // Sorted, a row still stands for its own word: 猫 switched off in the first row, 鳥 on in
    // the second, 犬 selected in the last.
    row(0).setCheckState(0, Qt::Unchecked);
    row(1).setCheckState(0, Qt::Checked);
    select(2);
    EXPECT_TRUE(form.words().reviewsTip(1).startsWith(
        QDateTime::fromMSecsSinceEpoch(now - 10 * kDay).toString(QStringLiteral("dd.MM.yyyy"))));
    EXPECT_EQ(form.words().reviewsTip(1).count(u'\n'), 9); // the last ten of twelve
    EXPECT_TRUE(form.words().reviewsTip(1).contains(s("Не вспомнил")));
    EXPECT_EQ(form.words().reviewsTip(2), QString());
    list->sortByColumn(0, Qt::AscendingOrder); // the deck's order again
    EXPECT_EQ(column(0), s("猫|犬|鳥"));
    EXPECT_EQ(current(), 1);
    ok();
    EXPECT_FALSE(model.Dict.Words[0].Active);
    EXPECT_TRUE(model.Dict.Words[1].Active);
    EXPECT_TRUE(model.Dict.Words[2].Active);
}

// The order chosen in the list holds while words are typed in with "Добавить ещё", and after.
TEST_F(SetupFixture, TheListKeepsItsOrderWhileWordsAreAdded) {
    std::vector<TDictRec> words = {word("一", "いち", "один"), word("二", "に", "два"),
                                   word("三", "さん", "три")};
    words[0].Attempts = 5;
    words[2].Attempts = 9;
    loadWords(words);
    show();
    form.PControl->setCurrentIndex(1);
    QTreeView* list = form.DicList;
    QHeaderView* header = list->header();
    const auto click = [&] {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(3) + 5, header->height() / 2));
    };
    const auto kanji = [&] {
        QStringList texts;
        for (int i = 0; i < rows(); ++i)
            texts << row(i).text(0);
        return texts.join(u'|');
    };
    click();
    click(); // most attempts first
    EXPECT_EQ(kanji(), s("三|一|二"));
    ScriptedAnswerer answers;
    answers.expectDialog(s("EditForm"), [&](QDialog&) {
        edit.JWrdEdit->setText(s("四"));
        edit.KWrdEdit->setText(s("よん"));
        QTest::mouseClick(edit.MoreBtn, Qt::LeftButton);
        EXPECT_EQ(kanji(), s("三|一|二|四"));
        edit.JWrdEdit->setText(s("五"));
        edit.KWrdEdit->setText(s("ご"));
        return int(QDialog::Accepted);
    });
    form.AddBtnClick();
    EXPECT_EQ(kanji(), s("三|一|二|四|五"));
    EXPECT_EQ(header->sortIndicatorSection(), 3);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
    EXPECT_EQ(current(), 4); // the word just added
}

// Typing words in: Add starts in "Кандзи" whatever field had the focus last; a word already in
// the deck is refused with a word and the editor stays open; the list keeps its place and shows
// the word just edited.
TEST_F(SetupFixture, TheEditorTypesWordsInQuickly) {
    std::vector<TDictRec> words;
    for (int i = 0; i < 200; ++i)
        words.push_back(word(QStringLiteral("字%1").arg(i).toUtf8().constData(), "じ", "знак"));
    words.push_back(word("本", "ほん", "книга"));
    loadWords(words);
    show();
    form.PControl->setCurrentIndex(1);
    form.DicList->resize(300, 200);

    // Last time the focus was left in "Перевод".
    select(5);
    {
        ScriptedAnswerer answers;
        answers.expectDialog(QStringLiteral("EditForm"), [&](QDialog&) {
            edit.TrWrdEdit->setFocus();
            QTest::keyClick(edit.TrWrdEdit, Qt::Key_Escape);
            return int(QDialog::Rejected);
        });
        form.EditBtnClick();
    }
    {
        ScriptedAnswerer answers;
        answers.expectDialog(QStringLiteral("EditForm"), [&](QDialog&) {
            EXPECT_EQ(edit.focusWidget(), edit.JWrdEdit);
            edit.JWrdEdit->setText(s("本"));
            edit.KWrdEdit->setText(s("ほん"));
            answers.expectError(s("Слово 本 ほん уже есть в словаре!"));
            QTest::mouseClick(edit.OKBtn, Qt::LeftButton);
            EXPECT_TRUE(edit.isVisible()); // still open, for another word
            EXPECT_EQ(edit.focusWidget(), edit.JWrdEdit);
            return int(QDialog::Rejected);
        });
        form.AddBtnClick();
    }
    EXPECT_EQ(model.WordCount, 201);

    // Edit a word far down the list: the list stays there, the word selected.
    form.DicList->scrollTo(at(150));
    const int scrolled = form.DicList->verticalScrollBar()->value();
    ASSERT_GT(scrolled, 0);
    select(150);
    {
        ScriptedAnswerer answers;
        answers.expectDialog(QStringLiteral("EditForm"), [&](QDialog&) {
            edit.TrWrdEdit->setText(s("знак 150"));
            return int(QDialog::Accepted);
        });
        form.EditBtnClick();
    }
    EXPECT_EQ(model.Dict.Words[150].Translation, s("знак 150"));
    EXPECT_EQ(form.DicList->verticalScrollBar()->value(), scrolled);
    EXPECT_EQ(current(), 150);
    // Renamed onto another word: refused; the same word unchanged: fine.
    {
        ScriptedAnswerer answers;
        answers.expectDialog(QStringLiteral("EditForm"), [&](QDialog&) {
            edit.JWrdEdit->setText(s("本"));
            edit.KWrdEdit->setText(s("ほん"));
            answers.expectError(s("Слово 本 ほん уже есть в словаре!"));
            QTest::mouseClick(edit.OKBtn, Qt::LeftButton);
            return int(QDialog::Rejected);
        });
        form.EditBtnClick();
    }
    EXPECT_EQ(model.Dict.Words[150].Kanji, s("字150"));
}

TEST_F(SetupFixture, ImportTakesAListThroughTheDialogIntoTheDeck) {
    TDictRec dog = word("犬", "いぬ", "");
    dog.Attempts = 7;
    dog.Misses = 2;
    loadWords({dog, word("本", "ほん", "книга")});
    show();
    form.PControl->setCurrentIndex(1);
    // A spreadsheet's list: a header row, ";" and quotes, in code page 932.
    const QByteArray csv = QStringEncoder("windows-31j")(
        s("Expression;Reading;Meaning;Notes\r\n猫;ねこ;\"кошка; киса\";x\r\n犬;いぬ;собака;y\r\n"
          "本;ほん;том;z\r\n;;пусто;w\r\n水;みず;вода;v\r\n"));
    dir.write(s("words.csv"), csv);
    ScriptedAnswerer answers;
    answers.expectDialog(s("IDialog"), [&](QDialog& d) {
        static_cast<QFileDialog&>(d).selectFile(dir.file(s("words.csv")));
        return int(QDialog::Accepted);
    });
    answers.expectDialog(s("ImportForm"), [&](QDialog& d) {
        auto& import = static_cast<TImportForm&>(d);
        import.waitForWork();
        EXPECT_EQ(import.EncodingBox->currentText(), s("Shift_JIS"));
        EXPECT_EQ(import.SeparatorBox->currentData().toString(), s(";"));
        EXPECT_EQ(import.Preview->rowCount(), 6); // the choices, then five rows
        EXPECT_EQ(import.Preview->item(1, 2)->text(), s("кошка; киса"));
        std::vector<QString> roles;
        for (int c = 0; c < import.Preview->columnCount(); ++c)
            roles.push_back(import.roleBox(c)->currentText());
        EXPECT_EQ(roles,
                  (std::vector<QString>{s("Кандзи"), s("Кана"), s("Перевод"), s("Не брать")}));
        EXPECT_EQ(import.SummaryLab->text(), s("добавлено 2, обновлено 1, пропущено 2"));
        // "Перевод" taken by the notes column: the meaning column lets go of it.
        import.roleBox(3)->setCurrentIndex(2);
        EXPECT_EQ(import.roleBox(2)->currentText(), s("Не брать"));
        import.waitForWork();
        EXPECT_EQ(import.SummaryLab->text(), s("добавлено 2, обновлено 1, пропущено 2"));
        import.roleBox(2)->setCurrentIndex(2);
        import.waitForWork();
        // Without a column of kanji or kana nothing can be imported.
        import.roleBox(0)->setCurrentIndex(3);
        import.roleBox(1)->setCurrentIndex(3);
        import.waitForWork();
        EXPECT_FALSE(import.OkBtn->isEnabled());
        import.roleBox(0)->setCurrentIndex(0);
        import.roleBox(1)->setCurrentIndex(1);
        import.waitForWork();
        EXPECT_TRUE(import.OkBtn->isEnabled());
        QTest::mouseClick(import.OkBtn, Qt::LeftButton);
        return d.result();
    });
    form.ImportBtnClick();
    ASSERT_EQ(model.WordCount, 4);
    EXPECT_EQ(model.Dict.Words[0].Translation, s("собака")); // filled in, counts kept
    EXPECT_EQ(model.Dict.Words[0].Attempts, 7);
    EXPECT_EQ(model.Dict.Words[1].Translation, s("книга")); // never overwritten
    EXPECT_EQ(model.Dict.Words[2], word("猫", "ねこ", "кошка; киса"));
    EXPECT_EQ(model.Dict.Words[3], word("水", "みず", "вода"));
    EXPECT_EQ(rows(), 4);
}

TEST_F(SetupFixture, ImportsPastedListsAndRefusesWhatCannotBeRead) {
    loadWords({word("本", "ほん", "книга")});
    show();
    form.PControl->setCurrentIndex(1);
    {
        QGuiApplication::clipboard()->setText(s("猫\tねこ\tкошка\n犬\tいぬ\tсобака\n"));
        ScriptedAnswerer answers;
        answers.expectDialog(s("ImportForm"), [&](QDialog& d) {
            auto& import = static_cast<TImportForm&>(d);
            import.waitForWork();
            EXPECT_FALSE(import.EncodingBox->isVisible()); // pasted text has none to choose
            EXPECT_TRUE(import.SeparatorBox->isVisible());
            EXPECT_EQ(import.SummaryLab->text(), s("добавлено 2, обновлено 0, пропущено 0"));
            // A cancelled import changes nothing.
            return int(QDialog::Rejected);
        });
        form.PasteBtnClick();
        EXPECT_EQ(model.WordCount, 1);
    }
    {
        QGuiApplication::clipboard()->setText(s("  \n"));
        ScriptedAnswerer answers;
        answers.expectNoticeContaining(s("В буфере обмена нет текста"));
        form.PasteBtnClick();
    }
    // A damaged package: the reason, and nothing imported.
    dir.write(s("broken.apkg"), QByteArray("PK\x03\x04 not really", 16));
    {
        ScriptedAnswerer answers;
        answers.expectDialog(s("ImportForm"), [&](QDialog& d) {
            static_cast<TImportForm&>(d).waitForWork();
            return d.result();
        });
        answers.expectErrorContaining(s("Слова не импортированы. Файл не является пакетом Anki"));
        form.importWords(dir.file(s("broken.apkg")));
    }
    EXPECT_EQ(model.WordCount, 1);
}

TEST_F(SetupFixture, ExportWritesTheChosenFormat) {
    loadWords({word("猫", "ねこ", "кошка"), word("", "こんにちは", "привет", false)});
    model.Dictionary = dir.file(s("deck.sb"));
    show();
    form.PControl->setCurrentIndex(1);
    struct Case {
        const char* name;
        int filter; // chosen in the dialog
        const char* expectedStart;
    };
    for (const Case& c :
         {Case{"out.txt", 0, "#separator:tab"},
          Case{"out.csv", 0, "\xEF\xBB\xBF\xD0\x9A\xD0\xB0\xD0\xBD\xD0\xB4\xD0\xB7\xD0\xB8;"},
          Case{"out", 1, "\xEF\xBB\xBF\xD0\x9A\xD0\xB0\xD0\xBD\xD0\xB4\xD0\xB7\xD0\xB8;"},
          Case{"commas", 2, "\xEF\xBB\xBF\xD0\x9A\xD0\xB0\xD0\xBD\xD0\xB4\xD0\xB7\xD0\xB8,"},
          Case{"out2", 3, "<?xml"}}) {
        SCOPED_TRACE(c.name);
        ScriptedAnswerer answers;
        answers.expectNoticeContaining(s("Слова сохранены в "));
        answers.expectDialog(s("EDialog"), [&](QDialog& d) {
            auto& files = static_cast<QFileDialog&>(d);
            EXPECT_EQ(files.acceptMode(), QFileDialog::AcceptSave);
            files.selectNameFilter(files.nameFilters().at(c.filter));
            files.selectFile(dir.file(s(c.name)));
            return int(QDialog::Accepted);
        });
        form.ExportBtnClick();
        QString written = dir.file(s(c.name));
        if (!QFile::exists(written))
            written += u'.' + QStringList{s("txt"), s("csv"), s("csv"), s("kvtml")}.at(c.filter);
        EXPECT_TRUE(dir.read(QFileInfo(written).fileName()).startsWith(c.expectedStart));
    }
    // A folder that takes no files: the reason.
    ScriptedAnswerer answers;
    answers.expectDialog(s("EDialog"), [&](QDialog& d) {
        static_cast<QFileDialog&>(d).selectFile(dir.file(s("missing/out.txt")));
        return int(QDialog::Accepted);
    });
    answers.expectErrorContaining(s("не записан"));
    form.ExportBtnClick();
}

TEST_F(SetupFixture, SearchFiltersTheListAndAddAnotherKeepsTheEditorOpen) {
    loadWords({word("猫", "ねこ", "Кошка"), word("犬", "いぬ", "собака"),
               word("子猫", "こねこ", "котёнок")});
    show();
    form.PControl->setCurrentIndex(1);
    const auto shown = [&] {
        QStringList out;
        for (int i = 0; i < rows(); ++i)
            out << row(i).text(0);
        return out.join(u' ');
    };
    for (const auto& [text, expected] : {std::pair{"猫", "猫 子猫"},
                                         {"いぬ", "犬"},
                                         {"кош", "猫"},
                                         {"КОТ", "子猫"},
                                         {"", "猫 犬 子猫"}}) {
        form.SearchEdit->setText(s(text));
        EXPECT_EQ(shown(), s(expected)) << text;
    }
    // Enter in the search field leaves the dialog open.
    form.SearchEdit->setText(s("猫"));
    QTest::keyClick(form.SearchEdit, Qt::Key_Return);
    EXPECT_TRUE(form.isVisible());

    ScriptedAnswerer answers;
    answers.expectDialog(s("EditForm"), [&](QDialog&) {
        EXPECT_TRUE(edit.MoreBtn->isVisible());
        for (const auto& [kanji, kana] : {std::pair{"黒猫", "くろねこ"}, {"山猫", "やまねこ"}}) {
            edit.JWrdEdit->setText(s(kanji));
            edit.KWrdEdit->setText(s(kana));
            QTest::mouseClick(edit.MoreBtn, Qt::LeftButton);
            EXPECT_TRUE(edit.JWrdEdit->text().isEmpty());
            EXPECT_EQ(edit.focusWidget(), edit.JWrdEdit);
        }
        // The filter holds for the words just added; a word already there is refused.
        EXPECT_EQ(shown(), s("猫 子猫 黒猫 山猫"));
        edit.JWrdEdit->setText(s("山猫"));
        edit.KWrdEdit->setText(s("やまねこ"));
        answers.expectError(s("Слово 山猫 やまねこ уже есть в словаре!"));
        QTest::mouseClick(edit.MoreBtn, Qt::LeftButton);
        return int(QDialog::Rejected);
    });
    form.AddBtnClick();
    EXPECT_EQ(model.WordCount, 5);
    EXPECT_FALSE(edit.MoreBtn->isVisible() && !edit.isVisible() && edit.addAnother);
    // Editing an existing word offers no "Добавить ещё".
    select(0);
    answers.expectDialog(s("EditForm"), [&](QDialog&) {
        EXPECT_FALSE(edit.MoreBtn->isVisible());
        return int(QDialog::Rejected);
    });
    form.EditBtnClick();
    // A word deleted from the filtered list: the next word the filter shows is selected (the
    // word that took its place in the deck, 犬, is filtered out).
    EXPECT_EQ(row(0).text(0), s("猫"));
    select(0);
    answers.expectQuestion(s("Вы уверены, что хотите удалить запись?"), Answer::Yes);
    form.DelBtnClick();
    EXPECT_EQ(shown(), s("子猫 黒猫 山猫"));
    ASSERT_GE(current(), 0);
    EXPECT_EQ(selected(), std::vector<int>{current()});
    EXPECT_EQ(row(current()).text(0), s("子猫"));
}

TEST_F(SetupFixture, AnAnkiPackageBringsItsReviewsIntoTheHistoryOnce) {
    ReviewHistory history;
    ASSERT_TRUE(history.open(dir.file(s("history.db"))));
    study.setHistoryFile(history.path());
    study.openHistory();
    loadWords({word("猫", "ねこ", "")});
    show();
    form.PControl->setCurrentIndex(1);
    // Made by tests/support/make_anki_package.py (anki21): 猫 with three gradings and a manual
    // entry, 犬 suspended with two, 日本語[にほんご] never reviewed, a basic note.
    const QString package = QStringLiteral(SORABI_TEST_DATA "/sample-anki21.apkg");
    for (const int round : {1, 2}) {
        SCOPED_TRACE(round);
        ScriptedAnswerer answers;
        answers.expectDialog(s("ImportForm"), [&](QDialog& d) {
            auto& import = static_cast<TImportForm&>(d);
            import.waitForWork();
            EXPECT_FALSE(import.EncodingBox->isVisible());
            EXPECT_EQ(import.SummaryLab->text(),
                      round == 1
                          ? s("добавлено 2, обновлено 1, пропущено 1; повторений для истории: 5")
                          : s("добавлено 0, обновлено 0, пропущено 4; повторений для истории: 5"));
            QTest::mouseClick(import.OkBtn, Qt::LeftButton);
            EXPECT_EQ(import.reviewsAdded(), round == 1 ? 5 : 0); // never twice
            return d.result();
        });
        form.importWords(package);
    }
    ASSERT_EQ(model.WordCount, 3);
    EXPECT_EQ(model.Dict.Words[0].Translation, s("кошка")); // filled in; its counts its own
    EXPECT_EQ(model.Dict.Words[0].Attempts, 0);
    EXPECT_EQ(model.Dict.Words[2].Kanji, s("犬"));
    EXPECT_EQ(model.Dict.Words[2].Attempts, 2); // the new word's counts from the log
    EXPECT_FALSE(model.Dict.Words[2].Active);   // suspended there
    EXPECT_EQ(history.memoryOf(s("猫"), s("ねこ"))->reviews, 3);
    EXPECT_EQ(history.reviewsOf(s("犬"), s("いぬ")).front().source, s("anki"));
}

TEST_F(SetupFixture, ClosingTheImportDialogLeavesALargeReadingBehind) {
    loadWords({word("本", "ほん", "книга")});
    QString big;
    for (int i = 0; i < 200000; ++i)
        big += QStringLiteral("字%1\tじ\tзнак\n").arg(i);
    QElapsedTimer clock;
    clock.start();
    {
        TImportForm form(study, nullptr);
        form.startText(big);
        // Gone at once, the reading told to stop: nothing reaches the dialog or the deck.
    }
    EXPECT_LT(clock.elapsed(), 1000);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(model.WordCount, 1);
    // The next import is not disturbed by the one left behind.
    TImportForm form(study, nullptr);
    form.startText(s("猫\tねこ\tкошка\n"));
    form.waitForWork();
    EXPECT_EQ(form.SummaryLab->text(), s("добавлено 1, обновлено 0, пропущено 0"));
}

// "В новый словарь…": a list made into a deck of its own, which "Файл" then names for OK to
// open; a file that is there is never replaced.
TEST_F(SetupFixture, ImportIntoANewDeck) {
    loadWords({word("本", "ほん", "книга")});
    model.Dictionary = dir.file(s("d.sb"));
    show();
    form.PControl->setCurrentIndex(1);
    dir.write(s("words.txt"), "犬\tいぬ\tсобака\nありがとう\tありがとう\tспасибо\n");
    dir.write(s("taken.sb"), deckbytes::le(QStringLiteral("*0\r\n")));
    const auto importInto = [&](const QString& deckName, bool made) {
        ScriptedAnswerer answers;
        answers.expectDialog(s("ImportForm"), [&](QDialog& d) {
            auto& import = static_cast<TImportForm&>(d);
            import.waitForWork();
            EXPECT_TRUE(import.NewDeckBtn->isEnabled());
            answers.expectDialog(s("NewDeckDialog"), [&](QDialog& files) {
                auto& dialog = static_cast<QFileDialog&>(files);
                EXPECT_EQ(QDir(dialog.directory()).canonicalPath(),
                          QDir(dir.path()).canonicalPath());
                dialog.selectFile(deckName);
                return int(QDialog::Accepted);
            });
            if (!made)
                answers.expectError(s("Файл ") + deckName + s(" уже есть: выберите новое имя."));
            import.NewDeckBtn->click();
            return made ? d.result() : int(QDialog::Rejected);
        });
        if (made)
            answers.expectNotice(s("Словарь ") + deckName +
                                 s(" создан. Он откроется, когда вы нажмёте OK."));
        form.importWords(dir.file(s("words.txt")));
    };
    importInto(dir.file(s("taken.sb")), false);
    EXPECT_EQ(dir.read(s("taken.sb")), deckbytes::le(QStringLiteral("*0\r\n")));
    importInto(dir.file(s("new.sb")), true);
    EXPECT_EQ(form.FNameEdit->FileName(), dir.file(s("new.sb")));
    EXPECT_EQ(model.WordCount, 1); // the open deck as it was
    EXPECT_EQ(
        deckcodec::parse(dir.read(s("new.sb"))).dict.Words,
        (std::vector<TDictRec>{word("犬", "いぬ", "собака"), word("", "ありがとう", "спасибо")}));
}

// The dictionary in the word list (its menu "Дополнить из словаря", the selected words) and in the
// import dialog
// ("Дополнить из словаря", with the rows it changes in the column "Из словаря").
TEST_F(SetupFixture, WordsAreCompletedFromTheDictionaryInTheListAndTheImport) {
    const QString file = dir.file(s("dict.bin"));
    dir.write(s("dict.bin"),
              dictionary::write({{{s("猫")}, {s("ねこ")}, {s("кошка")}, {s("cat")}, true},
                                 {{s("犬")}, {s("いぬ")}, {s("собака")}, {s("dog")}, true},
                                 {{s("水")}, {s("みず")}, {s("вода")}, {s("water")}, true},
                                 {{s("鳥")}, {s("とり")}, {s("птица")}, {s("bird")}, true}}));
    form.DictionaryFile = file;
    loadWords({word("猫", "", "cat"), word("犬", "", "dog"), word("水", "", "")});
    show();
    form.PControl->setCurrentIndex(1);
    ASSERT_TRUE(form.FillAct->isEnabled());
    EXPECT_TRUE(form.DicList->actions().contains(form.FillAct)); // the list's menu
    // The first and the last row selected: the middle one stays as it is.
    auto* selection = form.DicList->selectionModel();
    const auto* shown = form.DicList->model();
    selection->select(shown->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    selection->select(shown->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    {
        ScriptedAnswerer answers;
        answers.expectNotice(s("Дополнено слов: 2 (чтений 2, переводов 2)."));
        form.FillAct->trigger();
        dictionary::openShared(file).waitForFinished();
        QCoreApplication::sendPostedEvents();
    }
    EXPECT_EQ(model.Dict.Words[0], word("猫", "ねこ", "кошка"));
    EXPECT_EQ(model.Dict.Words[1], word("犬", "", "dog"));
    EXPECT_EQ(model.Dict.Words[2], word("水", "みず", "вода"));
    EXPECT_EQ(rows(), 3);

    // The import: a list of kanji and English meanings. 犬 is in the deck without a reading: it
    // gets none here either, or it would come in a second time.
    dir.write(s("core.csv"),
              s("Vocabulary-Kanji;Vocabulary-English\n犬;dog\n鳥;bird\n熊;bear\n").toUtf8());
    ScriptedAnswerer answers;
    answers.expectDialog(s("IDialog"), [&](QDialog& d) {
        static_cast<QFileDialog&>(d).selectFile(dir.file(s("core.csv")));
        return int(QDialog::Accepted);
    });
    answers.expectDialog(s("ImportForm"), [&](QDialog& d) {
        auto& import = static_cast<TImportForm&>(d);
        import.setDictionaryFile(file);
        import.waitForWork();
        EXPECT_EQ(import.Preview->columnCount(), 2);
        EXPECT_EQ(import.SummaryLab->text(), s("добавлено 2, обновлено 0, пропущено 1"));
        import.FillBox->setChecked(true);
        import.waitForWork();
        EXPECT_EQ(import.Preview->columnCount(), 3);
        EXPECT_EQ(import.Preview->horizontalHeaderItem(2)->text(), s("Из словаря"));
        EXPECT_EQ(import.Preview->item(1, 2)->text(), s("собака"));
        EXPECT_EQ(import.Preview->item(2, 2)->text(), s("とり · птица"));
        EXPECT_EQ(import.Preview->item(3, 2)->text(), QString()); // 熊: not in this dictionary
        EXPECT_EQ(import.SummaryLab->text(),
                  s("добавлено 2, обновлено 0, пропущено 1; из словаря: строк 2 (чтений 1, "
                    "переводов 2)"));
        // Unchecked: the file's words as they were.
        import.FillBox->setChecked(false);
        import.waitForWork();
        EXPECT_EQ(import.Preview->columnCount(), 2);
        import.FillBox->setChecked(true);
        import.waitForWork();
        QTest::mouseClick(import.OkBtn, Qt::LeftButton);
        return d.result();
    });
    form.ImportBtnClick();
    ASSERT_EQ(model.WordCount, 5);
    EXPECT_EQ(model.Dict.Words[1], word("犬", "", "dog")); // a translation is never overwritten
    EXPECT_EQ(model.Dict.Words[3], word("鳥", "とり", "птица"));
    EXPECT_EQ(model.Dict.Words[4], word("熊", "", "bear"));
}
