// The program installed for many users, and decks handed over by later starts.
#include "app/firststart.h"
#include "app/umain.h"
#include "dialogs/uimport.h"
#include "model/deck/deckcodec.h"
#include "platform/filelock.h"
#include "tests/app/mainwindowfixture.h"
#include "tests/support/deckbytes.h"
#include "tests/support/printers.h"
#include "tests/support/scriptedanswerer.h"
#include "widgets/statusbar.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>
#include <unistd.h>

using platform::Answer;

namespace {

// An installed layout in a temporary folder: <prefix> is "usr", the user's folders under "home".
class InstalledFixture : public MainWindowFixture {
protected:
    void SetUp() override {
        for (const char* folder : {"usr/bin", "usr/share/sorabi", "home"})
            ASSERT_TRUE(QDir().mkpath(dir.file(QString::fromUtf8(folder))));
        dir.write(QStringLiteral("usr/share/sorabi/sample.sb"), fourWords());
        layout.installed = true;
        layout.programFolder = dir.file(QStringLiteral("usr/bin/"));
        layout.settingsFile = dir.file(QStringLiteral("home/.config/sorabi/sorabi.ini"));
        layout.deckFolder = dir.file(QStringLiteral("home/.local/share/sorabi/"));
        layout.sampleDeck = dir.file(QStringLiteral("usr/share/sorabi/sample.sb"));
        layout.pictureCache = dir.file(QStringLiteral("home/.cache/sorabi/pics"));
    }
    QString copy() const { return layout.deckFolder + QStringLiteral("sample.sb"); }
    platform::paths::Layout layout;
};

TEST_F(InstalledFixture, TheFirstStartCopiesTheSampleOnceAndOnlyThen) {
    EXPECT_EQ(firstStartDeck(layout), copy());
    EXPECT_EQ(dir.read(QStringLiteral("home/.local/share/sorabi/sample.sb")), fourWords());
    EXPECT_TRUE(QFileInfo(copy()).isWritable());
    // A copy already there keeps its counts.
    dir.write(QStringLiteral("home/.local/share/sorabi/sample.sb"), "trained");
    EXPECT_EQ(firstStartDeck(layout), copy());
    EXPECT_EQ(dir.read(QStringLiteral("home/.local/share/sorabi/sample.sb")), "trained");
    // Once there are settings the user's choice stands: a deleted sample is not brought back.
    QFile::remove(copy());
    ASSERT_TRUE(QDir().mkpath(dir.file(QStringLiteral("home/.config/sorabi"))));
    dir.write(QStringLiteral("home/.config/sorabi/sorabi.ini"), "[MAIN]\nDictionary=\n");
    EXPECT_TRUE(firstStartDeck(layout).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(copy()));
    // A portable program has no first start of its own; nor has one whose sample is missing.
    QFile::remove(layout.settingsFile);
    EXPECT_TRUE(firstStartDeck(platform::paths::Layout::portable(dir.path())).isEmpty());
    QFile::remove(layout.sampleDeck);
    EXPECT_TRUE(firstStartDeck(layout).isEmpty());
}

// A new user's whole first run: cards at once from the copy, and a grade and an exit write the
// settings (folder made) and the deck under the user's folders, nothing beside the program.
TEST_F(InstalledFixture, ANewUserTrainsOnTheSampleAndTheFilesGoHome) {
    auto f = std::make_unique<TForm2>(layout, firstStartDeck(layout));
    EXPECT_EQ(f->windowTitle(), s("Sorabi v.0.9.2 [sample.sb] "));
    ASSERT_TRUE(f->model().DeckLoaded);
    const qint32 before = f->model().Dict.TotalAttempts;
    f->RBtnClick();
    ScriptedAnswerer answers;
    answers.expectQuestion(s("Вы уверены, что хотите выйти?"), Answer::Yes);
    ASSERT_TRUE(f->close());
    EXPECT_TRUE(QFileInfo::exists(layout.settingsFile));
    EXPECT_TRUE(dir.read(QStringLiteral("home/.config/sorabi/sorabi.ini")).contains("sample.sb"));
    EXPECT_NE(dir.read(QStringLiteral("home/.local/share/sorabi/sample.sb")), fourWords());
    EXPECT_EQ(dir.read(QStringLiteral("usr/share/sorabi/sample.sb")), fourWords());
    EXPECT_EQ(QDir(layout.programFolder).entryList(QDir::Files), QStringList());
    EXPECT_GT(before, 0);

    // The next start opens the stored deck by its name in the deck folder.
    f.reset();
    auto again = std::make_unique<TForm2>(layout, firstStartDeck(layout));
    EXPECT_EQ(again->windowTitle(), s("Sorabi v.0.9.2 [sample.sb] "));
    EXPECT_EQ(again->model().Dict.TotalAttempts, before + 1);
    again->endWithoutQuestion();
}

class HandOverFixture : public MainWindowFixture {
protected:
    std::unique_ptr<TForm2> startManual() { return startOn(fourWords(), "Style=1\nShowNewCard=0"); }
    QStringList handed(const QString& deck) const {
        return {QStringLiteral("/usr/bin/sorabi"), deck};
    }
};

TEST_F(HandOverFixture, ADeckHandedOverIsOpenedAfterTheOldOneIsSaved) {
    auto f = startManual();
    const qint32 attempts = f->model().Dict.TotalAttempts;
    f->RBtnClick(); // not written yet
    dir.write(QStringLiteral("other.sb"),
              deckbytes::le(deckbytes::crlf({"*0", "山=やま=гора=0=0"})));
    f->hide();
    f->openHandedOver(handed(dir.file(QStringLiteral("other.sb"))));
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->windowTitle(), s("Sorabi v.0.9.2 [other.sb] "));
    EXPECT_EQ(f->model().Dictionary, dir.file(QStringLiteral("other.sb")));
    EXPECT_EQ(f->model().WordCount, 1);
    // The old deck holds the grading made before the switch.
    auto old = std::make_unique<TForm2>(dir.path(), dir.file(QStringLiteral("d.sb")));
    EXPECT_EQ(old->model().Dict.TotalAttempts, attempts + 1);
    old->endWithoutQuestion();
    // The choice is the settings' too.
    f->TimerSaveTimer();
    EXPECT_TRUE(dir.read(QStringLiteral("sorabi.ini")).contains("other.sb"));
    f->endWithoutQuestion();
}

