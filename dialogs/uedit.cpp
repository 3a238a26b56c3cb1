/*
 * Builds the word editor at fixed pixel positions and checks its three fields before any text
 * leaves it. The constructor lays out the captions, fields and buttons and hands the fields and
 * the note label to a DictionarySuggest. Each showing the program makes copies the caller's texts
 * in, sizes the dialog and puts the focus back; each hiding closes the drop-down and remembers the
 * focused control. OK and "Добавить ещё" both pass through checkFields, and the event filter
 * resizes the dialog whenever the dictionary note appears.
 */
#include "dialogs/uedit.h"

#include "dialogs/dictionarysuggest.h"
#include "model/deck/deckcodec.h"
#include "platform/fonts.h"
#include "platform/messagebox.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>

namespace {

// The client size with neither extra row; fitHeight adds kMoreRow and kNoteRow to the height as
// needed.
constexpr int kClientWidth = 197;
constexpr int kClientHeight = 158;
constexpr int kMoreRow = 28;  // the row of "Добавить ещё" below OK and Cancel
constexpr int kNoteRow = 30;  // the note on the dictionary, at the bottom
constexpr int kFieldLeft = 2; // inside the group box
constexpr int kFieldWidth = 187;

// The field separators of a deck entry; a field holding one would split the entry when the deck
// is read back.
constexpr QChar kSeparators[] = {u'=', u'\uFF1D'};

// A 13-pixel coloured strip as wide as a field, placed just above the field it names.
QLabel* makeCaption(QWidget* box, const QString& text, int top, QRgb color) {
    auto* lab = new QLabel(text, box);
    lab->setAlignment(Qt::AlignCenter);
    lab->setAutoFillBackground(true);
    QPalette palette = lab->palette();
    palette.setColor(QPalette::Window, QColor(color));
    // Dark text on the bright background, whatever the desktop's colour scheme.
    palette.setColor(QPalette::WindowText, Qt::black);
    lab->setPalette(palette);
    lab->setGeometry(kFieldLeft, top, kFieldWidth, 13);
    return lab;
}

QLineEdit* makeField(QWidget* box, const char* name, int top) {
    auto* edit = new QLineEdit(box);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setGeometry(kFieldLeft, top, kFieldWidth, 21);
    return edit;
}

// True if either separator appears anywhere in the text, not only at its ends.
bool holdsSeparator(const QString& text) {
    for (QChar c : kSeparators)
        if (text.contains(c))
            return true;
    return false;
}

} // namespace

TEditForm::TEditForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("EditForm"));
    setWindowTitle(QStringLiteral("Редактирование записи"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFont(platform::windowFont());
    setFixedSize(kClientWidth, kClientHeight);

    // Created in tab order: the three fields, then OK and Cancel.
    auto* box = new QGroupBox(QStringLiteral(" Редактирование записи "), this);
    box->setObjectName(QStringLiteral("GroupBox1"));
    box->setGeometry(2, 2, 191, 119);
    makeCaption(box, QStringLiteral("Кандзи"), 15, qRgb(0, 255, 255));
    JWrdEdit = makeField(box, "JWrdEdit", 28);
    makeCaption(box, QStringLiteral("Кана"), 49, qRgb(255, 255, 0));
    KWrdEdit = makeField(box, "KWrdEdit", 62);
    makeCaption(box, QStringLiteral("Перевод"), 83, qRgb(0, 255, 0));
    TrWrdEdit = makeField(box, "TrWrdEdit", 96);

    // As the default button, Enter in any field runs OKBtnClick.
    OKBtn = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("OK"),
                            this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setGeometry(12, 123, 75, 25);
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton),
                                QStringLiteral("Cancel"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setGeometry(100, 123, 75, 25);

    MoreBtn = new QPushButton(QStringLiteral("Добавить ещё"), this);
    MoreBtn->setObjectName(QStringLiteral("MoreBtn"));
    MoreBtn->setGeometry(12, 123 + kMoreRow, 163, 25);
    // Stays hidden unless FormShow finds addAnother set.
    MoreBtn->hide();

    DictNote = new QLabel(this);
    DictNote->setObjectName(QStringLiteral("DictNote"));
    DictNote->setWordWrap(true);
    DictNote->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    DictNote->hide();
    m_suggest = new DictionarySuggest(JWrdEdit, KWrdEdit, TrWrdEdit, DictNote, this);
    // The note grows the dialog by its row when it appears.
    DictNote->installEventFilter(this);

    connect(OKBtn, &QPushButton::clicked, this, &TEditForm::OKBtnClick);
    connect(MoreBtn, &QPushButton::clicked, this, &TEditForm::MoreBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    m_lastFocus = JWrdEdit;
}

void TEditForm::showEvent(QShowEvent* event) {
    // Only a showing the program asks for reloads the texts and focus. A spontaneous one, such as
    // restoring a minimised window, keeps what the user has typed.
    if (!event->spontaneous()) {
        FormShow();
        QDialog::showEvent(event);
        // Centred on the screen the dialog is on rather than over its parent.
        platform::centreOnScreen(*this);
        if (m_lastFocus)
            m_lastFocus->setFocus(Qt::OtherFocusReason);
        return;
    }
    QDialog::showEvent(event);
}

void TEditForm::hideEvent(QHideEvent* event) {
    m_suggest->close();
    // The focus is remembered only when it sits inside this dialog, so focus elsewhere never
    // becomes m_lastFocus.
    if (!event->spontaneous())
        if (QWidget* w = focusWidget(); w && isAncestorOf(w))
            m_lastFocus = w;
    QDialog::hideEvent(event);
}

void TEditForm::FormShow() {
    // fitHeight reads addAnother itself, so the button and the height always agree.
    MoreBtn->setVisible(bool(addAnother));
    fitHeight();
    KWrdEdit->setText(KanaText);
    JWrdEdit->setText(KanjiText);
    TrWrdEdit->setText(TranslationText);
}

void TEditForm::fitHeight() {
    // For example, 158 pixels without "Добавить ещё" and 186 with it. The note then sits 2 pixels
    // above that edge, 28 pixels high, and a visible note adds 30, giving 188 or 216.
    const int height = kClientHeight + (addAnother ? kMoreRow : 0);
    DictNote->setGeometry(4, height - 2, kClientWidth - 8, kNoteRow - 2);
    // isVisibleTo counts the note even while the dialog itself is still hidden.
    setFixedSize(kClientWidth, height + (DictNote->isVisibleTo(this) ? kNoteRow : 0));
}

bool TEditForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == DictNote && event->type() == QEvent::ShowToParent)
        fitHeight();
    return QDialog::eventFilter(watched, event);
}

