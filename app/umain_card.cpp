// The run and the card of the main window: the tick, the choice of cards, grading, pause, the
// card labels and the menus that choose what goes on them.
#include "app/umain.h"

#include "app/cardview.h"
#include "app/traymenu.h"

#include "dialogs/udictionary.h"
#include "hint/uhint.h"
#include "model/deck/cardtext.h"
#include "platform/errors.h"
#include "platform/messagebox.h"
#include "widgets/progressbar.h"
#include "widgets/statusbar.h"

#include <QDateTime>
#include <QLabel>
#include <QToolButton>

void TForm2::showAndRaise() {
    // Shown and raised, never activated: the keyboard stays with whatever the user is typing in.
    // A window manager activates a window it brings back from the minimised state, but not one
    // that is mapped anew without a user's time: a minimised window is withdrawn first.
    if (isMinimized() && isVisible())
        hide();
    showFromTray();
    raise();
}

qint64 TForm2::nowMs() const {
    return m_clock ? m_clock() : QDateTime::currentMSecsSinceEpoch();
}

bool TForm2::cardOnShow() const {
    return m_study.cardOnShow();
}

void TForm2::TimerGlobalTimer() {
    TrainerModel& m = m_model;
    if (m.Paused || !cardOnShow())
        return;
    if (m.CardCountdown > 0) {
        --m.CardCountdown;
        TimeLab->setText(QStringLiteral("Осталось: ") + FormatCountdown(m.CardCountdown));
    } else if (m.ShowNewCard != 0) {
        NextCard();
        m.restartCountdowns();
    }
    if (m.AnswerCountdown >= 0) {
        --m.AnswerCountdown;
    } else {
        if (m.AnswerCountdown == -1)
            ShowCard(false);
        m.AnswerCountdown = -2;
    }
}

void TForm2::NextBtnClick() {
    NextCard();
    m_model.restartCountdowns();
}

void TForm2::PrevBtnClick() {
    PrevCard();
    m_model.restartCountdowns();
}

void TForm2::grade(bool remembered) {
    TrainerModel& m = m_model;
    if (!cardOnShow())
        return;
    reportLater(m_study.grade(remembered, nowMs()));
    showBars(m_study.cardWord());
    RBtn->setEnabled(false);
    FBtn->setEnabled(false);
    if (m.ShowNewCard == 0) {
        NextCard();
        m.restartCountdowns();
    }
}

void TForm2::RBtnClick() {
    grade(true);
}

void TForm2::FBtnClick() {
    grade(false);
}

void TForm2::N1Click(bool checked) {
    if (checked)
        PauseTraining();
    else
        ResumeTraining();
}

void TForm2::PrevCard() {
    const THintForm::CardScope hintCard(HintForm);
    showAndRaise();
    // Random order keeps no history: the card on show comes again as a new card.
    m_study.prev();
    ShowCard(true);
}

void TForm2::NextCard() {
    // Showing the window must not bring back the last card's hints before this card decides.
    const THintForm::CardScope hintCard(HintForm);
    showAndRaise();
    // The card of the start is the one the deck was left on: the history is opened after the
    // first paint, never before it.
    reportLater(m_study.next(nowMs(), m_hintAfterFirstPaint));
    ShowCard(true);
}

void TForm2::PauseTraining() {
    m_study.pause(nowMs());
    setWindowTitle(titleBase() + QStringLiteral("[Пауза]"));
    StartBtn->setEnabled(true);
    PauseBtn->setEnabled(false);
    FBtn->setEnabled(false);
    RBtn->setEnabled(false);
}

void TForm2::ResumeTraining() {
    TrainerModel& m = m_model;
    m_study.resume(nowMs());
    setWindowTitle(titleBase());
    const bool timed = m.ShowNewCard != 0 && m.DeckLoaded;
    StartBtn->setEnabled(false);
    PauseBtn->setEnabled(timed);
    NextBtn->setEnabled(timed);
    PrevBtn->setEnabled(timed && (m.Style == 1 || m.Style == 2));
    FBtn->setEnabled(!m.Graded && cardOnShow());
    RBtn->setEnabled(!m.Graded && cardOnShow());
    if (m.ShowNewCard == 0 || m.WordCount == 0 || !m.DeckLoaded)
        TimeLab->clear();
    if (!m.DeckLoaded) {
        Card->clear();
    }
}

void TForm2::setBar(TSpecialProgress* bar, qint32 attempts, qint32 misses) {
    // The maximum goes first: lowering it below the old position lowers the position with it.
    if (attempts > 0) {
        bar->setMaximum(attempts);
        bar->setPosition(wrappingAdd(attempts, -misses));
    } else {
        bar->setPosition(0);
    }
}

void TForm2::showBars(const TDictRec& w) {
    setBar(ProgCurr, w.Attempts, w.Misses);
    // A word never graded, here or in the history, is new rather than 0% remembered.
    ProgCurr->setSpecialText(m_study.isNew(w) ? QStringLiteral("новое") : QString());
    setBar(ProgAll, m_model.Dict.TotalAttempts, m_model.Dict.TotalMisses);
}

void TForm2::clearCard() {
    m_cardWord.clear();
    m_pendingHint.reset();
    {
        const THintForm::CardScope hintCard(HintForm);
        if (HintForm)
            HintForm->want(false);
    }
    Card->clear();
    RBtn->setEnabled(false);
    FBtn->setEnabled(false);
    setBar(ProgCurr, 0, 0);
    ProgCurr->setSpecialText(QString());
    showCounts();
}

