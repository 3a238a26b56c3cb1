#pragma once

#include "model/dictionary/fill.h"

#include <QFuture>
#include <QWidget>

class QLabel;
class QTextBrowser;

// "Словарь": a small window with every entry the dictionary has for the card's word: writings,
// readings, all meanings, the Russian ones first. The dictionary opens on a worker the first time;
// the window says so meanwhile, and says why when it cannot.
class TDictionaryForm : public QWidget {
    Q_OBJECT

public:
    explicit TDictionaryForm(QWidget* parent = nullptr);

    // The dictionary file (the program's by default).
    void setFile(const QString& path) { m_file = path; }
    // Shows the entries for a word (its kanji and kana), now or once the dictionary is open.
    void showWord(const QString& kanji, const QString& kana);

    QLabel* WordLab = nullptr;
    QTextBrowser* EntriesView = nullptr;

private:
    void fillEntries();

    QString m_file;
    QString m_kanji, m_kana;
    QFuture<dictionary::Opened> m_opening;
};
