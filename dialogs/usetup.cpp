/*
 * Builds the options dialog at fixed pixel positions: a three-tab widget, four list tool buttons
 * in the strip below it (shown only on the deck tab), and OK and Cancel. Each time the program
 * shows the dialog, FormShow copies the settings from m_model into the controls. OK first passes
 * checkDeckFileName, then BitBtn1Click writes the controls back into the same model and hands the
 * words' checks to Study::switchWords. The top and bottom radio groups keep each other's buttons
 * for the chosen kind disabled, so one kind cannot be both on top and below.
 */
#include "dialogs/usetup.h"
#include "dialogs/usetup_parts.h"
#include "dialogs/wordlist.h"

#include "dialogs/kindfont.h"
#include "dialogs/uedit.h"
#include "dialogs/uimport.h"
#include "model/deck/trainermodel.h"
#include "model/memory/history.h"
#include "model/study.h"
#include "platform/colors.h"
#include "platform/filedialog.h"
#include "platform/fonts.h"
#include "platform/messagebox.h"
#include "platform/modal.h"
#include "platform/pngicon.h"
#include "widgets/colorcombobox.h"
#include "widgets/filenameedit.h"
#include "widgets/spinedit.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The y of the list tool buttons. The tab widget ends at 273 and OK and Cancel sit at 279, so the
// buttons (22 high) fill the strip below the tabs, which ends at 302 inside the dialog's 309.
constexpr int kListButtonTop = 280;

// Nothing lays the button out: it keeps the given position in its parent, and adjustSize fits it
// to its caption.
QRadioButton* makeRadio(QWidget* parent, const char* name, const QString& text, int left, int top) {
    auto* b = new QRadioButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->move(left, top);
    b->adjustSize();
    return b;
}

QGroupBox* makeGroup(QWidget* parent, const char* name, const QString& title, QRect r) {
    auto* g = new QGroupBox(title, parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setGeometry(r);
    return g;
}

// A strip across the top of a group box naming the label it stands for.
QLabel* makeStrip(QGroupBox* box, const char* name, const QString& text) {
    auto* lab = new QLabel(text, box);
    lab->setObjectName(QString::fromLatin1(name));
    // The strip is inset two pixels on each side and sits just under the group's title. For a box
    // 185 wide, it runs from x 2 and is 181 wide.
    lab->setGeometry(2, 15, box->width() - 4, 13);
    lab->setAlignment(Qt::AlignCenter);
    // Without this the palette's Window colour, which setColors sets, would not be painted behind
    // the text.
    lab->setAutoFillBackground(true);
    QFont bold = lab->font();
    bold.setBold(true);
    lab->setFont(bold);
    return lab;
}

// Checks b, or clears it even when it is the checked button of its exclusive group.
void setRadio(QRadioButton* b, bool checked) {
    if (b->isChecked() == checked)
        return;
    if (checked) {
        b->setChecked(true);
        return;
    }
    // In an auto-exclusive group, setChecked(false) on the checked button has no effect.
    // Exclusivity is dropped for the one call and then restored, so FormShow can leave every
    // button of a group cleared when the model's value matches none of them.
    b->setAutoExclusive(false);
    b->setChecked(false);
    b->setAutoExclusive(true);
}

} // namespace

namespace setupform {

// Shared through namespace setupform with the font tab's file; the label is placed absolutely and
// sized to its text.
QLabel* makeLabel(QWidget* parent, const QString& text, int left, int top) {
    auto* lab = new QLabel(text, parent);
    lab->move(left, top);
    lab->adjustSize();
    return lab;
}

// Window gives the background (painted only where autoFillBackground is on) and WindowText gives
// the text. Both qint32 colours go through platform::toQColor.
void setColors(QWidget* w, qint32 background, qint32 text) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, platform::toQColor(background));
    p.setColor(QPalette::WindowText, platform::toQColor(text));
    w->setPalette(p);
}

} // namespace setupform

using setupform::makeLabel;
using setupform::setColors;

