#include "app/form2ui.h"

#include "app/cardview.h"
#include "app/traymenu.h"
#include "platform/pngicon.h"
#include "widgets/linklabel.h"
#include "widgets/progressbar.h"
#include "widgets/statusbar.h"

#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kClientWidth = TForm2Ui::kClientWidth;
constexpr int kHintDuration = TForm2Ui::kHintDuration;

QToolButton* button(QWidget* panel, const char* name, const QString& picture, const QString& hint,
                    int left, int top) {
    auto* b = new QToolButton(panel);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(hint);
    b->setToolTipDuration(kHintDuration);
    // The disabled picture is the toolkit's greyed rendering of the same one.
    // From a pixmap read by our own reader: an icon made from a file name, or a pixmap read
    // through the toolkit, would load every image plugin.
    b->setIcon(QIcon(
        platform::resourcePixmap(QStringLiteral(":/icons/") + picture + QStringLiteral(".png"))));
    b->setIconSize(QSize(16, 16));
    b->setGeometry(left, top, 23, 22);
    b->setFocusPolicy(Qt::NoFocus);
    b->setEnabled(false);
    return b;
}

} // namespace

void TForm2Ui::setupUi(QWidget* window) {
    Panel3 = new QWidget(window);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setFixedSize(kClientWidth, 27);
    TimeLab = new QLabel(Panel3);
    TimeLab->setObjectName(QStringLiteral("TimeLab"));
    TimeLab->move(5, 6);
    // Fixed in size and opaque, so the tick's new text repaints the label alone and asks for no
    // new layout.
    TimeLab->setFixedSize(108, 16);
    TimeLab->setAutoFillBackground(true);
    // Plain text drawn as a link (blue, underlined, hand cursor): a click anywhere on the label
    // opens the About dialog. 90 pixels rather than the design's 77, with the same right edge,
    // so that the caption stays on one line in the fonts that stand in for Tahoma.
    LinkLabel1 = new TLinkLabel(Panel3);
    LinkLabel1->setObjectName(QStringLiteral("LinkLabel1"));
    LinkLabel1->setGeometry(285, 6, 90, 13);
    QFont link = LinkLabel1->font();
    link.setUnderline(true);
    LinkLabel1->setFont(link);
    QPalette linkPalette = LinkLabel1->palette();
    linkPalette.setColor(QPalette::WindowText, Qt::blue);
    LinkLabel1->setPalette(linkPalette);
    LinkLabel1->setCursor(Qt::PointingHandCursor);
    LinkLabel1->setCaption(QStringLiteral("О программе...\r\n\r\n"));

    Card = new TCardView(kClientWidth, window);
    Lab1 = Card->Lab1;
    Lab2 = Card->Lab2;
    Lab3 = Card->Lab3;
    WStyleMenu = Card->WStyleMenu;
    NKanji = Card->NKanji;
    NKana = Card->NKana;
    NTrans = Card->NTrans;
    NDict = Card->NDict;

    Panel5 = new QWidget(window);
    Panel5->setObjectName(QStringLiteral("Panel5"));
    Panel5->setFixedSize(kClientWidth, 43);
    SetupBtn = new QPushButton(QStringLiteral("Настройки"), Panel5);
    SetupBtn->setObjectName(QStringLiteral("SetupBtn"));
    SetupBtn->setGeometry(7, 10, 75, 25);
    SetupBtn->setFocusPolicy(Qt::NoFocus);
    StartBtn =
        button(Panel5, "StartBtn", QStringLiteral("play"), QStringLiteral("Продолжить"), 83, 13);
    PauseBtn =
        button(Panel5, "PauseBtn", QStringLiteral("pause"), QStringLiteral("Пауза"), 105, 13);
    PrevBtn = button(Panel5, "PrevBtn", QStringLiteral("prev"), QStringLiteral("Предыдущее слово"),
                     130, 13);
    NextBtn = button(Panel5, "NextBtn", QStringLiteral("next"), QStringLiteral("Следующее слово"),
                     153, 13);
    RBtn = button(Panel5, "RBtn", QStringLiteral("tick"), QStringLiteral("Вспомнил"), 182, 14);
    FBtn = button(Panel5, "FBtn", QStringLiteral("cross"), QStringLiteral("Не вспомнил"), 207, 14);

    SBar = new TStatusBar(window);
    SBar->setObjectName(QStringLiteral("SBar"));
    SBar->setFixedWidth(kClientWidth);
    ProgCurr = new TSpecialProgress(window);
    ProgAll = new TSpecialProgress(window);
    const std::pair<TSpecialProgress*, const char*> bars[] = {{ProgCurr, "ProgCurr"},
                                                              {ProgAll, "ProgAll"}};
    for (const auto& [bar, name] : bars) {
        bar->beginLoading();
        bar->setObjectName(QString::fromLatin1(name));
        bar->setSolid(true);
        bar->setStartColor(Qt::red);
        bar->setEndColor(Qt::green);
        bar->setTextOption(TSpecialProgress::toPercent);
        bar->setTextCentered(true);
        bar->setHintColor(QGuiApplication::palette().color(QPalette::ToolTipBase));
        bar->setToolTipDuration(kHintDuration);
    }
    ProgCurr->resize(94, 15);
    ProgCurr->setToolTip(QStringLiteral("Коэффициен запоминания текущего слова"));
    ProgAll->resize(92, 15);
    ProgAll->setToolTip(QStringLiteral("Общий коэффициен запоминания словаря"));
    SBar->setPanelControl(SBar->addPanel(100), ProgCurr);
    SBar->setPanelControl(SBar->addPanel(100), ProgAll);
    SBar->addPanel(50, Qt::AlignRight);

    // Everything is aligned to the top at full width; the status bar sits at the bottom.
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QWidget* w : {Panel3, static_cast<QWidget*>(Card), Panel5})
        layout->addWidget(w);
    layout->addStretch(1);
    layout->addWidget(SBar);
    // Laid out: the bars are drawn once, empty, reading 0%.
    ProgCurr->endLoading();
    ProgAll->endLoading();
}

void TForm2Ui::setupMenus(QWidget* window) {
    PopupMenu1 = new TTrayMenu(window);
    N1 = PopupMenu1->N1;
    Cdthe1 = PopupMenu1->Cdthe1;
    TNKanji = PopupMenu1->TNKanji;
    TNKana = PopupMenu1->TNKana;
    TNTrans = PopupMenu1->TNTrans;
    N5 = PopupMenu1->N5;
    BNKanji = PopupMenu1->BNKanji;
    BNKana = PopupMenu1->BNKana;
    BNTrans = PopupMenu1->BNTrans;
    N8 = PopupMenu1->N8;
    N9 = PopupMenu1->N9;
    N12 = PopupMenu1->N12;
    N13 = PopupMenu1->N13;
    N11 = PopupMenu1->N11;
    N3 = PopupMenu1->N3;
}
