#pragma once

#include "model/dictionary/fill.h"

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;

// The dictionary's drop-down under the word editor's fields: as the learner types in "Кандзи" or
// "Кана", at most ten words that are (or start with) what was typed, common words first; typed in
// "Перевод", the Japanese words for a Russian word. Up/Down choose, Enter or a click takes one:
// the empty fields are filled, the field typed in is completed to the word chosen when that only
// adds to it, and a field the learner has written in is never changed. Escape closes it.
//
// The dictionary is opened on a worker the first time the learner types; the drop-down follows
// when it is ready, the typing never waits. When it cannot be opened, the note label says why and
// the fields work as before.
class DictionarySuggest : public QObject {
    Q_OBJECT

public:
    DictionarySuggest(QLineEdit* kanji, QLineEdit* kana, QLineEdit* translation, QLabel* note,
                      QObject* parent);
    ~DictionarySuggest() override;

    // The dictionary file (the program's by default).
    void setFile(const QString& path) { m_file = path; }
    // The drop-down, for the tests.
    QListWidget* list() const { return m_list; }
    // Closes the drop-down (the dialog hides).
    void close();
    // The words offered for the field's text now (no drop-down when the dictionary is not open).
    void suggestFor(QLineEdit* field);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void typed(QLineEdit* field);
    void take(int row);
    void opened();

    QLineEdit* m_kanji;
    QLineEdit* m_kana;
    QLineEdit* m_translation;
    QPointer<QLabel> m_note;
    QListWidget* m_list;
    QString m_file;
    QFuture<dictionary::Opened> m_opening;
    std::shared_ptr<const dictionary::Dictionary> m_dictionary;
    bool m_failed = false;
    QPointer<QLineEdit> m_field;   // the field the drop-down belongs to
    QPointer<QLineEdit> m_waiting; // typed in while the dictionary opens
    std::vector<dictionary::Entry> m_entries;
};
