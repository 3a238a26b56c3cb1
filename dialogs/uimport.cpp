/*
 * Previews a word list from a file or the clipboard and imports it into the study's deck or a new
 * deck file. startWork runs each reading on a background worker that owns copies of its inputs and
 * posts the resulting ImportPreview to showResult. showResult ignores any result whose generation
 * is no longer the latest. A new source or another encoding or separator reads everything again;
 * another column role, or the dictionary box, reworks only the file already read. m_filling keeps
 * the code's own combo-box changes from starting work. apply and applyToNewDeck hand the preview
 * to Study, and finish waits for that background writing while reject is refused.
 */
#include "dialogs/uimport.h"

#include "model/deck/deckcodec.h"
#include "model/deck/trainermodel.h"
#include "model/study.h"
#include "platform/atomicfile.h"
#include "platform/background.h"
#include "platform/filedialog.h"
#include "platform/fonts.h"
#include "platform/messagebox.h"
#include "platform/modal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>
#include <array>

namespace {

using importing::Encoding;
using importing::Role;

// The order of the encoding list; each item carries int(e) as its data, which showResult finds
// again.
constexpr std::array<Encoding, 5> kEncodings = {
    Encoding::Utf8, Encoding::Utf16LE, Encoding::Utf16BE, Encoding::ShiftJis, Encoding::EucJp};
// A role box's index is an index into this array. Skip is last, so size() - 1 always means "Не
// брать"; fillPreview, chosenRoles and showResult rely on this.
constexpr std::array<Role, 8> kRoles = {Role::Kanji,    Role::Kana,   Role::Translation,
                                        Role::Attempts, Role::Misses, Role::SwitchedOff,
                                        Role::Tags,     Role::Skip};

// Skip, and any value not listed, shows as "Не брать".
QString roleText(Role role) {
    switch (role) {
    case Role::Kanji:
        return QStringLiteral("Кандзи");
    case Role::Kana:
        return QStringLiteral("Кана");
    case Role::Translation:
        return QStringLiteral("Перевод");
    case Role::Attempts:
        return QStringLiteral("Попыток");
    case Role::Misses:
        return QStringLiteral("Ошибок");
    case Role::SwitchedOff:
        return QStringLiteral("Отключено");
    case Role::Tags:
        return QStringLiteral("Метки");
    case Role::Skip:
        break;
    }
    return QStringLiteral("Не брать");
}

// Any other separator is shown as a dash with its surrounding spaces trimmed, e.g. " - " becomes
// "Тире «-»".
QString separatorText(const QString& sep) {
    if (sep == QStringLiteral("\t"))
        return QStringLiteral("Табуляция");
    if (sep == QStringLiteral(";"))
        return QStringLiteral("Точка с запятой «;»");
    if (sep == QStringLiteral(","))
        return QStringLiteral("Запятая «,»");
    if (sep == QStringLiteral("|"))
        return QStringLiteral("Черта «|»");
    if (sep == QStringLiteral("="))
        return QStringLiteral("Знак равенства «=»");
    return QStringLiteral("Тире «%1»").arg(sep.trimmed());
}

} // namespace