// Widgets are made before any show, so FormShow always finds every control of the three tabs in
// place.
TSetupForm::TSetupForm(Study& study, QWidget* parent)
    : QDialog(parent), m_study(study), m_model(study.model()) {
    setObjectName(QStringLiteral("SetupForm"));
    setWindowTitle(QStringLiteral("Настройки"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(platform::windowFont());
    // The size is fixed, and all child geometry below is in pixels of this 399 by 309 client area.
    setFixedSize(399, 309);

    PControl = new QTabWidget(this);
    PControl->setObjectName(QStringLiteral("PControl"));
    PControl->setGeometry(0, 1, 399, 272);
    auto* settingsPage = new QWidget;
    auto* deckPage = new QWidget;
    auto* fontPage = new QWidget;
    PControl->addTab(settingsPage, QStringLiteral("Настройки"));
    PControl->addTab(deckPage, QStringLiteral("Словарь"));
    PControl->addTab(fontPage, QStringLiteral("Шрифт"));
    createSettingsTab(settingsPage);
    createDeckTab(deckPage);
    createFontTab(fontPage);

    // The lefts 52, 78, 104 and 130 step by 26, and each button is 23 wide, so three pixels lie
    // between them.
    AddBtn = makeListButton("AddBtn", QStringLiteral("add"), QStringLiteral("Добавить запись"), 52);
    DelBtn =
        makeListButton("DelBtn", QStringLiteral("delete"), QStringLiteral("Удалить запись"), 78);
    EditBtn = makeListButton("EditBtn", QStringLiteral("edit"),
                             QStringLiteral("Редактировать запись"), 104);
    SaveBtn =
        makeListButton("SaveBtn", QStringLiteral("save"), QStringLiteral("Сохранить в файл"), 130);
    connect(AddBtn, &QToolButton::clicked, this, &TSetupForm::AddBtnClick);
    connect(DelBtn, &QToolButton::clicked, this, &TSetupForm::DelBtnClick);
    connect(EditBtn, &QToolButton::clicked, this, &TSetupForm::EditBtnClick);
    connect(SaveBtn, &QToolButton::clicked, this, &TSetupForm::SaveBtnClick);

    BitBtn1 = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton),
                              QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(239, 279, 75, 25);
    // As the default button it takes Enter, which then goes through the same path check as a
    // click.
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton),
                              QStringLiteral("Cancel"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setGeometry(316, 279, 75, 25);
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        // A mistyped deck path is refused here too (Enter leaves the field without leaving it):
        // the dialog stays open with the path put back.
        if (!checkDeckFileName())
            return;
        // The model is written before accept(), so whoever reads the result finds the new settings
        // already in place.
        BitBtn1Click();
        accept();
    });
    // Esc and the close box reject the dialog as Cancel does.
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    connect(PControl, &QTabWidget::currentChanged, this, &TSetupForm::PControlChange);
    // Called once by hand because currentChanged does not fire for the tab that is current at the
    // start.
    PControlChange();
}

// The picture names a PNG in the resources, e.g. "add" gives ":/icons/add.png". The button starts
// hidden; PControlChange shows it on the deck tab only.
QToolButton* TSetupForm::makeListButton(const char* name, const QString& picture,
                                        const QString& hint, int left) {
    auto* b = new QToolButton(this);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoRaise(true);
    b->setIcon(QIcon(
        platform::resourcePixmap(QStringLiteral(":/icons/") + picture + QStringLiteral(".png"))));
    b->setIconSize(QSize(16, 16));
    b->setToolTip(hint);
    b->setGeometry(left, kListButtonTop, 23, 22);
    b->hide();
    return b;
}