void TEditForm::OKBtnClick() {
    if (checkFields())
        accept();
}

// The callback is the only thing that takes the word, so without it the button does nothing.
void TEditForm::MoreBtnClick() {
    if (!addAnother)
        return;
    // Two empty word fields are no word, even with a translation typed: the focus goes back to
    // "Кандзи" with no message.
    if (JWrdEdit->text().trimmed().isEmpty() && KWrdEdit->text().trimmed().isEmpty()) {
        JWrdEdit->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (!checkFields())
        return;
    // The texts passed on are the ones checkFields may have just cleaned, untrimmed.
    addAnother(JWrdEdit->text(), KWrdEdit->text(), TrWrdEdit->text());
    for (QLineEdit* edit : {JWrdEdit, KWrdEdit, TrWrdEdit})
        edit->clear();
    JWrdEdit->setFocus(Qt::OtherFocusReason);
}

// Cleaning comes first, so the later checks see the text that would be saved. At the first failure
// the offending field gets the focus.
bool TEditForm::checkFields() {
    // A pasted text may carry its line end: it would end the entry's line in the deck file.
    for (QLineEdit* edit : {JWrdEdit, KWrdEdit, TrWrdEdit})
        if (const QString clean = deckcodec::cleanField(edit->text()); clean != edit->text())
            edit->setText(clean);
    for (QLineEdit* edit : {JWrdEdit, KWrdEdit, TrWrdEdit}) {
        if (holdsSeparator(edit->text())) {
            platform::showError(this, QStringLiteral("Знаки \"=\" и \"＝\" в записи недопустимы!"));
            edit->setFocus(Qt::OtherFocusReason);
            return false;
        }
    }
    // The reader takes a line that starts with either mark for a word switched off.
    const QString kanji = JWrdEdit->text();
    if (kanji.startsWith(u'#') || kanji.startsWith(u'\uFF03')) {
        platform::showError(
            this, QStringLiteral("Кандзи не может начинаться со знака \"#\" или \"＃\"!"));
        JWrdEdit->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // With isTaken empty, this check is skipped. With no kanji, the message shows the kana alone.
    if (isTaken && isTaken(kanji, KWrdEdit->text())) {
        const QString shown = kanji.isEmpty() ? KWrdEdit->text() : kanji + u' ' + KWrdEdit->text();
        platform::showError(this, QStringLiteral("Слово %1 уже есть в словаре!").arg(shown));
        JWrdEdit->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

void TEditForm::startInFirstField() {
    m_lastFocus = JWrdEdit;
}
