#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>
#include <functional>

class DictionarySuggest;
class QLabel;
class QLineEdit;
class QPushButton;

// The word editor: three one-line fields for a word's kanji, kana and translation. The caller sets
// the three texts, shows the dialog modally and, after OK, reads the three fields. Created once and
// reused; each showing re-reads the texts.
class TEditForm : public QDialog {
    Q_OBJECT

public:
    explicit TEditForm(QWidget* parent = nullptr);

    // Set by the caller before showing; copied into the fields on each showing.
    QString KanjiText;
    QString KanaText;
    QString TranslationText;

    // Read by the caller after OK.
    QLineEdit* JWrdEdit = nullptr;
    QLineEdit* KWrdEdit = nullptr;
    QLineEdit* TrWrdEdit = nullptr;

    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* MoreBtn = nullptr; // "Добавить ещё", shown while addAnother is set
    // Why the dictionary's drop-down is missing, when it is.
    QLabel* DictNote = nullptr;

    // The dictionary's drop-down under the fields.
    DictionarySuggest* suggest() const { return m_suggest; }

    // A new word is typed from its first field: the next showing starts in "Кандзи" instead
    // of the field that had the focus last.
    void startInFirstField();
    // Set by the caller: whether a word of this kanji and kana is already in the deck (OK then
    // says so and keeps the dialog open). Empty: anything goes.
    std::function<bool(const QString& kanji, const QString& kana)> isTaken;
    // Set by the caller for new words: "Добавить ещё" takes the word (after the checks of OK)
    // and empties the fields for the next one, the dialog staying open.
    std::function<void(const QString& kanji, const QString& kana, const QString& translation)>
        addAnother;
    void MoreBtnClick();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void OKBtnClick();
    // The fields cleaned and checked as a deck entry; false after the message.
    bool checkFields();

    // The control that had the focus when the dialog last closed; it gets it back on the next
    // showing.
    QPointer<QWidget> m_lastFocus;
    DictionarySuggest* m_suggest = nullptr;
    // The dialog's height for what it shows now.
    void fitHeight();
};