void TSetupForm::createSettingsTab(QWidget* page) {
    GroupBox1 = makeGroup(page, "GroupBox1", QStringLiteral(" Проверять "), {3, 6, 185, 71});
    Label5 = makeStrip(GroupBox1, "Label5", QStringLiteral("Сверху"));
    // Starting colours only; FormShow replaces them with the kind colours from the model.
    setColors(Label5, 0x00FF00, 0);
    TKanaCB = makeRadio(GroupBox1, "TKanaCB", QStringLiteral("Кана"), 7, 38);
    TKanjiCB = makeRadio(GroupBox1, "TKanjiCB", QStringLiteral("Кандзи"), 54, 37);
    TTransCB = makeRadio(GroupBox1, "TTransCB", QStringLiteral("Перевод"), 116, 38);

    GroupBox5 = makeGroup(page, "GroupBox5", QStringLiteral(" Проверять "), {3, 83, 185, 59});
    Label6 = makeStrip(GroupBox5, "Label6", QStringLiteral("Снизу"));
    setColors(Label6, 0x00FFFF, 0);
    BKanaCB = makeRadio(GroupBox5, "BKanaCB", QStringLiteral("Кана"), 6, 32);
    BKanjiCB = makeRadio(GroupBox5, "BKanjiCB", QStringLiteral("Кандзи"), 54, 32);
    BTransCB = makeRadio(GroupBox5, "BTransCB", QStringLiteral("Перевод"), 116, 32);
    // A radio button's handler runs whenever it becomes checked, by the user or by FormShow.
    for (QRadioButton* b : {TKanaCB, TKanjiCB, TTransCB})
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                TKanaCBClick();
        });
    for (QRadioButton* b : {BKanaCB, BKanjiCB, BTransCB})
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                BKanaCBClick();
        });

    GroupBox4 = makeGroup(page, "GroupBox4", QStringLiteral(" Файл "), {3, 144, 185, 51});
    FNameEdit = new TFilenameEdit(GroupBox4);
    FNameEdit->setObjectName(QStringLiteral("FNameEdit"));
    FNameEdit->setGeometry(8, 18, 169, 21);
    FNameEdit->setFilter(QStringLiteral("SB files (*.sb)|*.sb|All files (*.*)|*.*"));
    FNameEdit->setDefaultExt(QStringLiteral("sb"));
    // A new name makes a new deck (asked when the field is left); a bare name lives where the
    // program keeps decks.
    FNameEdit->setAcceptNewNames(true);
    // A bare name typed in the field is turned into a full path by the model's own rule before it
    // is checked or opened.
    FNameEdit->setResolver([this](const QString& name) { return m_model.resolveDeckPath(name); });
    connect(FNameEdit, &TFilenameEdit::OnExit, this, &TSetupForm::FNameEditExit);

    GroupBox3 = makeGroup(page, "GroupBox3", QStringLiteral(" Показывать "), {192, 6, 193, 136});
    makeLabel(GroupBox3, QStringLiteral("Карточку через"), 8, 22);
    CardTimeEdit = new TSpinEdit(GroupBox3);
    CardTimeEdit->setObjectName(QStringLiteral("CardTimeEdit"));
    CardTimeEdit->setGeometry(96, 19, 44, 21);
    // Minutes from 0 to 600; the answer delay below runs from 1 to 900 seconds. Both reach the
    // model only through setIntervals on OK.
    CardTimeEdit->setRange(0, 600);
    makeLabel(GroupBox3, QStringLiteral("минут"), 146, 22);
    makeLabel(GroupBox3, QStringLiteral("Ответ через"), 26, 46);
    TransEdit = new TSpinEdit(GroupBox3);
    TransEdit->setObjectName(QStringLiteral("TransEdit"));
    TransEdit->setGeometry(96, 44, 44, 21);
    TransEdit->setRange(1, 900);
    makeLabel(GroupBox3, QStringLiteral("секунд"), 146, 46);
    // The box stands to the right of its caption.
    ShowHintBtn = new QCheckBox(QStringLiteral("Подсказки"), GroupBox3);
    ShowHintBtn->setObjectName(QStringLiteral("ShowHintBtn"));
    ShowHintBtn->setGeometry(34, 71, 75, 17);
    ShowHintBtn->setLayoutDirection(Qt::RightToLeft);
    SaveFPosCB = new QCheckBox(QStringLiteral("Сохранять положение формы"), GroupBox3);
    SaveFPosCB->setObjectName(QStringLiteral("SaveFPosCB"));
    SaveFPosCB->setLayoutDirection(Qt::RightToLeft);
    // Its box stays at the right edge of its place; a caption wider in this desktop's font than
    // in the layout's grows to the left rather than being cut.
    const int wanted = std::max(169, SaveFPosCB->sizeHint().width());
    SaveFPosCB->setGeometry(std::max(2, 8 + 169 - wanted), 110, wanted, 17);

    GroupBox2 =
        makeGroup(page, "GroupBox2", QStringLiteral(" Последовательность "), {194, 144, 193, 51});
    // Three orders in two rows: the third under the first.
    RandomCB = makeRadio(GroupBox2, "RandomCB", QStringLiteral("Случайно"), 6, 15);
    OneByOneCB = makeRadio(GroupBox2, "OneByOneCB", QStringLiteral("По порядку"), 104, 15);
    IntervalCB = makeRadio(GroupBox2, "IntervalCB", QStringLiteral("Интервально"), 6, 32);
    IntervalCB->setToolTip(QStringLiteral(
        "Карточки по памяти: слово приходит снова, когда вы начинаете его забывать; забытое за "
        "день возвращается через десять минут. Учится на ваших ответах."));
    // This label and its spin box go into GroupBox3 ("Показывать"), under the other display
    // settings, not into the order box.
    QLabel* newWords = makeLabel(GroupBox3, QStringLiteral("Новых слов в день"), 8, 90);
    NewWordsEdit = new TSpinEdit(GroupBox3);
    NewWordsEdit->setObjectName(QStringLiteral("NewWordsEdit"));
    // It limits only the order by memory.
    const QString newWordsTip = QStringLiteral(
        "Сколько новых слов в день показывать, не больше, при порядке «Интервально». "
        "Другие порядки показывают все слова.");
    // Both the caption and the field carry the tip, so hovering either one shows it.
    for (QWidget* w : {static_cast<QWidget*>(newWords), static_cast<QWidget*>(NewWordsEdit)})
        w->setToolTip(newWordsTip);
    NewWordsEdit->setGeometry(124, 87, 44, 21);
    NewWordsEdit->setRange(0, 9999);
}