TImportForm::TImportForm(Study& study, QWidget* parent)
    : QDialog(parent), m_study(study), m_model(study.model()) {
    setObjectName(QStringLiteral("ImportForm"));
    setWindowTitle(QStringLiteral("Импорт слов"));
    resize(600, 420);
    SourceLab = new QLabel(this);
    SourceLab->setObjectName(QStringLiteral("SourceLab"));
    SourceLab->setTextInteractionFlags(Qt::TextSelectableByMouse);

    EncodingLab = new QLabel(QStringLiteral("Кодировка:"), this);
    EncodingBox = new QComboBox(this);
    EncodingBox->setObjectName(QStringLiteral("EncodingBox"));
    for (const Encoding e : kEncodings)
        EncodingBox->addItem(importing::encodingName(e), int(e));
    EncodingLab->setBuddy(EncodingBox);
    SeparatorLab = new QLabel(QStringLiteral("Разделитель:"), this);
    SeparatorBox = new QComboBox(this);
    SeparatorBox->setObjectName(QStringLiteral("SeparatorBox"));
    for (const QString& sep : importing::separators())
        SeparatorBox->addItem(separatorText(sep), sep);
    SeparatorLab->setBuddy(SeparatorBox);
    // Another encoding or separator reads the file again.
    for (QComboBox* box : {EncodingBox, SeparatorBox})
        connect(box, &QComboBox::currentIndexChanged, this, [this] {
            // m_filling is set while the code itself sets these indexes, so that no extra reading
            // starts.
            if (!m_filling)
                startWork(true);
        });

    // Only the path is taken here; the dictionary is opened the first time FillBox is checked.
    m_dictionaryFile = dictionary::programFile();
    FillBox = new QCheckBox(QStringLiteral("Дополнить из словаря"), this);
    FillBox->setObjectName(QStringLiteral("FillBox"));
    FillBox->setToolTip(QStringLiteral("Чтение словам без чтения; русский перевод словам, перевод "
                                       "которых не русский или пуст. Чего в словаре нет, то "
                                       "остаётся из файла."));
    connect(FillBox, &QCheckBox::toggled, this, &TImportForm::FillBoxClick);

    Preview = new QTableWidget(this);
    Preview->setObjectName(QStringLiteral("Preview"));
    Preview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Preview->setSelectionMode(QAbstractItemView::NoSelection);
    Preview->verticalHeader()->hide();
    Preview->horizontalHeader()->setDefaultSectionSize(130);

    SummaryLab = new QLabel(this);
    SummaryLab->setObjectName(QStringLiteral("SummaryLab"));
    SummaryLab->setWordWrap(true);
    Progress = new QProgressBar(this);
    Progress->setObjectName(QStringLiteral("Progress"));
    Progress->setRange(0, 0); // busy: the readers cannot tell how far they are
    Progress->setTextVisible(false);

    auto* buttons = new QDialogButtonBox(this);
    OkBtn = buttons->addButton(QStringLiteral("Импортировать"), QDialogButtonBox::AcceptRole);
    OkBtn->setObjectName(QStringLiteral("OkBtn"));
    OkBtn->setDefault(true);
    // A learner starting from nothing, or keeping a list apart, makes a deck of it.
    NewDeckBtn =
        buttons->addButton(QStringLiteral("В новый словарь…"), QDialogButtonBox::ActionRole);
    NewDeckBtn->setObjectName(QStringLiteral("NewDeckBtn"));
    connect(NewDeckBtn, &QPushButton::clicked, this, &TImportForm::NewDeckBtnClick);
    CancelBtn = buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    connect(OkBtn, &QPushButton::clicked, this, [this] {
        // apply returns false when nothing was read or no deck is loaded, and the dialog then
        // stays open.
        if (apply())
            accept();
    });
    // Cancel stops a reading under way and closes the dialog.
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    // reject emits rejected, so any closing without OK also cancels the workers.
    connect(this, &QDialog::rejected, this, &TImportForm::cancelWork);

    auto* choices = new QHBoxLayout;
    choices->addWidget(EncodingLab);
    choices->addWidget(EncodingBox);
    choices->addSpacing(12);
    choices->addWidget(SeparatorLab);
    choices->addWidget(SeparatorBox);
    choices->addStretch(1);
    choices->addWidget(FillBox);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(SourceLab);
    layout->addLayout(choices);
    layout->addWidget(Preview, 1);
    layout->addWidget(SummaryLab);
    layout->addWidget(Progress);
    layout->addWidget(buttons);
}

TImportForm::~TImportForm() {
    // A reading still under way is told to stop and left to end by itself on the program's
    // thread pool (it owns what it reads and posts nothing once cancelled; the program waits for
    // it a short while as it ends): closing the dialog never waits for a large file.
    cancelWork();
}

void TImportForm::cancelWork() {
    // Cancelling only asks a worker to stop; it notices through the cancelled callable it was
    // given.
    for (QFuture<void>& worker : m_workers)
        worker.cancel();
}

bool TImportForm::importFile(const QString& path) {
    startFile(path);
    // True only when the dialog ends accepted, after an import or a new deck.
    return platform::execModal(*this) == QDialog::Accepted;
}

bool TImportForm::importText(const QString& text) {
    startText(text);
    return platform::execModal(*this) == QDialog::Accepted;
}

