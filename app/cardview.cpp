/*
 * Draws a card as three stacked labels and lets a right click on the top two choose their kind.
 * fill sends the top two kinds through fillLabel, which sets each label's style, tag, height and
 * text. It then puts whatever kind is left on the third label, hiding it when nothing is left.
 * openKindMenu remembers the label, kindMenuShown checks the item matching that label's tag, and
 * choose turns the picked item into kindChosen.
 */
#include "app/cardview.h"

#include "dialogs/kindfont.h"
#include "model/deck/trainermodel.h"
#include "platform/colors.h"

#include <QActionGroup>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

namespace {

// The label's font and colours for a card come from the kind it shows (fillLabel); until the
// first card it shows nothing, so it is given no font of its own here (the card font's file is
// opened only when a card needs it).
QLabel* makeCardLabel(QWidget* parent, const char* name, int width, int height, QRgb color) {
    auto* lab = new QLabel(parent);
    lab->setObjectName(QString::fromLatin1(name));
    lab->setAlignment(Qt::AlignCenter);
    lab->setWordWrap(true);
    lab->setAutoFillBackground(true);
    lab->setFixedSize(width, height);
    QPalette palette = lab->palette();
    palette.setColor(QPalette::Window, QColor(color));
    lab->setPalette(palette);
    return lab;
}

} // namespace

TCardView::TCardView(int width, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("CardView"));
    Lab1 = makeCardLabel(this, "Lab1", width, 105, qRgb(0, 255, 0));
    Lab2 = makeCardLabel(this, "Lab2", width, 83, qRgb(255, 255, 0));
    Lab3 = makeCardLabel(this, "Lab3", width, 83, qRgb(0, 255, 255));
    for (QLabel* lab : {Lab1, Lab2}) {
        lab->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(lab, &QLabel::customContextMenuRequested, this,
                [this, lab](QPoint at) { openKindMenu(lab, lab->mapToGlobal(at)); });
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // As tall as the labels it shows: the third goes when it has nothing to show.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    for (QLabel* lab : {Lab1, Lab2, Lab3})
        layout->addWidget(lab);

    WStyleMenu = new QMenu(this);
    WStyleMenu->setObjectName(QStringLiteral("WStyleMenu"));
    auto* group = new QActionGroup(this);
    const auto item = [&](const char* name, const QString& text) {
        QAction* a = WStyleMenu->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        a->setCheckable(true);
        group->addAction(a);
        return a;
    };
    NKanji = item("NKanji", QStringLiteral("Кандзи"));
    NKana = item("NKana", QStringLiteral("Кана"));
    NTrans = item("NTrans", QStringLiteral("Перевод"));
    WStyleMenu->addSeparator();
    NDict = WStyleMenu->addAction(QStringLiteral("Словарь…"));
    NDict->setObjectName(QStringLiteral("NDict"));
    connect(NDict, &QAction::triggered, this, &TCardView::dictionaryAsked);
    connect(WStyleMenu, &QMenu::aboutToShow, this, &TCardView::kindMenuShown);
    connect(NKanji, &QAction::triggered, this, [this] { choose(wkKanji, wkKana); });
    connect(NKana, &QAction::triggered, this, [this] { choose(wkKana, wkTranslation); });
    // Each choice names the kind the other label takes if it showed the same one. Translation
    // gives way to kanji only when the word has kanji (fill enables NKanji from that); otherwise
    // it gives way to kana.
    connect(NTrans, &QAction::triggered, this,
            [this] { choose(wkTranslation, NKanji->isEnabled() ? wkKanji : wkKana); });
}

cardtext::MainKinds TCardView::fill(const TDictRec& word, const TrainerModel& model, bool hide) {
    const bool hasKanji = !word.Kanji.isEmpty();
    // One bit per kind, all set; fillLabel clears the bit of each kind it draws. Example: a word
    // with kanji, shown as kanji on top and kana second, leaves only the translation bit, so the
    // third label shows the translation. A word without kanji has two bits, both taken, so the
    // third label hides.
    m_leftKinds = 0b111;
    if (!hasKanji)
        m_leftKinds &= ~(1u << wkKanji);
    const cardtext::MainKinds kinds =
        cardtext::mainKinds(hasKanji, model.TopWordStyle, model.BottomWordStyle);
    fillLabel(Lab1, kinds.top, word, model, hide);
    fillLabel(Lab2, kinds.second, word, model, hide);
    NKanji->setEnabled(hasKanji);
    Lab3->setVisible(m_leftKinds != 0);
    // A copy, because fillLabel clears bits of m_leftKinds while the loop runs. If several bits
    // are left, each fill overwrites the third label, and the last kind in kanji, kana,
    // translation order stays.
    const quint8 left = m_leftKinds;
    for (TWordKind k : {wkKanji, wkKana, wkTranslation})
        if (left & (1u << k))
            fillLabel(Lab3, k, word, model, hide);
    return kinds;
}

void TCardView::clear() {
    for (QLabel* lab : {Lab1, Lab2, Lab3})
        lab->clear();
}

int TCardView::cardHeight() const {
    return Lab1->height() + Lab2->height() + (Lab3->isVisible() ? Lab3->height() : 0);
}

void TCardView::fillLabel(QLabel* lab, TWordKind kind, const TDictRec& word,
                          const TrainerModel& model, bool hide) {
    const TKindStyle& style = model.kindStyle(kind);
    const QFont font = toQFont(style.Font);
    lab->setFont(font);
    QPalette palette = lab->palette();
    palette.setColor(QPalette::Window, platform::toQColor(style.Color));
    palette.setColor(QPalette::WindowText, platform::toQColor(style.Font.Color));
    lab->setPalette(palette);
    m_leftKinds &= ~(1u << kind);
    // kindMenuShown reads this tag to check the matching menu item.
    lab->setProperty("Tag", int(kind));

    const QString text = cardtext::fieldText(word, kind, hide, model.TopWordStyle);
    if (kind == wkKanji && model.ShowHint && (!hide || model.TopWordStyle == wkKanji))
        emit kanjiFilled(text);
    const QFontMetrics metrics(font);
    const cardtext::Broken broken = cardtext::breakLines(
        text, lab->width(), [&](QStringView s) { return metrics.horizontalAdvance(s.toString()); });
    // The height follows the broken text. For example, 3 lines at an em height of 16 give 3 × 18 =
    // 54 pixels, so cardHeight can change from card to card.
    lab->setFixedHeight(broken.lines * (emHeight(style.Font, logicalDpiY()) + 2));
    lab->setText(QString(broken.text).replace(u'\r', u'\n'));
}

void TCardView::openKindMenu(QLabel* lab, QPoint globalPos) {
    m_menuLabel = lab;
    WStyleMenu->popup(globalPos);
}

void TCardView::kindMenuShown() {
    if (!m_menuLabel)
        return;
    const QVariant tag = m_menuLabel->property("Tag");
    // A label not yet filled has no tag, so no item is checked.
    if (!tag.isValid())
        return;
    QAction* items[] = {NKanji, NKana, NTrans};
    const int kind = tag.toInt();
    // setChecked does not emit triggered, so marking the item here does not call choose.
    if (isWordKind(kind))
        items[kind]->setChecked(true);
}

void TCardView::choose(TWordKind kind, TWordKind otherGivesWayTo) {
    // m_menuLabel is a QPointer and reads null once its label is destroyed. Only the top two
    // labels report a choice, with Lab1 as the top.
    if (m_menuLabel == Lab1 || m_menuLabel == Lab2)
        emit kindChosen(m_menuLabel == Lab1, kind, otherGivesWayTo);
}
