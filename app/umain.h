#pragma once

#include "app/form2ui.h"
#include "app/traymenu.h"
#include "model/deck/trainermodel.h"
#include "model/study.h"
#include "platform/frameplacement.h"
#include "platform/paths.h"

#include <QFuture>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QDialog;
class QLabel;
class QTimer;
class TAboutForm;
class TDictionaryForm;
class TEditForm;
class TFileKeeper;
class TFormMagnet;
class THintForm;
class TSetupForm;
class TSpecialProgress;
class TTrayIcon;

// The main window: the card, the training buttons, the status bar with the two percentage bars,
// the tray icon with its menu, and the run.
class TForm2 : public QWidget, public TForm2Ui {
    Q_OBJECT

public:
    // layout: where the settings file, bare deck names and the pictures live. A non-empty
    // deckPath replaces the stored deck right after the settings are read (made absolute against
    // the current folder).
    explicit TForm2(const platform::paths::Layout& layout, const QString& deckPath = QString(),
                    QWidget* parent = nullptr);
    // A program living in the folder appDir (ending in a delimiter), as an unpacked copy does.
    explicit TForm2(const QString& appDir, const QString& deckPath = QString(),
                    QWidget* parent = nullptr);
    ~TForm2() override;

    TrainerModel& model() { return m_model; }
    const TrainerModel& model() const { return m_model; }

    // The settings file, read at start; written within a second of every change made through the
    // dialogs and menus, and at every ending.
    void LoadSettings();
    // The deck at path in place of the loaded one; false (after the message) when it did not load.
    bool LoadDeck(const QString& path);
    // Writes what changed since the last write: the deck, then the settings. Runs one second
    // after the first change of a batch (TimerSave). A failure is reported once; the next change
    // tries again.
    void TimerSaveTimer();
    // Ends the run without the exit question (a termination signal, the end of the desktop
    // session): writes the deck and the settings without any box, failures to standard error.
    // False when something could not be written. The window accepts any close after it.
    bool endWithoutQuestion();
    // The clock the run reads (ms since 1970); tests drive it.
    void setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }
    // The desktop session is ending: the files are written without any box; the program goes on
    // until it is told to end.
    void commitSessionData();
    bool hasEnded() const { return m_ended; }
    // Opens the review history, once; after its first paint the window starts opening it on a
    // worker thread (a history changed by another tool is replayed there), and this takes
    // it when the worker is done, or waits for it when a card or a grading needs it sooner.
    void openHistory();
    void startOpeningHistory();
    const ReviewHistory* history() const { return m_study.history(); }
    // The words' memories the order by memory goes by, by wordKey.
    const QHash<QString, WordMemory>& memories() const { return m_study.memories(); }
    Study& study() { return m_study; }
    // A second start of the program or a tray click: the window comes up from wherever it is,
    // with the keyboard.
    void bringUp();
    // A later start of the program handed over its arguments (program name first): the window
    // comes up, and a deck path among them (absolute) is read; only when it loads is the old deck
    // saved and replaced by it. A deck that cannot be loaded is reported and the trainer goes on
    // with the deck it had. Waits while a dialog of this program is open.
    // A word list (not a deck) among them is imported into the open deck instead.
    void openHandedOver(const QStringList& args);
    // The words of a file into the open deck through the import dialog (a file dropped on the
    // window, or handed over by a later start); the run is paused meanwhile.
    void importWords(const QString& path);
    static constexpr int kHandOverRetryMs = 300;

    void NextCard();
    void PrevCard();
    void ShowCard(bool newCard);
    void PauseTraining();
    void ResumeTraining();

    QString titleBase() const;

    // Handlers.
    void TimerGlobalTimer();
    void NextBtnClick();
    void PrevBtnClick();
    void RBtnClick();
    void FBtnClick();
    void N1Click(bool checked);
    void SetupBtnClick();
    void N11Click() { SetupBtnClick(); }
    // "Статистика", from the tray menu or a click on a percentage bar: the run is paused while
    // the window is open, as for the options.
    void N13Click();
    void LinkLabel1Click();
    void N3Click();
    void TrayClick(Qt::MouseButton button);
    // Hides the window instead of leaving it minimised, when there is a notification area to
    // bring it back from.
    void HideOnMinimize();
    // Opens WStyleMenu for a card label at a screen position.
    void openWStyleMenu(QLabel* lab, QPoint globalPos);

    // The controls are TForm2Ui's.
    QTimer* TimerGlobal = nullptr;
    // One shot, one second after the first unsaved change.
    QTimer* TimerSave = nullptr;
    TTrayIcon* Tray = nullptr;
    TFormMagnet* FormMagnet1 = nullptr;

    // The other windows: the hint window is created with this one, the dialogs on first use.
    THintForm* HintForm = nullptr;
    TSetupForm* SetupForm = nullptr;
    TEditForm* EditForm = nullptr;
    TAboutForm* AboutForm = nullptr;
    TDictionaryForm* DictionaryForm = nullptr; // "Словарь…" of the card's menu

    // The panel of the status bar with the position counter.
    static constexpr int kCounterPanel = 2;

