/*
 * Builds the notification-area menu and turns its items into signals. The constructor lays out the
 * pause item, the two kind submenus, the three order items and the rest, and puts each set of
 * choices in its own action group. It wires each kind item to kindChosen and each order item to
 * orderChosen with a fixed number. showKinds and showOrder only set check marks from stored
 * values.
 */
#include "app/traymenu.h"

#include <QActionGroup>

namespace {

// An action group is exclusive by default, so the items added to one group act as radio items.
QAction* addRadio(QMenu* menu, QActionGroup* group, const char* name, const QString& text) {
    QAction* a = menu->addAction(text);
    a->setObjectName(QString::fromLatin1(name));
    a->setCheckable(true);
    group->addAction(a);
    return a;
}

void addNamedSeparator(QMenu* menu, const char* name) {
    menu->addSeparator()->setObjectName(QString::fromLatin1(name));
}

} // namespace

TTrayMenu::TTrayMenu(QWidget* parent) : QMenu(parent) {
    setObjectName(QStringLiteral("PopupMenu1"));
    N1 = addAction(QStringLiteral("Пауза"));
    N1->setObjectName(QStringLiteral("N1"));
    N1->setCheckable(true);
    addNamedSeparator(this, "N4");
    Cdthe1 = addMenu(QStringLiteral("Сверху"));
    Cdthe1->setObjectName(QStringLiteral("Cdthe1"));
    auto* topGroup = new QActionGroup(this);
    TNKanji = addRadio(Cdthe1, topGroup, "TNKanji", QStringLiteral("Кандзи"));
    TNKana = addRadio(Cdthe1, topGroup, "TNKana", QStringLiteral("Кана"));
    TNTrans = addRadio(Cdthe1, topGroup, "TNTrans", QStringLiteral("Перевод"));
    N5 = addMenu(QStringLiteral("Снизу"));
    N5->setObjectName(QStringLiteral("N5"));
    auto* bottomGroup = new QActionGroup(this);
    BNKanji = addRadio(N5, bottomGroup, "BNKanji", QStringLiteral("Кандзи"));
    BNKana = addRadio(N5, bottomGroup, "BNKana", QStringLiteral("Кана"));
    BNTrans = addRadio(N5, bottomGroup, "BNTrans", QStringLiteral("Перевод"));
    addNamedSeparator(this, "N7");
    auto* orderGroup = new QActionGroup(this);
    N8 = addRadio(this, orderGroup, "N8", QStringLiteral("Случайно"));
    N9 = addRadio(this, orderGroup, "N9", QStringLiteral("Последовательно"));
    // Sequential order is checked from the start; showOrder replaces this with the stored order.
    N9->setChecked(true);
    N12 = addRadio(this, orderGroup, "N12", QStringLiteral("Интервально"));
    N12->setToolTip(QStringLiteral("Карточки по памяти: слово приходит снова, когда вы начинаете "
                                   "его забывать; новых слов в день не больше, чем задано в "
                                   "настройках."));
    // A menu hides item tooltips unless this is set, so without it the order-by-memory hint would
    // not appear.
    setToolTipsVisible(true);
    addNamedSeparator(this, "N2");
    N13 = addAction(QStringLiteral("Статистика"));
    N13->setObjectName(QStringLiteral("N13"));
    N11 = addAction(QStringLiteral("Настройки"));
    N11->setObjectName(QStringLiteral("N11"));
    addNamedSeparator(this, "N10");
    N3 = addAction(QStringLiteral("Выход"));
    N3->setObjectName(QStringLiteral("N3"));

    // Each connection captures its own onTop and kind by value, so one lambda wires both submenus.
    const auto chooseKinds = [this](bool onTop, QAction* kanji, QAction* kana, QAction* trans) {
        const std::pair<QAction*, TWordKind> items[] = {
            {kanji, wkKanji}, {kana, wkKana}, {trans, wkTranslation}};
        for (const auto& item : items) {
            const TWordKind kind = item.second;
            connect(item.first, &QAction::triggered, this,
                    [this, onTop, kind] { emit kindChosen(onTop, kind); });
        }
    };
    chooseKinds(true, TNKanji, TNKana, TNTrans);
    chooseKinds(false, BNKanji, BNKana, BNTrans);
    // 0, 1 and 2 are the style values; showOrder indexes the same three items in the same order.
    const std::pair<QAction*, quint8> orders[] = {{N8, 0}, {N9, 1}, {N12, 2}};
    for (const auto& item : orders) {
        const quint8 style = item.second;
        connect(item.first, &QAction::triggered, this, [this, style] { emit orderChosen(style); });
    }
}

void TTrayMenu::showKinds(quint8 top, quint8 bottom, bool hasKanji) {
    TNKanji->setEnabled(hasKanji);
    BNKanji->setEnabled(hasKanji);
    // Radio items: checking one clears the others of its group.
    QAction* const topItems[] = {TNKanji, TNKana, TNTrans};
    QAction* const bottomItems[] = {BNKanji, BNKana, BNTrans};
    // setChecked does not emit triggered, so showing the settings here never sends kindChosen
    // back. A value that isWordKind rejects leaves that group's check as it was.
    if (isWordKind(top))
        topItems[top]->setChecked(true);
    if (isWordKind(bottom))
        bottomItems[bottom]->setChecked(true);
}

void TTrayMenu::showOrder(quint8 style) {
    QAction* const items[] = {N8, N9, N12};
    // A style of 3 or more checks nothing, and the previous check stays.
    if (style < std::size(items))
        items[style]->setChecked(true);
}
