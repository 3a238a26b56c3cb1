// The options dialog's tab "Словарь": the word list, its search, and adding, editing, deleting,
// importing, exporting and saving the deck's words.
#include "dialogs/usetup.h"
#include "dialogs/wordlist.h"

#include "dialogs/uedit.h"
#include "dialogs/uimport.h"
#include "model/deck/trainermodel.h"
#include "model/dictionary/fill.h"
#include "model/formats/exporttext.h"
#include "model/study.h"
#include "platform/atomicfile.h"
#include "platform/background.h"
#include "platform/filedialog.h"
#include "platform/messagebox.h"
#include "platform/modal.h"
#include "widgets/filenameedit.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Grid lines between the cells of the word list.
// Draws the grid lines of the word list, and centres every column but the first (one rule
// for all rows: no alignment is stored per item).
class GridDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.column() > 0)
            option->displayAlignment = Qt::AlignCenter;
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        painter->save();
        painter->setPen(option.palette.color(QPalette::Mid));
        painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->restore();
    }
};

using enum WordListModel::Column;

} // namespace

void TSetupForm::createDeckTab(QWidget* page) {
    m_words = new WordListModel(m_study, this);
    m_shown = new WordListFilter(*m_words, this);
    DicList = new QTreeView(page);
    DicList->setObjectName(QStringLiteral("DicList"));
    DicList->setModel(m_shown);
    DicList->setRootIsDecorated(false);
    DicList->setUniformRowHeights(true);
    DicList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DicList->setSelectionBehavior(QAbstractItemView::SelectRows);
    DicList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DicList->setItemDelegate(new GridDelegate(DicList));
    DicList->header()->setStretchLastSection(false);
    DicList->header()->setSectionsMovable(false);
    DicList->setColumnWidth(KanjiCol, 85);
    DicList->setColumnWidth(KanaCol, 90);
    DicList->setColumnWidth(TranslationCol, 150);
    for (int column = AttemptsCol; column <= MemoryCol; ++column)
        DicList->setColumnWidth(column, 62);
    DicList->setColumnWidth(DueCol, 80);
    // Sorted by a click on a header, the same column again turning the order round. Sorting is
    // not left on, so a list filled in deck order is not sorted again.
    DicList->header()->setSectionsClickable(true);
    DicList->header()->setSortIndicatorShown(true);
    DicList->header()->setSortIndicator(KanjiCol, Qt::AscendingOrder);
    // The header has already turned its indicator round when it tells of the click: the order
    // the list was sorted in when the header was pressed is what the click turns.
    connect(DicList->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        const bool turn = m_sortColumn == column && m_sortOrder == Qt::AscendingOrder;
        DicList->sortByColumn(column, turn ? Qt::DescendingOrder : Qt::AscendingOrder);
    });
    connect(DicList->header(), &QHeaderView::sectionPressed, this, [this] {
        m_sortColumn = DicList->header()->sortIndicatorSection();
        m_sortOrder = DicList->header()->sortIndicatorOrder();
    });
    // A file dropped on the list is imported (the filter below).
    DicList->viewport()->installEventFilter(this);
    // The selection stays visible when the list loses the focus.
    QPalette p = DicList->palette();
    p.setColor(QPalette::Inactive, QPalette::Highlight,
               p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText,
               p.color(QPalette::Active, QPalette::HighlightedText));
    DicList->setPalette(p);
    connect(DicList, &QTreeView::doubleClicked, this, [this] { EditBtnClick(); });
    // A file dropped on the list is imported.
    DicList->setAcceptDrops(true);
    DicList->viewport()->setAcceptDrops(true);
    DicList->setDragDropMode(QAbstractItemView::DropOnly);

    SearchEdit = new QLineEdit(page);
    SearchEdit->setObjectName(QStringLiteral("SearchEdit"));
    SearchEdit->setPlaceholderText(QStringLiteral("Поиск"));
    SearchEdit->setClearButtonEnabled(true);
    SearchEdit->setToolTip(QStringLiteral("Показать слова, в кандзи, кане или переводе которых "
                                          "есть этот текст"));
    connect(SearchEdit, &QLineEdit::textChanged, this, &TSetupForm::filterList);
    // Enter in the search field does not close the dialog.
    SearchEdit->installEventFilter(this);
    const auto button = [page](const char* name, const QString& text, const QString& tip) {
        auto* b = new QPushButton(text, page);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(tip);
        b->setAutoDefault(false);
        return b;
    };
    ImportBtn = button("ImportBtn", QStringLiteral("Импорт…"),
                       QStringLiteral("Добавить в словарь слова из файла: списка (CSV, текст), "
                                      "пакета Anki, набора Mnemosyne, словаря KWordQuiz"));
    ExportBtn = button("ExportBtn", QStringLiteral("Экспорт…"),
                       QStringLiteral("Записать слова словаря для Anki, таблиц или KWordQuiz"));
    PasteBtn = button("PasteBtn", QStringLiteral("Вставить список"),
                      QStringLiteral("Добавить в словарь список слов из буфера обмена"));
    connect(ImportBtn, &QPushButton::clicked, this, &TSetupForm::ImportBtnClick);
    connect(ExportBtn, &QPushButton::clicked, this, &TSetupForm::ExportBtnClick);
    // The list's menu: the selected words completed from the dictionary.
    FillAct = new QAction(QStringLiteral("Дополнить из словаря"), DicList);
    FillAct->setObjectName(QStringLiteral("FillAct"));
    FillAct->setToolTip(QStringLiteral("Чтение словам без чтения, русский перевод словам с "
                                       "английским или пустым переводом"));
    DicList->setContextMenuPolicy(Qt::ActionsContextMenu);
    DicList->addAction(FillAct);
    DictionaryFile = dictionary::programFile();
    connect(PasteBtn, &QPushButton::clicked, this, &TSetupForm::PasteBtnClick);
    connect(FillAct, &QAction::triggered, this, &TSetupForm::FillActClick);
    auto* tools = new QHBoxLayout;
    tools->setContentsMargins(2, 2, 2, 0);
    tools->setSpacing(3);
    tools->addWidget(SearchEdit, 1);
    tools->addWidget(ImportBtn);
    tools->addWidget(ExportBtn);
    tools->addWidget(PasteBtn);
    auto* layout = new QVBoxLayout(page); // the list fills the tab below its tools
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addLayout(tools);
    layout->addWidget(DicList);
}