signals:
    // The window closed after Yes to the exit question: the program ends.
    void FormClosed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void createLayout();
    void createMenus();
    TSetupForm& setupForm();
    // Choosing another deck: the old one saved (or given up when the user agrees), the new one
    // loaded and its first card shown.
    enum class DeckSwitch { Kept, Switched, Unreadable };
    DeckSwitch switchDeck(const QString& path);
    // Saves the open deck before another replaces it; false when it cannot be written and the
    // user keeps it ("Продолжить без сохранения?" answered No).
    bool letGoOfDeck();
    // A deck has just been loaded: the title, the buttons and the run follow it.
    void deckLoaded();
    // The message of a deck that did not load (none for an empty path).
    void reportLoadFailure(const QString& path, const DeckLoadResult& result);
    // Shows one of this window's dialogs modally.
    int execDialog(QDialog& dialog);
    TAboutForm& aboutForm();
    void FormCreate(const QString& deckPath);
    void setTrainingButtonsAfterLoad();
    bool cardOnShow() const;
    qint64 nowMs() const;
    void onStudyChanged(Study::Change what);
    // Shows a box of the autosave: the run is paused meanwhile, and left as it was.
    void reportDuringRun(const std::function<void()>& show);
    // The same, from the event loop once the handler that calls it has returned: for handlers of
    // timers and other senders that must not wait inside a box.
    void reportLater(std::function<void()> show);
    // A study's message, if any, the same way.
    void reportLater(const StudyResult& result);
    // Stops the clocks and takes the icon down: nothing more happens after an ending.
    void endRun();
    void grade(bool remembered);
    // The hint window shows the pictures of a kanji text; an error is reported after the card.
    void showHint(const QString& kanji);
    // The first card's pictures, once the window has been painted (if that card is still on).
    void showPendingHint();
    void showAndRaise();
    void showFromTray();
    void setTrainingButtonsEnabled(bool enabled);
    void setBar(TSpecialProgress* bar, qint32 attempts, qint32 misses);
    // The word's bar and the deck's, as the word's counts and memory stand.
    void showBars(const TDictRec& w);
    // No word to show (a deck of none, or none switched on): the card is emptied.
    void clearCard();
    // The status bar's counter (card, words switched on, words) and the deck's bar.
    void showCounts();
    // The label menu's choice of kind for the top label or the second.
    void pickLabelKind(bool onTop, TWordKind kind, TWordKind otherGivesWayTo);
    // The tray menu's choice of kind for the top label or the second.
    void setLabelKind(bool onTop, TWordKind kind);
    // The card put the word's kanji on a label: the hint window shows their pictures.
    void kanjiFilled(const QString& text);
    // "Словарь…" of the card's menu: the dictionary's entries for the word on the card.
    void showDictionary();

    platform::paths::Layout m_layout;
    Study m_study;
    TrainerModel& m_model = m_study.model();
    std::unique_ptr<THintForm> m_hintForm;
    // Puts the window's frame, not its client area, at the stored or default place.
    platform::FramePlacement* m_placement = nullptr;
    // The tooltip delay the program had before this window lowered it; put back when it goes.
    int m_savedToolTipDelay = 0;
    // The deck and settings files kept in step with the study.
    TFileKeeper* m_files = nullptr;
    // The run has ended (exit flow or an ending without the question).
    bool m_ended = false;
    // The deck the program starts on, read and parsed on another thread while the widgets are
    // built; LoadDeck takes it when asked for that file.
    void startReadingDeck(const QString& deckPath);
    std::optional<QFuture<TrainerModel::ReadDeck>> m_earlyDeck; // a read started at creation
    QString m_earlyDeckFile;
    std::function<qint64()> m_clock;
    // The word on the card as shown (its kanji, kana and translation), empty for none.
    static QString shownAs(const TDictRec& w) {
        return wordKey(w.Kanji, w.Kana) + u'\x1f' + w.Translation;
    }
    QString m_cardWord;
    // While the first card is drawn at start its pictures are put off until the window's first
    // paint, so that the window never waits for them.
    bool m_hintAfterFirstPaint = false;
    bool m_firstPaintDone = false;
    std::optional<QString> m_pendingHint;
};