TEST_F(HandOverFixture, NoDeckOrTheSameDeckOnlyBringsTheWindowUp) {
    auto f = startManual();
    // Without a deck, or with the deck already open (another spelling of it), the window only
    // comes up.
    for (const QStringList& args : {QStringList{QStringLiteral("sorabi")}, handed(QString()),
                                    handed(dir.path() + QStringLiteral("./d.sb"))}) {
        f->hide();
        f->openHandedOver(args);
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(f->windowTitle(), s("Sorabi v.0.9.2 [d.sb] "));
        EXPECT_EQ(f->model().Dictionary, s("d.sb"));
    }
    f->endWithoutQuestion();
}

// A handed-over file that cannot be loaded is reported with the options' message, and the
// trainer goes on with the deck it had: same deck and title, the run going, a grading reaching
// the file.
TEST_F(HandOverFixture, ADeckThatCannotBeLoadedLeavesTheOpenDeckAsItWas) {
    dir.write(QStringLiteral("words.dat"), "kanji,kana,translation\n犬,いぬ,dog\n");
    dir.write(QStringLiteral("words.zip"), QByteArray("PK\x03\x04\x14\0\0\0", 8));
    dir.write(QStringLiteral("program"), QByteArray("\x7f"
                                                    "ELF\x02\x01\x01\0\0\0",
                                                    10));
    dir.write(QStringLiteral("held.sb"), fourWords());
    dir.write(QStringLiteral("locked.sb"), fourWords());
    platform::FileInUseLock otherCopy;
    ASSERT_NE(otherCopy.lock(dir.file(QStringLiteral("held.sb"))),
              platform::FileInUseLock::Result::InUse);
    const bool root = geteuid() == 0;
    QFile::setPermissions(dir.file(QStringLiteral("locked.sb")), QFileDevice::WriteOwner);
    struct Case {
        const char* file;
        QString message;
        bool partial;
    };
    const Case cases[] = {
        {"gone.sb", s("Файла ") + dir.file(QStringLiteral("gone.sb")) + s(" не существует!"),
         false},
        {"words.dat", s("Ошибка в строке 0! Файл не загружен!"), false},
        // Neither a deck nor a word list: named for what it is.
        {"words.zip",
         s("Файл ") + dir.file(QStringLiteral("words.zip")) +
             s(" не является словарём или списком слов: это архив ZIP."),
         false},
        {"program",
         s("Файл ") + dir.file(QStringLiteral("program")) +
             s(" не является словарём или списком слов: в нём двоичные данные."),
         false},
        {"held.sb",
         s("Файл ") + dir.file(QStringLiteral("held.sb")) +
             s(" уже открыт другой копией программы!"),
         false},
        {"locked.sb", s("Не удалось открыть файл ") + dir.file(QStringLiteral("locked.sb")), true},
    };
    auto f = startManual();
    const QString title = f->windowTitle();
    const std::string buttonsBefore = buttons(*f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        if (root && QString::fromUtf8(c.file) == QStringLiteral("locked.sb"))
            continue; // permissions do not bind root
        const qint32 attempts = f->model().Dict.TotalAttempts;
        f->RBtnClick(); // a grading not written yet
        {
            ScriptedAnswerer answers;
            if (c.partial)
                answers.expectErrorContaining(c.message);
            else
                answers.expectError(c.message);
            f->openHandedOver(handed(dir.file(QString::fromUtf8(c.file))));
        }
        EXPECT_TRUE(f->model().DeckLoaded);
        EXPECT_EQ(f->model().Dictionary, s("d.sb"));
        EXPECT_EQ(f->windowTitle(), title);
        EXPECT_FALSE(f->model().Paused);
        EXPECT_EQ(buttons(*f), buttonsBefore);
        // The grading made before and one made after both reach the old deck's file.
        f->RBtnClick();
        f->TimerSaveTimer();
        EXPECT_EQ(deckcodec::parse(dir.read(QStringLiteral("d.sb"))).dict.TotalAttempts,
                  attempts + 2);
        EXPECT_TRUE(dir.read(QStringLiteral("sorabi.ini")).contains("Dictionary=d.sb\n"));
    }
    f->endWithoutQuestion();
}

