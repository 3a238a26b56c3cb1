#pragma once

#include "model/dictionary/fill.h"
#include "model/memory/history.h"

#include <QDialog>
#include <limits>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QAction;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class QTreeView;
class WordListFilter;
class WordListModel;
class TColorComboBox;
class TImportForm;
class TEditForm;
class TFilenameEdit;
class TSpinEdit;
class Study;
class TrainerModel;
struct KindFont;

// The options dialog: what is shown on top and below, the order, the intervals, the deck file,
// hints and the window position on the first tab; the deck editor on the second; the fonts and
// background colours of the word kinds with a preview on the third. It edits the model in
// memory; the main window reads FNameEdit after OK.
class TSetupForm : public QDialog {
    Q_OBJECT

public:
    explicit TSetupForm(Study& study, QWidget* parent = nullptr);

    // The word editor used by Add and Edit (created after this dialog).
    TEditForm* EditForm = nullptr;

    // Handlers, public so tests can drive them as the user would.
    void FormShow();
    void TKanaCBClick();
    void BKanaCBClick();
    void BitBtn1Click();
    void BitBtn3Click();
    void BitBtn4Click();
    void BitBtn5Click();
    void JapColorCBChange();
    void UpdateFontPreview();
    void FNameEditExit();
    void PControlChange();
    void FillDeckList();
    void AddBtnClick();
    void EditBtnClick();
    void DelBtnClick();
    void SaveBtnClick();
    // The words of a file, of the clipboard or of a dropped file into the deck, through the
    // import dialog; the deck's words out to a file for other programs.
    void ImportBtnClick();
    void importWords(const QString& path);
    // After the import dialog: the list refilled, or the new deck made there put in "Файл".
    void imported(const TImportForm& form);
    void PasteBtnClick();
    void ExportBtnClick();
    // "Дополнить из словаря" of the list's menu: the selected words (every word when none is,
    // after a question) completed from the dictionary:
    // readings where there are none, Russian meanings where the translation is not Russian.
    // The dictionary opens on a worker; fillDone() is the step after it.
    void FillActClick();
    // The dictionary file (the program's by default).
    QString DictionaryFile;
    // Only the rows whose kanji, kana or translation hold the search text are shown.
    void filterList();

    QTabWidget* PControl = nullptr;
    // Tab "Настройки".
    QGroupBox* GroupBox1 = nullptr;
    QLabel* Label5 = nullptr;
    QRadioButton* TKanaCB = nullptr;
    QRadioButton* TKanjiCB = nullptr;
    QRadioButton* TTransCB = nullptr;
    QGroupBox* GroupBox5 = nullptr;
    QLabel* Label6 = nullptr;
    QRadioButton* BKanaCB = nullptr;
    QRadioButton* BKanjiCB = nullptr;
    QRadioButton* BTransCB = nullptr;
    QGroupBox* GroupBox4 = nullptr;
    TFilenameEdit* FNameEdit = nullptr;
    QGroupBox* GroupBox3 = nullptr;
    TSpinEdit* CardTimeEdit = nullptr;
    TSpinEdit* TransEdit = nullptr;
    QCheckBox* ShowHintBtn = nullptr;
    QCheckBox* SaveFPosCB = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QRadioButton* RandomCB = nullptr;
    QRadioButton* OneByOneCB = nullptr;
    QRadioButton* IntervalCB = nullptr; // "Интервально": the order by memory
    TSpinEdit* NewWordsEdit = nullptr;  // "Новых слов в день" of that order
    // Tab "Словарь".
    QLineEdit* SearchEdit = nullptr;
    QPushButton* ImportBtn = nullptr; // "Импорт…"
    QPushButton* ExportBtn = nullptr; // "Экспорт…"
    QPushButton* PasteBtn = nullptr;  // "Вставить список"
    QAction* FillAct = nullptr;       // "Дополнить из словаря", the list's menu
    QTreeView* DicList = nullptr;     // the words as m_shown has them
    WordListModel& words() { return *m_words; }
    WordListFilter& shownWords() { return *m_shown; }
    // Tab "Шрифт".
    QGroupBox* GroupBox6 = nullptr;
    QPushButton* BitBtn3 = nullptr;
    QPushButton* BitBtn4 = nullptr;
    QPushButton* BitBtn5 = nullptr;
    TColorComboBox* JapColorCB = nullptr;
    TColorComboBox* KanaColorCB = nullptr;
    TColorComboBox* TransColorCB = nullptr;
    QLabel* FLab1 = nullptr;
    QLabel* FLab2 = nullptr;
    QLabel* FLab3 = nullptr;
    // Below the tabs.
    QToolButton* AddBtn = nullptr;
    QToolButton* DelBtn = nullptr;
    QToolButton* EditBtn = nullptr;
    QToolButton* SaveBtn = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void createSettingsTab(QWidget* page);
    void createDeckTab(QWidget* page);
    void createFontTab(QWidget* page);
    QToolButton* makeListButton(const char* name, const QString& picture, const QString& hint,
                                int left);
    void chooseFont(KindFont& font);
    // The check of FNameEditExit: false (after the message, with the field put back) when the
    // named file does not exist.
    bool checkDeckFileName();
    // The word of the row of DicList that is selected (whatever the order of the rows), or -1.
    int selectedRow() const;
    // FillDeckList, the list left where it was and the given word (or none) selected.
    void refillKeepingPlace(int word);
    void fillFrom(const dictionary::Opened& opened, std::vector<int> words);
    bool eventFilter(QObject* watched, QEvent* event) override;

    Study& m_study;
    TrainerModel& m_model;
    WordListModel* m_words = nullptr;
    WordListFilter* m_shown = nullptr;
    // The word list's order when its header was last pressed.
    int m_sortColumn = 0;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};
