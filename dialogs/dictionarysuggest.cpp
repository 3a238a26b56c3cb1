#include "dialogs/dictionarysuggest.h"

#include "platform/background.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>

namespace {

// The first meanings of an entry as a row shows them: Russian, else English marked "англ.".
QString meaningOf(const dictionary::Entry& e) {
    if (!e.russian.isEmpty())
        return dictionary::russianText(e);
    if (!e.english.isEmpty())
        return QStringLiteral("англ. ") + dictionary::englishText(e, 2);
    return {};
}

} // namespace

DictionarySuggest::DictionarySuggest(QLineEdit* kanji, QLineEdit* kana, QLineEdit* translation,
                                     QLabel* note, QObject* parent)
    : QObject(parent), m_kanji(kanji), m_kana(kana), m_translation(translation), m_note(note),
      m_file(dictionary::programFile()) {
    // A window of its own, so that it may reach past the narrow dialog; it never takes the focus,
    // so the typing goes on in the field.
    m_list = new QListWidget;
    m_list->setObjectName(QStringLiteral("DictionaryList"));
    // Never shown as a caption; it names the window for the desktop's tools.
    m_list->setWindowTitle(QStringLiteral("Подсказки словаря"));
    m_list->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    m_list->setAttribute(Qt::WA_ShowWithoutActivating);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setTextElideMode(Qt::ElideRight);
    connect(m_list, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { take(m_list->row(item)); });
    for (QLineEdit* field : {m_kanji, m_kana, m_translation}) {
        field->installEventFilter(this);
        connect(field, &QLineEdit::textEdited, this, [this, field] { typed(field); });
    }
}

DictionarySuggest::~DictionarySuggest() {
    delete m_list;
}

void DictionarySuggest::close() {
    m_list->hide();
    m_entries.clear();
    m_waiting = nullptr;
}

void DictionarySuggest::typed(QLineEdit* field) {
    if (m_failed)
        return;
    if (!m_dictionary) {
        m_waiting = field;
        if (!m_opening.isValid()) {
            m_opening = dictionary::openShared(m_file);
            platform::whenFinished(this, m_opening,
                                   [this](const QFuture<dictionary::Opened>&) { opened(); });
        }
        return;
    }
    suggestFor(field);
}

void DictionarySuggest::opened() {
    const dictionary::Opened o = m_opening.result();
    if (!o.dictionary) {
        m_failed = true;
        if (m_note) {
            // The narrow dialog has room for the reason; the file is in the tooltip.
            m_note->setText(QStringLiteral("Словарь недоступен: %1").arg(o.reason));
            m_note->setToolTip(QStringLiteral("Подсказки словаря недоступны: %1").arg(o.error));
            m_note->show();
        }
        return;
    }
    m_dictionary = o.dictionary;
    if (m_waiting && m_waiting->hasFocus())
        suggestFor(m_waiting);
    m_waiting = nullptr;
}

void DictionarySuggest::suggestFor(QLineEdit* field) {
    m_list->clear();
    m_entries.clear();
    m_field = field;
    const QString text = field->text().trimmed();
    if (!m_dictionary || text.isEmpty()) {
        m_list->hide();
        return;
    }
    using Match = dictionary::Dictionary::Match;
    if (field == m_translation) {
        // The last word typed: "чёрная ко" offers what starts with "ко".
        const QStringList words = dictionary::russianWords(text);
        if (!words.isEmpty() && dictionary::isRussian(text))
            m_entries =
                m_dictionary->findRussian(words.back(), Match::Prefix, dictionary::kSuggestions);
    } else {
        m_entries = m_dictionary->findJapanese(text, Match::Prefix, dictionary::kSuggestions);
    }
    if (m_entries.empty()) {
        m_list->hide();
        return;
    }
    for (const dictionary::Entry& e : m_entries) {
        const QString writing = e.writings.value(0);
        const QString reading = e.readings.value(0);
        const QString head = writing.isEmpty() ? reading : writing + u' ' + reading;
        auto* item = new QListWidgetItem(head + QStringLiteral(" — ") + meaningOf(e), m_list);
        item->setToolTip(item->text());
    }
    m_list->setFont(field->font());
    m_list->setCurrentRow(0);
    // Under the field, as wide as a row needs within the screen, at least as wide as the field.
    const QPoint at = field->mapToGlobal(QPoint(0, field->height()));
    const QRect screen =
        (field->screen() ? field->screen()->availableGeometry() : QRect(0, 0, 1280, 800));
    int width = field->width();
    for (int i = 0; i < m_list->count(); ++i)
        width =
            std::max(width, m_list->fontMetrics().horizontalAdvance(m_list->item(i)->text()) + 16);
    width = std::min(width, std::max(field->width(), screen.right() - at.x()));
    const int height = m_list->sizeHintForRow(0) * m_list->count() + 2 * m_list->frameWidth();
    m_list->setGeometry(at.x(), at.y(), width, height);
    m_list->show();
    m_list->raise();
}

void DictionarySuggest::take(int row) {
    if (row < 0 || size_t(row) >= m_entries.size() || !m_field) {
        close();
        return;
    }
    const dictionary::Entry e = m_entries[size_t(row)];
    QLineEdit* field = m_field;
    close();
    const QString typedText = field->text().trimmed();
    QString writing = e.writings.value(0);
    QString reading = e.readings.value(0);
    // The writing or the reading that the typed text starts (the kana field: a reading).
    if (field != m_translation)
        for (const QString& w : field == m_kanji ? e.writings + e.readings : e.readings)
            if (dictionary::foldKana(w).startsWith(dictionary::foldKana(typedText))) {
                (e.writings.contains(w) ? writing : reading) = w;
                break;
            }
    // A word in kana alone is written in "Кандзи" as its reading.
    if (writing.isEmpty() && field == m_kanji)
        writing = reading;
    const auto put = [&](QLineEdit* target, const QString& value) {
        if (value.isEmpty())
            return;
        const QString now = target->text().trimmed();
        // The field typed in is completed when the choice only adds to it.
        // The learner's own spelling of it (katakana for hiragana) is kept.
        const QString folded = dictionary::foldKana(value), foldedNow = dictionary::foldKana(now);
        const bool completes = target == field && target != m_translation &&
                               folded.startsWith(foldedNow) && folded != foldedNow;
        if (now.isEmpty() || completes)
            target->setText(value);
    };
    put(m_kanji, writing);
    if (!(field == m_kanji && writing == reading && e.writings.isEmpty()))
        put(m_kana, reading);
    put(m_translation,
        e.russian.isEmpty() ? dictionary::englishText(e) : dictionary::russianText(e));
}

bool DictionarySuggest::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        // Another field or window took the focus; a click on the drop-down itself does not.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (watched == m_field && reason != Qt::ActiveWindowFocusReason &&
            reason != Qt::PopupFocusReason)
            close();
    } else if (event->type() == QEvent::KeyPress && m_list->isVisible() && watched == m_field) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const int n = m_list->count();
        switch (key->key()) {
        case Qt::Key_Down:
            m_list->setCurrentRow((m_list->currentRow() + 1) % n);
            return true;
        case Qt::Key_Up:
            m_list->setCurrentRow((m_list->currentRow() + n - 1) % n);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            take(m_list->currentRow());
            return true; // the choice, not the dialog's OK
        case Qt::Key_Escape:
            close();
            return true; // the drop-down closes, the dialog stays
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}
