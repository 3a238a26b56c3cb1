/*
 * Shows the dictionary entries for one word in a separate window. The first showWord starts
 * opening the dictionary through openShared and keeps the future; later calls reuse it. While the
 * dictionary is still opening, a placeholder is shown and fillEntries runs when it is ready.
 * fillEntries reads the word stored by the latest showWord.
 */
#include "dialogs/udictionary.h"

#include "platform/background.h"
#include "platform/fonts.h"

#include <QLabel>
#include <QTextBrowser>
#include <QVBoxLayout>

TDictionaryForm::TDictionaryForm(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("DictionaryForm"));
    setWindowTitle(QStringLiteral("Словарь"));
    setFont(platform::windowFont());
    m_file = dictionary::programFile();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    WordLab = new QLabel(this);
    WordLab->setObjectName(QStringLiteral("WordLab"));
    WordLab->setTextInteractionFlags(Qt::TextSelectableByMouse);
    EntriesView = new QTextBrowser(this);
    EntriesView->setObjectName(QStringLiteral("EntriesView"));
    // Links are not followed inside the view.
    EntriesView->setOpenLinks(false);
    layout->addWidget(WordLab);
    layout->addWidget(EntriesView);
    resize(360, 300);
}

void TDictionaryForm::showWord(const QString& kanji, const QString& kana) {
    m_kanji = kanji;
    m_kana = kana;
    WordLab->setText(kanji.isEmpty() ? kana : kanji + u' ' + kana);
    // The future is invalid only before the first call, so the dictionary is opened at most once
    // per form.
    if (!m_opening.isValid()) {
        m_opening = dictionary::openShared(m_file);
        if (!m_opening.isFinished()) {
            EntriesView->setPlainText(QStringLiteral("Словарь открывается…"));
            // The callback reads m_kanji and m_kana when it runs, so a word shown while opening
            // replaces the earlier one.
            platform::whenFinished(this, m_opening,
                                   [this](const QFuture<dictionary::Opened>&) { fillEntries(); });
            return;
        }
    }
    // On a later call while still opening, nothing is done here; the pending callback fills in the
    // entries.
    if (m_opening.isFinished())
        fillEntries();
}

void TDictionaryForm::fillEntries() {
    const dictionary::Opened o = m_opening.result();
    if (!o.dictionary) {
        EntriesView->setPlainText(QStringLiteral("Словарь недоступен: %1").arg(o.error));
        return;
    }
    const std::vector<dictionary::Entry> entries =
        dictionary::entriesFor(*o.dictionary, m_kanji, m_kana);
    if (entries.empty()) {
        EntriesView->setPlainText(QStringLiteral("В словаре этого слова нет."));
        return;
    }
    QString html;
    // Dictionary text is escaped so that any < or & in it shows as text and is not read as markup.
    const auto esc = [](const QStringList& list) {
        return list.join(QStringLiteral("; ")).toHtmlEscaped();
    };
    for (const dictionary::Entry& e : entries) {
        html += QStringLiteral("<p><b>%1</b> %2").arg(esc(e.writings), esc(e.readings));
        for (const QString& m : e.russian)
            html += QStringLiteral("<br>%1").arg(m.toHtmlEscaped());
        if (!e.english.isEmpty())
            html += QStringLiteral("<br><i>англ.</i> %1").arg(esc(e.english));
        html += QStringLiteral("</p>");
    }
    EntriesView->setHtml(html);
}