// Spontaneous shows come from the window system, for example a restore after minimising. Only a
// show by the program reloads the controls, so a restore does not throw away unsaved edits.
void TSetupForm::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) {
        platform::centreOnScreen(*this); // as the dialog's layout asks
        FormShow();
    }
    QDialog::showEvent(event);
}

// Index k is compared with the model's kind value, so the arrays' order kanji, kana, translation
// is taken as kinds 0, 1, 2. Each group's enabled state is set before its checks. The checks then
// fire TKanaCBClick or BKanaCBClick, which recompute the other group's enabled state.
void TSetupForm::FormShow() {
    TrainerModel& m = m_model;
    QRadioButton* const top[] = {TKanjiCB, TKanaCB, TTransCB};
    QRadioButton* const bottom[] = {BKanjiCB, BKanaCB, BTransCB};
    for (int k = 0; k < kWordKindCount; ++k)
        top[k]->setEnabled(k != m.BottomWordStyle);
    for (int k = 0; k < kWordKindCount; ++k)
        setRadio(top[k], k == m.TopWordStyle);
    for (int k = 0; k < kWordKindCount; ++k)
        bottom[k]->setEnabled(k != m.TopWordStyle);
    for (int k = 0; k < kWordKindCount; ++k)
        setRadio(bottom[k], k == m.BottomWordStyle);
    // Style 0 is random, 1 is in order and 2 is by memory. Any other value leaves all three
    // cleared.
    setRadio(RandomCB, m.Style == 0);
    setRadio(OneByOneCB, m.Style == 1);
    setRadio(IntervalCB, m.Style == 2);
    NewWordsEdit->setValue(m.NewPerDay);
    CardTimeEdit->setValue(m.ShowNewCard);
    TransEdit->setValue(m.ShowTranslation);
    JapColorCB->setColorValue(m.kindStyle(wkKanji).Color);
    KanaColorCB->setColorValue(m.kindStyle(wkKana).Color);
    TransColorCB->setColorValue(m.kindStyle(wkTranslation).Color);
    // The strips show the kanji and kana kinds' colours, whatever is chosen for top and bottom.
    setColors(Label5, m.kindStyle(wkKanji).Color, m.kindStyle(wkKanji).Font.Color);
    setColors(Label6, m.kindStyle(wkKana).Color, m.kindStyle(wkKana).Font.Color);
    ShowHintBtn->setChecked(m.ShowHint);
    SaveFPosCB->setChecked(m.FormPos);
    FNameEdit->setFileName(m.Dictionary);
    // The deck and font tabs are refreshed here as well, so all three tabs reflect the model at
    // each show.
    FillDeckList();
    UpdateFontPreview();
}