void TSetupForm::FillDeckList() {
    // A word cannot be added to a deck that is not loaded.
    AddBtn->setEnabled(m_model.DeckLoaded);
    // A list can always be imported: into a new deck when none is open.
    ExportBtn->setEnabled(m_model.DeckLoaded);
    FillAct->setEnabled(m_model.DeckLoaded);
    // In deck order as made; another order chosen in the list is kept.
    m_words->reload(QDateTime::currentMSecsSinceEpoch());
    DicList->setCurrentIndex(QModelIndex());
    DicList->clearSelection();
}

void TSetupForm::filterList() {
    m_shown->setSearch(SearchEdit->text());
}

int TSetupForm::selectedRow() const {
    const QModelIndexList selected = DicList->selectionModel()->selectedRows();
    return selected.isEmpty() ? -1 : m_shown->wordAt(selected.first().row());
}

bool TSetupForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == SearchEdit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return true;
    }
    if (watched == DicList->viewport() &&
        (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove ||
         event->type() == QEvent::Drop)) {
        auto* drop = static_cast<QDropEvent*>(event);
        const QList<QUrl> urls = drop->mimeData()->urls();
        const bool file = urls.size() == 1 && urls.first().isLocalFile();
        if (file) {
            drop->acceptProposedAction();
            if (event->type() == QEvent::Drop) {
                const QString path = urls.first().toLocalFile();
                // After the drop has finished: the import dialog is modal.
                QMetaObject::invokeMethod(
                    this, [this, path] { importWords(path); }, Qt::QueuedConnection);
            }
        } else {
            drop->ignore();
        }
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TSetupForm::AddBtnClick() {
    if (!m_model.DeckLoaded || !EditForm)
        return;
    EditForm->KanjiText.clear();
    EditForm->KanaText.clear();
    EditForm->TranslationText.clear();
    EditForm->startInFirstField();
    EditForm->isTaken = [this](const QString& kanji, const QString& kana) {
        return m_study.wordIndex(kanji, kana) >= 0;
    };
    int shown = -1;
    const auto add = [this, &shown](const QString& kanji, const QString& kana,
                                    const QString& translation) {
        shown = m_study.addWord(kanji, kana, translation);
    };
    // "Добавить ещё": each word goes into the list at once, the editor stays for the next.
    EditForm->addAnother = [this, &add, &shown](const QString& kanji, const QString& kana,
                                                const QString& translation) {
        add(kanji, kana, translation);
        refillKeepingPlace(shown);
    };
    const int result = platform::execModal(*EditForm);
    EditForm->isTaken = nullptr;
    EditForm->addAnother = nullptr;
    if (result == QDialog::Accepted)
        add(EditForm->JWrdEdit->text(), EditForm->KWrdEdit->text(), EditForm->TrWrdEdit->text());
    refillKeepingPlace(shown);
}

void TSetupForm::refillKeepingPlace(int word) {
    // The list stays where it was, and the word just added or edited is the selected row.
    const int scrolled = DicList->verticalScrollBar()->value();
    FillDeckList();
    DicList->verticalScrollBar()->setValue(scrolled);
    const int rows = m_shown->rowCount();
    if (word < 0 || word >= m_words->rowCount() || rows == 0)
        return;
    int row = m_shown->rowOf(word);
    if (row < 0) {
        // A word the search hides gives its selection to the next row shown, else the one
        // before.
        row = 0;
        while (row < rows && m_shown->before(m_shown->wordAt(row), word))
            ++row;
        row = std::min(row, rows - 1);
    }
    const QModelIndex index = m_shown->index(row, 0);
    DicList->setCurrentIndex(index);
    DicList->scrollTo(index);
}

void TSetupForm::EditBtnClick() {
    const int row = selectedRow();
    if (row < 0 || row >= m_model.WordCount || !EditForm)
        return;
    const TDictRec& w = m_model.Dict.Words[size_t(row)];
    EditForm->KanjiText = w.Kanji;
    EditForm->KanaText = w.Kana;
    EditForm->TranslationText = w.Translation;
    // Renamed onto another word of the deck: refused (a deck that already holds a word twice
    // may still have either edited as it is).
    EditForm->isTaken = [this, row](const QString& kanji, const QString& kana) {
        const TDictRec& was = m_model.Dict.Words[size_t(row)];
        return (kanji != was.Kanji || kana != was.Kana) && m_study.wordIndex(kanji, kana, row) >= 0;
    };
    const int result = platform::execModal(*EditForm);
    EditForm->isTaken = nullptr;
    if (result == QDialog::Accepted) {
        const StudyResult edited =
            m_study.editWord(row, EditForm->JWrdEdit->text(), EditForm->KWrdEdit->text(),
                             EditForm->TrWrdEdit->text());
        if (!edited.ok())
            platform::showError(this, edited.error);
    }
    refillKeepingPlace(row);
}

void TSetupForm::DelBtnClick() {
    const int row = selectedRow();
    if (row < 0 || row >= m_model.WordCount)
        return;
    if (!platform::askQuestion(this, QStringLiteral("Вы уверены, что хотите удалить запись?")))
        return;
    m_study.deleteWord(row);
    // The list stays where it was; the row that took the deleted word's place is selected.
    refillKeepingPlace(std::min(row, m_model.WordCount - 1));
}

void TSetupForm::ImportBtnClick() {
    QFileDialog dialog(this);
    platform::prepareFileDialog(dialog);
    dialog.setObjectName(QStringLiteral("IDialog"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({QStringLiteral("Списки слов и словари (*.txt *.tsv *.csv *.apkg "
                                          "*.colpkg *.cards *.kvtml *.sb)"),
                           QStringLiteral("Все файлы (*)")});
    if (platform::execModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    importWords(dialog.selectedFiles().first());
}

void TSetupForm::importWords(const QString& path) {
    TImportForm form(m_study, this);
    if (form.importFile(path))
        imported(form);
}

void TSetupForm::imported(const TImportForm& form) {
    if (form.newDeck().isEmpty()) {
        refillKeepingPlace(-1);
        return;
    }
    // The new deck is the one OK opens.
    FNameEdit->setFileName(QDir::toNativeSeparators(form.newDeck()));
    platform::showNotice(this, QStringLiteral("Словарь %1 создан. Он откроется, когда вы нажмёте "
                                              "OK.")
                                   .arg(form.newDeck()));
}

void TSetupForm::PasteBtnClick() {
    const QString text = QGuiApplication::clipboard()->text();
    if (text.trimmed().isEmpty()) {
        platform::showNotice(this, QStringLiteral("В буфере обмена нет текста: скопируйте "
                                                  "список слов, по слову в строке."));
        return;
    }
    TImportForm form(m_study, this);
    if (form.importText(text))
        imported(form);
}

void TSetupForm::FillActClick() {
    if (!m_model.DeckLoaded)
        return;
    std::vector<int> words;
    for (const QModelIndex& row : DicList->selectionModel()->selectedRows())
        if (const int w = m_shown->wordAt(row.row()); w >= 0)
            words.push_back(w);
    if (words.empty() &&
        !platform::askQuestion(this, QStringLiteral("Слова не выбраны. Дополнить из словаря все "
                                                    "слова (%1)?")
                                         .arg(m_model.WordCount)))
        return;
    const QFuture<dictionary::Opened> opening = dictionary::openShared(DictionaryFile);
    FillAct->setEnabled(false);
    platform::whenFinished(this, opening, [this, words](const QFuture<dictionary::Opened>& f) {
        FillAct->setEnabled(m_model.DeckLoaded);
        fillFrom(f.result(), words);
    });
}

void TSetupForm::fillFrom(const dictionary::Opened& opened, std::vector<int> words) {
    if (!opened.dictionary) {
        platform::showError(this, QStringLiteral("Словарь недоступен: %1").arg(opened.error));
        return;
    }
    const int current = selectedRow();
    const Study::DictionaryFill done = m_study.fillFromDictionary(*opened.dictionary, words);
    if (done.words > 0)
        refillKeepingPlace(current);
    if (!done.error.isEmpty())
        platform::showError(this, done.error);
    platform::showNotice(this, done.words == 0
                                   ? QStringLiteral("Словарю нечего добавить к этим словам.")
                                   : QStringLiteral("Дополнено слов: %1 (чтений %2, переводов %3).")
                                         .arg(done.words)
                                         .arg(done.readings)
                                         .arg(done.meanings));
}

void TSetupForm::ExportBtnClick() {
    if (!m_model.DeckLoaded)
        return;
    QFileDialog dialog(this);
    platform::prepareFileDialog(dialog);
    dialog.setObjectName(QStringLiteral("EDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    const QStringList filters = {
        QStringLiteral("Anki, простой текст (*.txt)"), QStringLiteral("CSV для таблиц (*.csv)"),
        QStringLiteral("CSV с запятыми (*.csv)"), QStringLiteral("KWordQuiz / Parley (*.kvtml)")};
    const QStringList suffixes = {QStringLiteral("txt"), QStringLiteral("csv"),
                                  QStringLiteral("csv"), QStringLiteral("kvtml")};
    dialog.setNameFilters(filters);
    const QString deck = m_model.resolveDeckPath(m_model.Dictionary);
    const QString title = QFileInfo(deck).completeBaseName();
    dialog.setDirectory(QFileInfo(deck).absolutePath());
    dialog.selectFile(title + QStringLiteral(".txt"));
    if (platform::execModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    QString path = dialog.selectedFiles().first();
    const qsizetype filter = filters.indexOf(dialog.selectedNameFilter());
    // The name's extension decides; a name without one takes the chosen filter's.
    if (QFileInfo(path).suffix().isEmpty())
        path += u'.' + suffixes.value(filter, suffixes[0]);
    exporting::Format format = exporting::formatForFile(path);
    // A spreadsheet's CSV with ";" unless the user chose commas.
    if (format == exporting::Format::Csv && filter == 2)
        format = exporting::Format::CsvComma;
    QString error;
    if (!platform::writeFileAtomically(path, exporting::encode(format, m_model.Dict.Words, title),
                                       &error)) {
        platform::showError(this, QStringLiteral("Файл %1 не записан: %2").arg(path, error));
        return;
    }
    platform::showNotice(this, QStringLiteral("Слова сохранены в %1.").arg(path));
}

void TSetupForm::SaveBtnClick() {
    QFileDialog dialog(this);
    platform::prepareFileDialog(dialog);
    dialog.setObjectName(QStringLiteral("SDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(
        TFilenameEdit::nameFilters(QStringLiteral("SB Files (*.sb)|*.sb|All files (*.*)|*.*")));
    dialog.setDefaultSuffix(QStringLiteral("sb"));
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    const QString current =
        m_model.Dictionary.isEmpty() ? QString() : m_model.resolveDeckPath(m_model.Dictionary);
    if (!current.isEmpty()) {
        dialog.setDirectory(QFileInfo(current).absolutePath());
        dialog.selectFile(current);
    } else if (QFileInfo(m_model.AppDir).isDir()) {
        // No deck yet: a new one goes where bare deck names are looked for.
        dialog.setDirectory(m_model.AppDir);
    }
    if (platform::execModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().first();
    // The copy is written; the deck stays tied to its own file.
    if (!m_model.saveDeck(path))
        platform::showError(this, TrainerModel::saveFailedText(path));
}