void TForm2::showCounts() {
    const TrainerModel& m = m_model;
    if (!m.DeckLoaded)
        return;
    const qint32 position = cardOnShow() ? m.CurrentPos + 1 : 0;
    SBar->setPanelText(
        kCounterPanel,
        QStringLiteral("%1/%2/%3").arg(position).arg(m.ActiveCount).arg(m.WordCount));
    setBar(ProgAll, m.Dict.TotalAttempts, m.Dict.TotalMisses);
}

void TForm2::ShowCard(bool newCard) {
    TrainerModel& m = m_model;
    if (m.DeckLoaded && m.ActiveCount == 0) {
        clearCard();
        return;
    }
    if (!m.DeckLoaded || m.CurrentPos < 0 || m.CurrentPos >= m.ActiveCount)
        return;
    // A card after the first: the first one's pictures are no longer wanted.
    if (!m_hintAfterFirstPaint)
        m_pendingHint.reset();
    const TDictRec& w = m_study.cardWord();
    const bool hasKanji = !w.Kanji.isEmpty();
    // The hint window's showing is decided once for the card, when it has been drawn.
    const THintForm::CardScope hintCard(HintForm);
    if (HintForm) {
        HintForm->want(HintForm->picturesAvailable() && !newCard && hasKanji && m.ShowHint);
    }
    const cardtext::MainKinds kinds = Card->fill(w, m, newCard);

    PopupMenu1->showKinds(m.TopWordStyle, m.BottomWordStyle, hasKanji);
    if (newCard) {
        RBtn->setEnabled(true);
        FBtn->setEnabled(true);
        m_study.cardShown(nowMs(), kinds.top);
    }
    showBars(w);
    m_cardWord = shownAs(w);
    showCounts();
    // The client height: the card labels, the button panel, the status bar and the top panel.
    setFixedHeight(Card->cardHeight() + Panel5->height() + SBar->height() + Panel3->height());
}

void TForm2::showDictionary() {
    if (!cardOnShow())
        return;
    if (!DictionaryForm) {
        DictionaryForm = new TDictionaryForm(this);
        DictionaryForm->setFile(m_layout.dictionary);
    }
    const TDictRec& w = m_study.cardWord();
    DictionaryForm->showWord(w.Kanji, w.Kana);
    DictionaryForm->show();
    DictionaryForm->raise();
    DictionaryForm->activateWindow();
}

void TForm2::kanjiFilled(const QString& text) {
    if (!HintForm)
        return;
    if (m_hintAfterFirstPaint) {
        // The first card of the run: the window goes on screen first, the pictures (which may
        // have to be drawn) right after it.
        m_pendingHint = text;
    } else {
        showHint(text);
    }
}

void TForm2::showHint(const QString& kanji) {
    try {
        HintForm->ShowKanji(kanji);
    } catch (const platform::Error& e) {
        // A picture file that is not a GIF: the error is reported, and the card is still
        // filled in and can be graded. The box waits for the card to be done: the one-second
        // tick that brought the card must not run again inside it.
        reportLater([this, text = e.text()] { platform::showError(this, text); });
    }
}

void TForm2::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (!m_firstPaintDone) {
        m_firstPaintDone = true;
        // Once this paint has reached the screen.
        if (m_pendingHint)
            QMetaObject::invokeMethod(this, &TForm2::showPendingHint, Qt::QueuedConnection);
        QMetaObject::invokeMethod(this, &TForm2::startOpeningHistory, Qt::QueuedConnection);
    }
}

void TForm2::startOpeningHistory() {
    if (!m_ended)
        m_study.startOpeningHistory();
}

void TForm2::openHistory() {
    if (!m_ended)
        reportLater(m_study.openHistory());
}

void TForm2::reportLater(const StudyResult& result) {
    if (!result.error.isEmpty())
        reportLater([this, text = result.error] { platform::showError(this, text); });
    if (!result.notice.isEmpty())
        reportLater([this, text = result.notice] { platform::showNotice(this, text); });
}

void TForm2::showPendingHint() {
    if (!m_pendingHint || !HintForm || !cardOnShow())
        return;
    const QString kanji = *m_pendingHint;
    m_pendingHint.reset();
    const THintForm::CardScope hintCard(HintForm);
    showHint(kanji);
}

void TForm2::openWStyleMenu(QLabel* lab, QPoint globalPos) {
    Card->openKindMenu(lab, globalPos);
}

void TForm2::pickLabelKind(bool onTop, TWordKind kind, TWordKind otherGivesWayTo) {
    TrainerModel& m = m_model;
    quint8& chosen = onTop ? m.TopWordStyle : m.BottomWordStyle;
    quint8& other = onTop ? m.BottomWordStyle : m.TopWordStyle;
    chosen = kind;
    if (other == kind)
        other = otherGivesWayTo;
    m.changed(TrainerModel::Change::Settings);
    ShowCard(false);
}

void TForm2::setLabelKind(bool onTop, TWordKind kind) {
    (onTop ? m_model.TopWordStyle : m_model.BottomWordStyle) = kind;
    m_model.changed(TrainerModel::Change::Settings);
    ShowCard(false);
}
