#pragma once

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;
class QWidget;
class TCardView;
class TLinkLabel;
class TSpecialProgress;
class TStatusBar;
class TTrayMenu;

// The main window's controls and where they sit, as a form designer lays them out, named as in
// the layout; the window inherits them and gives them their behaviour.
struct TForm2Ui {
    static constexpr int kClientWidth = 381;
    static constexpr int kClientHeight = 359;
    static constexpr int kHintDuration = 10000; // ms a pop-up hint stays on screen

    // The top panel, the card, the button panel and the status bar, from top to bottom.
    void setupUi(QWidget* window);
    // The notification area's menu.
    void setupMenus(QWidget* window);

    QWidget* Panel3 = nullptr;
    QLabel* TimeLab = nullptr;
    TLinkLabel* LinkLabel1 = nullptr;
    TCardView* Card = nullptr; // Lab1, Lab2, Lab3 and the kind menu
    QLabel* Lab1 = nullptr;
    QLabel* Lab2 = nullptr;
    QLabel* Lab3 = nullptr;
    QMenu* WStyleMenu = nullptr;
    QAction* NKanji = nullptr;
    QAction* NKana = nullptr;
    QAction* NTrans = nullptr;
    QAction* NDict = nullptr; // "Словарь…"
    QWidget* Panel5 = nullptr;
    QPushButton* SetupBtn = nullptr;
    QToolButton* StartBtn = nullptr;
    QToolButton* PauseBtn = nullptr;
    QToolButton* PrevBtn = nullptr;
    QToolButton* NextBtn = nullptr;
    QToolButton* RBtn = nullptr;
    QToolButton* FBtn = nullptr;
    TStatusBar* SBar = nullptr;
    TSpecialProgress* ProgCurr = nullptr;
    TSpecialProgress* ProgAll = nullptr;

    TTrayMenu* PopupMenu1 = nullptr; // and its items
    QAction* N1 = nullptr;
    QMenu* Cdthe1 = nullptr;
    QAction* TNKanji = nullptr;
    QAction* TNKana = nullptr;
    QAction* TNTrans = nullptr;
    QMenu* N5 = nullptr;
    QAction* BNKanji = nullptr;
    QAction* BNKana = nullptr;
    QAction* BNTrans = nullptr;
    QAction* N8 = nullptr;
    QAction* N9 = nullptr;
    QAction* N12 = nullptr; // "Интервально": the order by memory
    QAction* N11 = nullptr;
    QAction* N13 = nullptr; // "Статистика"
    QAction* N3 = nullptr;
};
