#pragma once

#include "model/deck/cardtext.h"
#include "model/deck/deck.h"

#include <QPointer>
#include <QWidget>

class QAction;
class QLabel;
class QMenu;
class TrainerModel;

// The card of the main window: the top label, the second and the third (what is left), each in
// its kind's font and colours, and the menu a right click on the top two opens to choose the kind
// each shows.
class TCardView : public QWidget {
    Q_OBJECT

public:
    explicit TCardView(int width, QWidget* parent = nullptr);

    // Fills the labels with the word as the settings have it; hide: the fields after the top one
    // wait for their time (cardtext). The kinds on the top two labels.
    cardtext::MainKinds fill(const TDictRec& word, const TrainerModel& model, bool hide);
    void clear();
    // The labels' height as filled (the third only when it shows anything).
    int cardHeight() const;
    // Opens the kind menu for a card label at a screen position.
    void openKindMenu(QLabel* lab, QPoint globalPos);

    QLabel* Lab1 = nullptr;
    QLabel* Lab2 = nullptr;
    QLabel* Lab3 = nullptr;
    QMenu* WStyleMenu = nullptr;
    QAction* NKanji = nullptr;
    QAction* NKana = nullptr;
    QAction* NTrans = nullptr;
    QAction* NDict = nullptr; // "Словарь…": the dictionary's entries for the card's word

signals:
    // A label shows the word's kanji (its text as put on the label): the hint window's pictures.
    void kanjiFilled(const QString& text);
    // A kind chosen in the menu for the top label (onTop) or the second; the other label, if it
    // showed the same kind, gives way to otherGivesWayTo.
    void kindChosen(bool onTop, TWordKind kind, TWordKind otherGivesWayTo);
    // "Словарь…" chosen in the menu.
    void dictionaryAsked();

private:
    void fillLabel(QLabel* lab, TWordKind kind, const TDictRec& word, const TrainerModel& model,
                   bool hide);
    void kindMenuShown();
    void choose(TWordKind kind, TWordKind otherGivesWayTo);

    // The kinds not yet put on a label while a card is drawn, one bit per kind.
    quint8 m_leftKinds = 0;
    // The card label the menu was opened on.
    QPointer<QLabel> m_menuLabel;
};