void TImportForm::startFile(const QString& path) {
    m_path = path;
    m_fromText = false;
    SourceLab->setText(QStringLiteral("Файл: %1").arg(QFileInfo(path).fileName()));
    // Both boxes go back to their first entry without starting a reading; the one reading follows.
    m_filling = true;
    EncodingBox->setCurrentIndex(0);
    SeparatorBox->setCurrentIndex(0);
    m_filling = false;
    startWork(true);
}

void TImportForm::startText(const QString& text) {
    m_text = text;
    m_fromText = true;
    SourceLab->setText(QStringLiteral("Список из буфера обмена"));
    startWork(true);
}

void TImportForm::startWork(bool reread) {
    // The generation is raised before anything else, so a result already on its way is dropped by
    // showResult.
    const int generation = ++m_generation;
    cancelWork(); // a reading still under way is not wanted any more
    m_error.clear();
    OkBtn->setEnabled(false);
    NewDeckBtn->setEnabled(false);
    Progress->show();
    SummaryLab->setText(reread ? QStringLiteral("Чтение…") : QStringLiteral("Подсчёт…"));
    // Only unfinished workers are kept, so the list cannot grow without bound while the user keeps
    // changing choices.
    std::erase_if(m_workers, [](const QFuture<void>& w) { return w.isFinished(); });
    importing::ReadOptions options;
    // The user's choices hold once the file has been read with the guessed ones.
    if (reread && m_preview.file && m_preview.file->kind == importing::FileKind::Text) {
        options.encoding = Encoding(EncodingBox->currentData().toInt());
        options.separator = SeparatorBox->currentData().toString();
    }
    // Every input is captured by value: the path, the text, the deck's words and the dictionary's
    // pointer. The worker therefore never touches the dialog or the model. A rework passes the
    // file already read and the chosen roles instead of reading again.
    m_workers.push_back(platform::runInBackground(
        [self = QPointer<TImportForm>(this), generation, reread, options, path = m_path,
         text = m_fromText ? std::optional<QString>(m_text) : std::nullopt,
         file = reread ? nullptr : m_preview.file,
         roles = reread ? std::vector<Role>() : chosenRoles(), deck = m_model.Dict.Words,
         dictionary = FillBox->isChecked() && m_dictionary.isValid() && m_dictionary.isFinished()
                          ? m_dictionary.result().dictionary
                          : nullptr](const platform::Cancelled& cancelled) mutable {
            auto result = std::make_shared<ImportPreview>();
            if (reread) {
                QByteArray bytes;
                QString error;
                // Clipboard text is turned into UTF-8 bytes and the encoding is forced to match,
                // so the hidden encoding box plays no part.
                if (text) {
                    bytes = text->toUtf8();
                    options.encoding = Encoding::Utf8;
                } else {
                    // A file that cannot be opened, or is larger than kMaxFileBytes, gives an
                    // error text and is never parsed.
                    QFile f(path);
                    if (!f.open(QIODevice::ReadOnly))
                        error = QStringLiteral("Не удалось открыть файл %1.").arg(path);
                    else if (f.size() > importing::kMaxFileBytes)
                        error = importing::fileTooLargeText();
                    else
                        bytes = f.readAll();
                }
                options.cancelled = cancelled;
                if (error.isEmpty())
                    *result = Study::preview(bytes, path, options, deck, dictionary.get());
                else
                    result->error = error;
            } else {
                *result = Study::preview(std::move(file), std::move(roles), deck, dictionary.get());
            }
            // A cancelled worker posts nothing: its result is simply dropped.
            if (cancelled())
                return;
            // Handed to the GUI thread, where the dialog is looked for: it may be gone.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, result, generation] {
                    if (self)
                        self->showResult(result, generation);
                },
                Qt::QueuedConnection);
        }));
}

// Blocks until every worker has ended, then delivers the queued calls they posted, so any
// showResult has run before this returns.
void TImportForm::waitForWork() {
    for (QFuture<void>& worker : m_workers)
        worker.waitForFinished();
    QCoreApplication::sendPostedEvents(QCoreApplication::instance(), QEvent::MetaCall);
}