// Wired to every top button: each bottom button is disabled while the top button of the same kind
// is checked.
void TSetupForm::TKanaCBClick() {
    BKanjiCB->setEnabled(!TKanjiCB->isChecked());
    BKanaCB->setEnabled(!TKanaCB->isChecked());
    BTransCB->setEnabled(!TTransCB->isChecked());
}

void TSetupForm::BKanaCBClick() {
    TKanjiCB->setEnabled(!BKanjiCB->isChecked());
    TKanaCB->setEnabled(!BKanaCB->isChecked());
    TTransCB->setEnabled(!BTransCB->isChecked());
}

void TSetupForm::BitBtn1Click() {
    TrainerModel& m = m_model;
    // With no top button checked, the model's top kind stays as it was; the same holds below.
    if (TKanjiCB->isChecked())
        m.TopWordStyle = wkKanji;
    else if (TKanaCB->isChecked())
        m.TopWordStyle = wkKana;
    else if (TTransCB->isChecked())
        m.TopWordStyle = wkTranslation;
    if (BKanjiCB->isChecked())
        m.BottomWordStyle = wkKanji;
    else if (BKanaCB->isChecked())
        m.BottomWordStyle = wkKana;
    else if (BTransCB->isChecked())
        m.BottomWordStyle = wkTranslation;
    // Random gives 0 and interval gives 2. Anything else, including no button checked, gives 1.
    m.Style = RandomCB->isChecked() ? 0 : IntervalCB->isChecked() ? 2 : 1;
    m.NewPerDay = NewWordsEdit->value();
    m.kindStyle(wkKanji).Color = JapColorCB->ColorValue();
    m.kindStyle(wkKana).Color = KanaColorCB->ColorValue();
    m.kindStyle(wkTranslation).Color = TransColorCB->ColorValue();
    m.ShowHint = ShowHintBtn->isChecked();
    m.FormPos = SaveFPosCB->isChecked();
    m.setIntervals(CardTimeEdit->value(), TransEdit->value());

    // With no deck loaded there are no checks to hand over; the active list is just emptied.
    if (!m.DeckLoaded) {
        m.ActiveList.clear();
        m.ActiveCount = 0;
        return;
    }
    // Every word's check, shown or hidden by the search.
    std::vector<bool> on(size_t(m_words->rowCount()));
    for (int i = 0; i < m_words->rowCount(); ++i)
        on[size_t(i)] = m_words->checked(i);
    m_study.switchWords(on);
}

void TSetupForm::FNameEditExit() {
    // The result is dropped: on failure the field has already been put back.
    checkDeckFileName();
}

// An empty name counts as valid. Otherwise the name is resolved as FNameEdit resolves it and must
// be an existing file, or a deck must be created under it. The question's default answer is No, so
// a stray Enter does not create a deck.
bool TSetupForm::checkDeckFileName() {
    const QString name = FNameEdit->FileName();
    if (name.isEmpty() || QFileInfo(m_model.resolveDeckPath(name)).isFile())
        return true;
    // A learner starting from nothing makes a deck here; a mistyped name is put back.
    if (platform::askQuestion(this,
                              QStringLiteral("Файла ") + name +
                                  QStringLiteral(" не существует! Создать новый словарь?"),
                              platform::Answer::No)) {
        QString error;
        if (m_model.createEmptyDeck(name, &error))
            return true;
        platform::showError(this, QStringLiteral("Словарь %1 не создан: %2").arg(name, error));
    }
    // Reached after a No or a failed creation: the field shows the model's current deck again.
    FNameEdit->setFileName(m_model.Dictionary);
    return false;
}

void TSetupForm::PControlChange() {
    // Index 1 is the "Словарь" tab, the second one added in the constructor.
    const bool deckTab = PControl->currentIndex() == 1;
    for (QToolButton* b : {AddBtn, DelBtn, EditBtn, SaveBtn})
        b->setVisible(deckTab);
}