// The open deck is let go only once the new one has loaded: a deck that cannot be written is
// kept, with its counts, when the user says No.
TEST_F(HandOverFixture, TheOldDeckThatCannotBeWrittenStaysUnlessTheUserLetsItGo) {
    dir.write(QStringLiteral("other.sb"),
              deckbytes::le(deckbytes::crlf({"*0", "山=やま=гора=0=0"})));
    for (const Answer answer : {Answer::No, Answer::Yes}) {
        auto f = startManual();
        f->RBtnClick();
        QFile::remove(dir.file(QStringLiteral("d.sb")));
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("d.sb")));
        {
            ScriptedAnswerer answers;
            answers.expectError(s("Не удалось сохранить файл d.sb!"));
            answers.expectQuestion(s("Продолжить без сохранения?"), answer, Answer::No);
            f->openHandedOver(handed(dir.file(QStringLiteral("other.sb"))));
        }
        EXPECT_FALSE(f->model().Paused);
        EXPECT_EQ(f->model().Dictionary,
                  answer == Answer::No ? s("d.sb") : dir.file(QStringLiteral("other.sb")));
        EXPECT_EQ(f->model().WordCount, answer == Answer::No ? 4 : 1);
        ASSERT_TRUE(QDir(dir.path()).rmdir(QStringLiteral("d.sb")));
        dir.write(QStringLiteral("d.sb"), fourWords());
        f->endWithoutQuestion();
    }
}

} // namespace

// A word list handed over by a later start, or dropped on the window, is imported into the open
// deck; a deck dropped is opened as if handed over.
TEST_F(HandOverFixture, AWordListHandedOverOrDroppedIsImported) {
    auto f = startManual();
    const qint32 words = f->model().WordCount;
    const qint32 active = f->model().ActiveCount;
    dir.write(QStringLiteral("list.csv"),
              QByteArray("\xEF\xBB\xBF") + s("Кандзи;Кана;Перевод\n山;やま;гора\n").toUtf8());
    {
        ScriptedAnswerer answers;
        answers.expectDialog(QStringLiteral("ImportForm"), [&](QDialog& d) {
            auto& import = static_cast<TImportForm&>(d);
            import.waitForWork();
            EXPECT_EQ(import.SummaryLab->text(), s("добавлено 1, обновлено 0, пропущено 0"));
            EXPECT_TRUE(f->model().Paused); // the run waits for the dialog
            QTest::mouseClick(import.OkBtn, Qt::LeftButton);
            return d.result();
        });
        f->openHandedOver(handed(dir.file(QStringLiteral("list.csv"))));
    }
    EXPECT_EQ(f->windowTitle(), s("Sorabi v.0.9.2 [d.sb] ")); // still the same deck
    ASSERT_EQ(f->model().WordCount, words + 1);
    EXPECT_EQ(f->model().Dict.Words.back().Kanji, s("山"));
    EXPECT_EQ(f->model().ActiveCount, active + 1); // trained from now on
    EXPECT_FALSE(f->model().Paused);
    // The status bar counts the new word at once.
    EXPECT_TRUE(f->SBar->panelText(TForm2::kCounterPanel)
                    .endsWith(QStringLiteral("/%1/%2").arg(active + 1).arg(words + 1)))
        << f->SBar->panelText(TForm2::kCounterPanel).toStdString();

    // Dropped: a word list opens the import dialog, a deck is opened.
    const auto drop = [&](const QString& file) {
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(file)});
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(f.get(), &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(f.get(), &dropped);
        runQueued();
    };
    {
        ScriptedAnswerer answers;
        answers.expectDialog(QStringLiteral("ImportForm"), [&](QDialog& d) {
            static_cast<TImportForm&>(d).waitForWork();
            return int(QDialog::Rejected);
        });
        drop(dir.file(QStringLiteral("list.csv")));
    }
    dir.write(QStringLiteral("other.sb"),
              deckbytes::le(deckbytes::crlf({"*0", "川=かわ=река=0=0"})));
    drop(dir.file(QStringLiteral("other.sb")));
    EXPECT_EQ(f->windowTitle(), s("Sorabi v.0.9.2 [other.sb] "));
    f->endWithoutQuestion();
    // The import was saved with the old deck.
    auto old = std::make_unique<TForm2>(dir.path(), dir.file(QStringLiteral("d.sb")));
    EXPECT_EQ(old->model().WordCount, words + 1);
    old->endWithoutQuestion();
}