void TImportForm::showResult(const std::shared_ptr<const ImportPreview>& result, int generation) {
    if (generation != m_generation || result->cancelled)
        return; // a later reading was asked for, or the dialog was cancelled
    Progress->hide();
    // An unreadable source leaves nothing to import. A visible dialog shows the reason and
    // rejects; otherwise only the summary shows it.
    if (!result->file) {
        m_error =
            result->error.isEmpty() ? QStringLiteral("Файл не удалось прочитать.") : result->error;
        m_preview = {};
        SummaryLab->setText(m_error);
        // Nothing can be imported from it: the reason, and the dialog goes.
        if (isVisible()) {
            platform::showError(this, QStringLiteral("Слова не импортированы. %1").arg(m_error));
            reject();
        }
        return;
    }
    // Shared pointers are compared: a rework keeps the same file, so the table and role boxes are
    // not rebuilt and the user's role choices stay.
    const bool newFile = result->file != m_preview.file;
    m_preview = *result;
    m_outcome = result->outcome;
    if (newFile) {
        m_filling = true;
        const bool text = m_preview.file->kind == importing::FileKind::Text;
        EncodingLab->setVisible(text && !m_fromText);
        EncodingBox->setVisible(text && !m_fromText);
        SeparatorLab->setVisible(text);
        SeparatorBox->setVisible(text);
        // findData gives -1 for an unknown value, which std::max turns into the first entry.
        EncodingBox->setCurrentIndex(
            std::max(0, EncodingBox->findData(int(m_preview.file->encoding))));
        SeparatorBox->setCurrentIndex(
            std::max(0, SeparatorBox->findData(m_preview.file->table.separator)));
        fillPreview();
        for (int c = 0; c < Preview->columnCount(); ++c)
            if (QComboBox* box = roleBox(c)) {
                // Columns past the result's roles get Skip. Every Role is in kRoles, so find
                // always lands on a valid index.
                const Role role =
                    size_t(c) < result->roles.size() ? result->roles[size_t(c)] : Role::Skip;
                box->setCurrentIndex(
                    int(std::find(kRoles.begin(), kRoles.end(), role) - kRoles.begin()));
            }
        m_filling = false;
    }
    showFilled();
    showSummary();
}

void TImportForm::FillBoxClick() {
    // While the dictionary opens, the method returns and runs again once it is there. By then the
    // future is valid, so the second run goes on to the checks below.
    if (FillBox->isChecked() && !m_dictionary.isValid()) {
        // Opened on a worker; the preview is worked out again once it is there.
        m_dictionary = dictionary::openShared(m_dictionaryFile);
        if (!m_dictionary.isFinished()) {
            SummaryLab->setText(QStringLiteral("Словарь открывается…"));
            platform::whenFinished(this, m_dictionary,
                                   [this](const QFuture<dictionary::Opened>&) { FillBoxClick(); });
            return;
        }
    }
    // A dictionary that failed to open disables the box for good. The signal blocker stops the
    // unchecking from calling this method again, and the tooltip keeps the reason.
    if (FillBox->isChecked() && !m_dictionary.result().dictionary) {
        const QSignalBlocker quiet(FillBox);
        FillBox->setChecked(false);
        FillBox->setEnabled(false);
        FillBox->setToolTip(m_dictionary.result().error);
        platform::showError(
            this, QStringLiteral("Словарь недоступен: %1").arg(m_dictionary.result().error));
        return;
    }
    // Checking or unchecking reworks the file already read, with or without the dictionary.
    if (m_preview.file)
        startWork(false);
}

void TImportForm::showFilled() {
    const bool shown = !m_preview.filled.empty();
    // The "Из словаря" column comes after the file's columns and is added only when something was
    // filled in.
    Preview->setColumnCount(m_fileColumns + (shown ? 1 : 0));
    if (!shown)
        return;
    Preview->setHorizontalHeaderItem(m_fileColumns,
                                     new QTableWidgetItem(QStringLiteral("Из словаря")));
    // Row 0 holds the role boxes, so preview row r + 1 shows filled[r] and words[r].
    for (int r = 0; r + 1 < Preview->rowCount(); ++r) {
        const auto& f = m_preview.filled[size_t(r)];
        const TDictRec& w = m_preview.words[size_t(r)];
        QStringList added;
        if (f.reading)
            added << w.Kana;
        if (f.meaning)
            added << w.Translation;
        auto* item = new QTableWidgetItem(added.join(QStringLiteral(" · ")));
        item->setToolTip(item->text());
        Preview->setItem(r + 1, m_fileColumns, item);
    }
}

