/*
 * Tests the drop-down of dictionary suggestions in the word editor, TEditForm. Each test writes a
 * small dictionary file to a temporary folder, points the form at it, and types into the kanji,
 * kana or translation field with synthetic key events. The dictionary opens on a worker, so after
 * each typing step the test waits on dictionary::openShared for the same path and delivers posted
 * events before it reads the list. The tests check which rows are offered, how Enter, the arrows,
 * Escape and a click complete the typed field and fill the others only where empty, and how a
 * missing or damaged file behaves.
 */
#include "dialogs/dictionarysuggest.h"
#include "dialogs/uedit.h"

#include "tests/support/printers.h"
#include "tests/support/tempdir.h"
#include "tests/support/text.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Each character goes as its own key click carrying the text with Qt::Key_unknown, so the edit
// takes it as user input rather than a setText, and the suggester reacts as it would to typing.
void typeInto(QLineEdit* edit, const QString& text) {
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// The editor on a small dictionary file, shown with empty fields, the dictionary opened.
class SuggestTest : public testing::Test {
protected:
    SuggestTest() {
        // The entries are a word with two readings, one with no Russian meaning (so its English
        // one is shown), one whose Russian meaning contains "кошка" among other words, and a
        // kana-only word with no kanji.
        dir.write(QStringLiteral("dict.bin"),
                  dictionary::write({
                      {l({"猫"}), l({"ねこ", "ネコ"}), l({"кошка"}), l({"cat"}), true},
                      {l({"猫舌"}), l({"ねこじた"}), {}, l({"sensitivity to hot food"}), false},
                      {l({"黒猫"}), l({"くろねこ"}), l({"чёрная кошка"}), l({"black cat"}), false},
                      {{}, l({"テレビ"}), l({"телевизор"}), l({"television"}), true},
                  }));
        form.suggest()->setFile(dir.file(QStringLiteral("dict.bin")));
        form.show();
        // Without an active window, setFocus only records the focus widget, and the key events
        // below would not reach the field as focused input.
        QApplication::setActiveWindow(&form);
        form.JWrdEdit->setFocus();
    }

    // Types into a field and lets the dictionary's opening (on a worker) come back.
    void type(QLineEdit* field, const QString& text) {
        field->setFocus();
        typeInto(field, text);
        // Waiting on the shared open of the same path lets the worker's load finish.
        // sendPostedEvents then delivers whatever it queued back to the GUI thread, and
        // processEvents lets the list be shown.
        dictionary::openShared(dir.file(QStringLiteral("dict.bin"))).waitForFinished();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    // A hidden list reads as empty, so "nothing offered" and "drop-down closed" look the same to
    // the tests.
    QStringList rows() const {
        QStringList out;
        const QListWidget* list = form.suggest()->list();
        if (list->isVisible())
            for (int i = 0; i < list->count(); ++i)
                out.append(list->item(i)->text());
        return out;
    }

    QStringList fields() const {
        return {form.JWrdEdit->text(), form.KWrdEdit->text(), form.TrWrdEdit->text()};
    }

    TempDir dir;
    TEditForm form;
};

} // namespace

TEST_F(SuggestTest, TypingOffersWordsAndEnterFillsTheEmptyFields) {
    type(form.JWrdEdit, s("猫"));
    // Matching is on the start of the kanji: 黒猫 holds 猫 but is not offered. 猫舌 has no Russian
    // meaning, so its English one is shown with "англ.".
    EXPECT_EQ(rows(), l({"猫 ねこ — кошка", "猫舌 ねこじた — англ. sensitivity to hot food"}));
    QTest::keyClick(form.JWrdEdit, Qt::Key_Return);
    EXPECT_EQ(fields(), l({"猫", "ねこ", "кошка"}));
    // Return is taken by the suggestion, so the dialog's default button does not fire.
    EXPECT_TRUE(form.isVisible()) << "Enter took the word, not the dialog's OK";
    EXPECT_TRUE(rows().isEmpty());
}

TEST_F(SuggestTest, KeysChooseAndTheTypedFieldIsCompletedOnly) {
    // before and after hold the kanji, kana and translation fields in the order fields() returns
    // them.
    struct Case {
        const char* field; // "kanji", "kana" or "translation"
        const char* typed;
        QList<int> keys; // before Enter
        QStringList before, after;
    };
    const Case cases[] = {
        // Down to the second row; the typed kanji completed to it.
        {"kanji",
         "猫",
         {Qt::Key_Down},
         l({"", "", ""}),
         l({"猫舌", "ねこじた", "sensitivity to hot food"})},
        // Up from the first row goes round to the last.
        {"kanji",
         "猫",
         {Qt::Key_Up},
         l({"", "", ""}),
         l({"猫舌", "ねこじた", "sensitivity to hot food"})},
        // Fields the learner wrote in stay as they are.
        {"kanji", "猫", {}, l({"", "ねこま", "кот"}), l({"猫", "ねこま", "кот"})},
        // Katakana typed for a reading; the learner's own spelling kept.
        {"kana", "ネコ", {}, l({"", "", ""}), l({"猫", "ネコ", "кошка"})},
        {"kana", "ねこじ", {}, l({"", "", ""}), l({"猫舌", "ねこじた", "sensitivity to hot food"})},
        // A word in kana alone, typed in "Кандзи": no reading of its own.
        {"kanji", "テレ", {}, l({"", "", ""}), l({"テレビ", "", "телевизор"})},
        // A Russian word offers the Japanese ones; the translation stays as typed.
        {"translation", "кошка", {Qt::Key_Down}, l({"", "", ""}), l({"黒猫", "くろねこ", "кошка"})},
    };
    // Each case sets all three fields first. The close() at the end hides the drop-down so one
    // case's rows cannot leak into the next.
    for (const Case& c : cases) {
        form.JWrdEdit->setText(c.before[0]);
        form.KWrdEdit->setText(c.before[1]);
        form.TrWrdEdit->setText(c.before[2]);
        QLineEdit* field = QLatin1String(c.field) == QLatin1String("kanji")  ? form.JWrdEdit
                           : QLatin1String(c.field) == QLatin1String("kana") ? form.KWrdEdit
                                                                             : form.TrWrdEdit;
        type(field, s(c.typed));
        ASSERT_FALSE(rows().isEmpty()) << c.typed;
        for (const int key : c.keys)
            QTest::keyClick(field, Qt::Key(key));
        // Key_Enter is the keypad key; the first test uses Key_Return, and both take the current
        // row.
        QTest::keyClick(field, Qt::Key_Enter);
        EXPECT_EQ(fields(), c.after) << c.typed;
        form.suggest()->close();
    }
}

TEST_F(SuggestTest, EscapeAndAClick) {
    type(form.KWrdEdit, s("ね"));
    ASSERT_EQ(rows().size(), 2);
    QTest::keyClick(form.KWrdEdit, Qt::Key_Escape);
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_TRUE(form.isVisible()) << "Escape closed the drop-down only";
    EXPECT_EQ(fields(), l({"", "ね", ""}));

    // The "ね" left after Escape becomes "ねこ", which still matches both 猫 and 猫舌.
    type(form.KWrdEdit, s("こ"));
    QListWidget* list = form.suggest()->list();
    ASSERT_EQ(list->count(), 2);
    const QRect second = list->visualItemRect(list->item(1));
    // The row is clicked at its centre in the viewport, where the list receives mouse events.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, second.center());
    EXPECT_EQ(fields(), l({"猫舌", "ねこじた", "sensitivity to hot food"}));
    // Nothing matches: no drop-down.
    type(form.JWrdEdit, s("犬"));
    EXPECT_TRUE(rows().isEmpty());
}

TEST_F(SuggestTest, AMissingOrDamagedDictionarySaysWhyAndTheEditorWorks) {
    for (const char* name : {"missing.bin", "damaged.bin"}) {
        // Rewritten on every pass; in the "missing.bin" pass no file exists at the path used, and
        // in the other the file's content cannot be read as a dictionary.
        dir.write(QStringLiteral("damaged.bin"), QByteArray("SORADICT") + QByteArray(100, '\7'));
        // A fresh form each pass, so the note and height from the first pass cannot carry over.
        TEditForm other;
        const QString path = dir.file(QString::fromLatin1(name));
        other.suggest()->setFile(path);
        other.show();
        const QSize before = other.size();
        other.JWrdEdit->setFocus();
        typeInto(other.JWrdEdit, s("猫"));
        // Waits for the failed open so its error reaches the form before the note is checked.
        dictionary::openShared(path).waitForFinished();
        QCoreApplication::sendPostedEvents();
        EXPECT_TRUE(other.DictNote->isVisible()) << name;
        EXPECT_TRUE(other.DictNote->text().startsWith(s("Словарь недоступен: ")))
            << other.DictNote->text().toStdString();
        EXPECT_TRUE(other.DictNote->toolTip().contains(path))
            << other.DictNote->toolTip().toStdString();
        // The note takes a row of its own, so the form grows beyond the size taken before typing.
        EXPECT_GT(other.height(), before.height()) << "the note has a row of its own";
        EXPECT_FALSE(other.suggest()->list()->isVisible());
        // Typing goes on; OK takes the word.
        typeInto(other.KWrdEdit, s("ねこ"));
        EXPECT_EQ(other.JWrdEdit->text(), s("猫"));
        // With no drop-down shown, Return reaches the dialog's default button and accepts it.
        QTest::keyClick(other.JWrdEdit, Qt::Key_Return);
        EXPECT_EQ(other.result(), QDialog::Accepted);
    }
}
