#pragma once

#include "model/deck/deck.h"

#include <QMenu>

class QAction;

// The menu of the notification area's icon: "Пауза"; what the top and the second label show
// ("Сверху", "Снизу"); the order ("Случайно", "Последовательно", "Интервально"); "Статистика",
// "Настройки" and "Выход".
class TTrayMenu : public QMenu {
    Q_OBJECT

public:
    explicit TTrayMenu(QWidget* parent = nullptr);

    // The kind items as the settings have them; kanji cannot be chosen for a word without any.
    void showKinds(quint8 top, quint8 bottom, bool hasKanji);
    // The order items as Style has it.
    void showOrder(quint8 style);

    QAction* N1 = nullptr; // "Пауза"
    QMenu* Cdthe1 = nullptr;
    QAction* TNKanji = nullptr;
    QAction* TNKana = nullptr;
    QAction* TNTrans = nullptr;
    QMenu* N5 = nullptr;
    QAction* BNKanji = nullptr;
    QAction* BNKana = nullptr;
    QAction* BNTrans = nullptr;
    QAction* N8 = nullptr;  // "Случайно"
    QAction* N9 = nullptr;  // "Последовательно"
    QAction* N12 = nullptr; // "Интервально": the order by memory
    QAction* N13 = nullptr; // "Статистика"
    QAction* N11 = nullptr; // "Настройки"
    QAction* N3 = nullptr;  // "Выход"

signals:
    // A kind chosen for the top label (onTop) or the second.
    void kindChosen(bool onTop, TWordKind kind);
    // An order chosen: 0 random, 1 in deck order, 2 by memory.
    void orderChosen(quint8 style);
};