void TImportForm::fillPreview() {
    const importing::Table& table = m_preview.file->table;
    // The width is the larger of the header names and the widest of the first kPreviewRows rows,
    // capped at kMaxFields. For example, 2 names and rows of 3 and 5 fields give 5 columns.
    int columns = int(table.columnNames.size());
    for (size_t r = 0; r < table.rows.size() && r < size_t(kPreviewRows); ++r)
        columns = std::max(columns, int(table.rows[r].size()));
    columns = std::min(columns, importing::kMaxFields);
    m_fileColumns = columns;
    const int rows = int(std::min<size_t>(table.rows.size(), kPreviewRows));
    // clear drops the items and the old role boxes along with them; new ones are made below.
    Preview->clear();
    Preview->setColumnCount(columns);
    // One extra row at the top for the role boxes.
    Preview->setRowCount(rows + 1);
    QStringList headers;
    for (int c = 0; c < columns; ++c)
        headers << (c < table.columnNames.size() && !table.columnNames[c].isEmpty()
                        ? table.columnNames[c]
                        : QString::number(c + 1));
    Preview->setHorizontalHeaderLabels(headers);
    for (int c = 0; c < columns; ++c) {
        auto* box = new QComboBox(Preview);
        box->setObjectName(QStringLiteral("RoleBox%1").arg(c));
        for (const Role role : kRoles)
            box->addItem(roleText(role));
        box->setCurrentIndex(int(kRoles.size()) - 1);
        // Each kind goes to one column: choosing it here lets go of it elsewhere.
        connect(box, &QComboBox::currentIndexChanged, this, [this, c](int index) {
            if (m_filling)
                return;
            m_filling = true;
            if (index >= 0 && kRoles[size_t(index)] != Role::Skip)
                for (int other = 0; other < Preview->columnCount(); ++other)
                    if (QComboBox* b = roleBox(other);
                        b && other != c && b->currentIndex() == index)
                        b->setCurrentIndex(int(kRoles.size()) - 1);
            m_filling = false;
            startWork(false);
        });
        Preview->setCellWidget(0, c, box);
    }
    for (int r = 0; r < rows; ++r) {
        const QStringList& row = table.rows[size_t(r)];
        // Short rows leave their last cells empty. Fields are cleaned the same way, HTML or not,
        // as the table says.
        for (int c = 0; c < columns && c < row.size(); ++c)
            Preview->setItem(r + 1, c,
                             new QTableWidgetItem(importing::cleanField(row[c], table.html)));
    }
}

QComboBox* TImportForm::roleBox(int column) const {
    // Null for a column without a role box, such as "Из словаря".
    return qobject_cast<QComboBox*>(Preview->cellWidget(0, column));
}

// One role per preview column, with Skip for any column without a box. The result is therefore as
// long as the table is wide.
std::vector<Role> TImportForm::chosenRoles() const {
    std::vector<Role> roles;
    for (int c = 0; c < Preview->columnCount(); ++c) {
        const QComboBox* box = roleBox(c);
        const int index = box ? box->currentIndex() : -1;
        roles.push_back(index >= 0 && index < int(kRoles.size()) ? kRoles[size_t(index)]
                                                                 : Role::Skip);
    }
    return roles;
}

void TImportForm::showSummary() {
    const std::vector<Role> roles = chosenRoles();
    // Without a kanji or kana column there is no word to import: the summary says so and both
    // buttons stay off.
    const bool wordColumn = std::any_of(roles.begin(), roles.end(),
                                        [](Role r) { return r == Role::Kanji || r == Role::Kana; });
    QString text = QStringLiteral("добавлено %1, обновлено %2, пропущено %3")
                       .arg(m_outcome.added)
                       .arg(m_outcome.updated)
                       .arg(m_outcome.skipped);
    if (!m_preview.reviews.empty())
        text += QStringLiteral("; повторений для истории: %1").arg(m_preview.reviews.size());
    if (!m_preview.filled.empty()) {
        const int rows = int(std::count_if(m_preview.filled.begin(), m_preview.filled.end(),
                                           [](const auto& f) { return f.reading || f.meaning; }));
        text += QStringLiteral("; из словаря: строк %1 (чтений %2, переводов %3)")
                    .arg(rows)
                    .arg(m_preview.filledReadings)
                    .arg(m_preview.filledMeanings);
    }
    if (m_preview.file && m_preview.file->table.truncated)
        text += QStringLiteral(" (прочитаны первые %1 строк)").arg(importing::kMaxRows);
    if (!wordColumn)
        text = QStringLiteral("Выберите столбец «Кандзи» или «Кана».");
    SummaryLab->setText(text);
    // Words already in the deck may still bring their gradings along.
    OkBtn->setEnabled(m_model.DeckLoaded && wordColumn &&
                      (m_outcome.added + m_outcome.updated > 0 || !m_preview.reviews.empty()));
    NewDeckBtn->setEnabled(wordColumn && !m_preview.words.empty());
}

void TImportForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The trainer's window is small and at the screen's edge: the table wants the middle.
    if (!event->spontaneous())
        platform::centreOnScreen(*this);
}

void TImportForm::reject() {
    // Refused while finish is waiting for the writing; this covers Cancel, Escape and the window's
    // close button alike.
    if (!m_writing)
        QDialog::reject();
}

bool TImportForm::apply() {
    // True as soon as the writing is under way, even if it then reports an error; finish shows
    // that error.
    if (!m_preview.file || !m_model.DeckLoaded)
        return false;
    finish(m_study.applyImportInBackground(m_preview));
    return true;
}

void TImportForm::NewDeckBtnClick() {
    if (!m_preview.file)
        return;
    QFileDialog dialog(this);
    platform::prepareFileDialog(dialog);
    dialog.setObjectName(QStringLiteral("NewDeckDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({QStringLiteral("SB files (*.sb)")});
    dialog.setDefaultSuffix(QStringLiteral("sb"));
    // The dialog opens in the current deck's folder, or in AppDir when there is no deck.
    const QString current =
        m_model.Dictionary.isEmpty() ? QString() : m_model.resolveDeckPath(m_model.Dictionary);
    dialog.setDirectory(current.isEmpty() ? m_model.AppDir : QFileInfo(current).absolutePath());
    const QString base =
        m_fromText ? QStringLiteral("Новый словарь") : QFileInfo(m_path).completeBaseName();
    dialog.selectFile(base + QStringLiteral(".sb"));
    if (platform::execModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    if (applyToNewDeck(dialog.selectedFiles().first()))
        accept();
}

bool TImportForm::applyToNewDeck(const QString& path) {
    if (!m_preview.file)
        return false;
    // The deck file is written first and m_outcome is filled in; the reviews are then added to the
    // study in the background.
    const StudyResult written = Study::writeNewDeck(m_preview, path, &m_outcome);
    if (!written.ok()) {
        platform::showError(this, written.error);
        return false;
    }
    m_newDeck = path;
    finish(m_study.addReviewsInBackground(m_preview.reviews, m_outcome));
    return true;
}

void TImportForm::finish(const QFuture<ImportDone>& done) {
    // A writing that has already ended skips the wait.
    if (!done.isFinished()) {
        // Hundreds of thousands of reviews take seconds: the dialog is drawn and moved meanwhile,
        // as a modal dialog's own loop would; it is not closed under the writing (reject waits
        // for it).
        m_writing = true;
        OkBtn->setEnabled(false);
        NewDeckBtn->setEnabled(false);
        CancelBtn->setEnabled(false);
        Progress->show();
        SummaryLab->setText(QStringLiteral("Запись истории повторений…"));
        QFutureWatcher<ImportDone> watcher;
        QEventLoop waiting;
        connect(&watcher, &QFutureWatcher<ImportDone>::finished, &waiting, &QEventLoop::quit);
        watcher.setFuture(done);
        // Checked again once the watcher is attached, so that a writing that ended in between does
        // not leave exec waiting.
        if (!done.isFinished())
            waiting.exec(QEventLoop::ExcludeUserInputEvents);
        m_writing = false;
        Progress->hide();
        CancelBtn->setEnabled(true);
    }
    // The outcome and the review count are kept for the caller. An error is only shown, and the
    // dialog is still accepted afterwards.
    const ImportDone result = done.result();
    m_outcome = result.outcome;
    m_reviewsAdded = result.reviewsAdded;
    if (!result.error.isEmpty())
        platform::showError(this, result.error);
}
