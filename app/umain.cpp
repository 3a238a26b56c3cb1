#include "app/umain.h"

#include "app/cardview.h"
#include "app/filekeeper.h"
#include "app/traymenu.h"

#include "dialogs/uabout.h"
#include "dialogs/udictionary.h"
#include "dialogs/uedit.h"
#include "dialogs/uimport.h"
#include "dialogs/usetup.h"
#include "dialogs/ustats.h"
#include "hint/uhint.h"
#include "model/deck/settings.h"
#include "model/formats/wordfile.h"
#include "platform/background.h"
#include "platform/errors.h"
#include "platform/fonts.h"
#include "platform/inistore.h"
#include "platform/messagebox.h"
#include "platform/modal.h"
#include "platform/pngicon.h"
#include "platform/tooltipdelay.h"
#include "widgets/filenameedit.h"
#include "widgets/formmagnet.h"
#include "widgets/linklabel.h"
#include "widgets/progressbar.h"
#include "widgets/scrolltext.h"
#include "widgets/trayicon.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

// Compiled into the static resource library; referenced here so the linker keeps it.
static void initResources() {
    Q_INIT_RESOURCE(resources);
}

namespace {

const QString& programVersionTitle() {
    static const QString title = QStringLiteral("Sorabi v.0.9.2");
    return title;
}

} // namespace

TForm2::TForm2(const QString& appDir, const QString& deckPath, QWidget* parent)
    : TForm2(platform::paths::Layout::portable(appDir), deckPath, parent) {}

TForm2::TForm2(const platform::paths::Layout& layout, const QString& deckPath, QWidget* parent)
    : QWidget(parent), m_layout(layout) {
    initResources();
    // Bare deck names are looked for in the deck folder (the program's own when portable).
    m_model.AppDir = layout.deckFolder;
    m_study.setHistoryFile(layout.historyFile);
    startReadingDeck(deckPath);
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Sorabi"));
    // A word list dropped on the window is imported; a deck dropped is opened.
    setAcceptDrops(true);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    if (QGuiApplication::windowIcon().isNull()) {
        QIcon icon;
        for (const char* name : {"sorabi-16", "sorabi", "sorabi-48"})
            icon.addPixmap(platform::resourcePixmap(
                QStringLiteral(":/icons/") + QString::fromLatin1(name) + QStringLiteral(".png")));
        QGuiApplication::setWindowIcon(icon);
    }
    setWindowIcon(QGuiApplication::windowIcon());
    setFont(platform::windowFont());
    setFixedSize(kClientWidth, kClientHeight);
    // A card comes up over the other windows but leaves the keyboard where the user is typing.
    setAttribute(Qt::WA_ShowWithoutActivating);
    // The window's keys are its own (keyPressEvent): no button takes the focus, so no key can
    // press "Настройки" or another button by accident.
    setFocusPolicy(Qt::StrongFocus);

    createLayout();
    createMenus();

    TimerGlobal = new QTimer(this);
    TimerGlobal->setObjectName(QStringLiteral("TimerGlobal"));
    TimerGlobal->setInterval(1000);
    connect(TimerGlobal, &QTimer::timeout, this, &TForm2::TimerGlobalTimer);

    m_files = new TFileKeeper(m_study, layout, *this);
    m_files->reportLater = [this](std::function<void()> show) {
        reportLater(std::move(show));
    };
    TimerSave = m_files->timer();
    connect(TimerSave, &QTimer::timeout, this, &TForm2::TimerSaveTimer);
    connect(&m_study, &Study::changed, this, &TForm2::onStudyChanged);

    Tray = new TTrayIcon(this);
    Tray->setObjectName(QStringLiteral("Tray"));
    Tray->setPopupMenu(PopupMenu1);
    connect(Tray, &TTrayIcon::OnClick, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers, QPoint) { TrayClick(button); });
    // A notification area that goes away must not take the hidden window with it.
    connect(Tray, &TTrayIcon::IconShownChanged, this, [this](bool shown) {
        if (!shown && !m_ended && isHidden())
            showFromTray();
    });

    FormMagnet1 = new TFormMagnet(this);
    FormMagnet1->setObjectName(QStringLiteral("FormMagnet1"));
    FormMagnet1->Active = true;
    FormMagnet1->MainFormMagnet = true;

    // The About dialog is made on first use, but the delay of its credits lowers the tooltip
    // delay of the whole program to 90 ms, and that holds from the start.
    m_savedToolTipDelay = platform::toolTipDelay();
    platform::setToolTipDelay(
        TScrollText::toolTipDelayFor(TAboutForm::CreditsDelay, m_savedToolTipDelay));

    FormCreate(deckPath);
    // The icon goes up once the loop runs, right after the window and its first card are on
    // screen: reaching the notification area may take a while and need not hold up the card.
    // (Not once the window has closed: the timer stops then.)
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (TimerGlobal->isActive())
                Tray->setActive(true);
        },
        Qt::QueuedConnection);
}

TForm2::~TForm2() {
    platform::setModalWatcher(nullptr);
    // The study goes before the dialogs (this window's children): nothing it tells reaches them.
    disconnect(&m_study, nullptr, this, nullptr);
    // The dialogs that read the study and the model go before them too. A signal that ends the
    // program while a dialog is up leaves it open; hidden as it is destroyed, its word list
    // would read a study already gone.
    delete EditForm;
    EditForm = nullptr;
    delete SetupForm;
    SetupForm = nullptr;
    delete DictionaryForm;
    DictionaryForm = nullptr;
    // The dialog's credits put back the delay they found when it was made; this window's goes
    // back after them.
    delete AboutForm;
    AboutForm = nullptr;
    platform::setToolTipDelay(m_savedToolTipDelay);
}

void TForm2::createLayout() {
    setupUi(this);
    connect(LinkLabel1, &TLinkLabel::OnClick, this, &TForm2::LinkLabel1Click);
    connect(Card, &TCardView::kanjiFilled, this, &TForm2::kanjiFilled);
    connect(Card, &TCardView::kindChosen, this, &TForm2::pickLabelKind);
    connect(Card, &TCardView::dictionaryAsked, this, &TForm2::showDictionary);
    for (TSpecialProgress* bar : {ProgCurr, ProgAll})
        connect(bar, &TSpecialProgress::clicked, this, &TForm2::N13Click);
    connect(SetupBtn, &QPushButton::clicked, this, &TForm2::SetupBtnClick);
    connect(StartBtn, &QToolButton::clicked, this, &TForm2::ResumeTraining);
    connect(PauseBtn, &QToolButton::clicked, this, &TForm2::PauseTraining);
    connect(NextBtn, &QToolButton::clicked, this, &TForm2::NextBtnClick);
    connect(PrevBtn, &QToolButton::clicked, this, &TForm2::PrevBtnClick);
    connect(RBtn, &QToolButton::clicked, this, &TForm2::RBtnClick);
    connect(FBtn, &QToolButton::clicked, this, &TForm2::FBtnClick);
}

void TForm2::createMenus() {
    setupMenus(this);
    connect(N1, &QAction::triggered, this, &TForm2::N1Click);
    connect(PopupMenu1, &TTrayMenu::kindChosen, this, &TForm2::setLabelKind);
    connect(PopupMenu1, &TTrayMenu::orderChosen, this, [this](quint8 style) {
        m_model.Style = style;
        m_model.changed(TrainerModel::Change::Settings);
    });
    // The order items follow the setting, however it was set.
    connect(PopupMenu1, &QMenu::aboutToShow, this,
            [this] { PopupMenu1->showOrder(m_model.Style); });
    connect(N13, &QAction::triggered, this, &TForm2::N13Click);
    connect(N11, &QAction::triggered, this, &TForm2::N11Click);
    connect(N3, &QAction::triggered, this, &TForm2::N3Click);
}

void TForm2::FormCreate(const QString& deckPath) {
    m_placement = new platform::FramePlacement(*this);
    // The program's own placing is no drag: the magnet leaves it alone.
    m_placement->onPending = [this](bool pending) {
        FormMagnet1->setSuspended(pending);
    };
    // A stored place left over from another monitor or scale factor never hides the window.
    m_placement->keepOnScreen(true);
    m_hintForm = std::make_unique<THintForm>(this, KanjiPictures::of(m_layout));
    HintForm = m_hintForm.get();
    // The hint window stays on top of every window: while any dialog or message box of the
    // program is up it keeps out of the way, and comes back after.
    platform::setModalWatcher([this](bool up) {
        if (HintForm)
            HintForm->setSuppressed(up);
    });
    setWindowTitle(programVersionTitle());
    m_model.Graded = false;
    m_model.DeckLoaded = false;
    m_model.Paused = false;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        m_placement->place(QPoint(settings::defaultLeft(screen->geometry().width(), width()), 0));

    LoadSettings();
    if (!deckPath.isEmpty())
        m_model.Dictionary = QDir::current().absoluteFilePath(deckPath);
    m_model.restartCountdowns();
    TimerGlobal->start();
    m_study.seed(quint32(QDateTime::currentMSecsSinceEpoch()));
    try {
        // The first card's pictures wait for the window's first paint.
        m_hintAfterFirstPaint = true;
        if (LoadDeck(m_model.Dictionary))
            NextCard();
        m_hintAfterFirstPaint = false;
    } catch (const platform::Error& e) {
        m_hintAfterFirstPaint = false;
        platform::showError(this, e.text());
    }
}

QString TForm2::titleBase() const {
    return programVersionTitle() + QStringLiteral(" [") + m_model.dictionaryFileName() +
           QStringLiteral("] ");
}

void TForm2::LoadSettings() {
    // An installed program's first start begins in the order by memory; a portable one keeps
    // sequential order as before.
    const bool firstStart = m_layout.installed && !QFileInfo::exists(m_layout.settingsFile);
    const platform::IniStore ini(m_layout.settingsFile);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int screenWidth = screen ? screen->geometry().width() : 0;
    if (const auto pos = settings::load(ini, m_model, settings::defaultLeft(screenWidth, width())))
        m_placement->place(*pos);
    if (firstStart)
        m_model.Style = 2;
    PopupMenu1->showOrder(m_model.Style);
}

void TForm2::startReadingDeck(const QString& deckPath) {
    const QString path = deckPath.isEmpty()
                             ? settings::storedDeck(platform::IniStore(m_layout.settingsFile))
                             : QDir::current().absoluteFilePath(deckPath);
    if (path.isEmpty())
        return;
    m_earlyDeckFile = m_model.resolveDeckPath(path);
    m_earlyDeck = platform::runInBackground(
        [file = m_earlyDeckFile] { return TrainerModel::readDeckFile(file); });
}

bool TForm2::LoadDeck(const QString& path) {
    DeckLoadResult result;
    if (m_earlyDeck) {
        QFuture<TrainerModel::ReadDeck> early = std::move(*m_earlyDeck);
        m_earlyDeck.reset();
        if (!path.isEmpty() && m_model.resolveDeckPath(path) == m_earlyDeckFile) {
            result = m_model.loadDeck([&] { return early.takeResult(); });
        } else {
            // Another deck after all: the early read lets go of its file first; its failure, if
            // any, was for a deck no longer asked for.
            try {
                early.waitForFinished();
            } catch (const platform::Error&) {
            }
            result = m_model.loadDeck(path);
        }
    } else {
        result = m_model.loadDeck(path);
    }
    if (result.status != DeckLoadResult::Loaded) {
        reportLoadFailure(path, result);
        if (result.status == DeckLoadResult::Malformed)
            setTrainingButtonsEnabled(false);
        return false;
    }
    deckLoaded();
    return true;
}

void TForm2::deckLoaded() {
    setWindowTitle(titleBase());
    setTrainingButtonsAfterLoad();
    m_study.deckLoaded();
}

void TForm2::reportLoadFailure(const QString& path, const DeckLoadResult& result) {
    if (const QString text = TrainerModel::loadFailedText(path, result); !text.isEmpty())
        platform::showError(this, text);
}

void TForm2::onStudyChanged(Study::Change what) {
    if (m_ended)
        return;
    if (what == Study::Change::History) {
        openHistory();
        return;
    }
    m_files->changed(what);
}

void TForm2::reportDuringRun(const std::function<void()>& show) {
    const bool wasPaused = m_model.Paused;
    if (!wasPaused)
        PauseTraining();
    show();
    if (!wasPaused)
        ResumeTraining();
}

void TForm2::reportLater(std::function<void()> show) {
    // The handler that found the trouble finishes first; the box comes from the event loop, with
    // the run paused while it is up.
    QMetaObject::invokeMethod(
        this,
        [this, show = std::move(show)] {
            if (!m_ended)
                reportDuringRun(show);
        },
        Qt::QueuedConnection);
}

void TForm2::TimerSaveTimer() {
    if (!m_ended)
        m_files->writeChanges();
}

void TForm2::endRun() {
    m_ended = true;
    m_files->stop();
    TimerGlobal->stop();
    Tray->setActive(false);
}

bool TForm2::endWithoutQuestion() {
    if (m_ended)
        return true;
    const bool ok = m_files->saveWithoutBoxes();
    endRun();
    return ok;
}

void TForm2::commitSessionData() {
    // No box: a logout must never wait for this program.
    if (!m_ended)
        m_files->saveWithoutBoxes();
}

void TForm2::bringUp() {
    if (m_ended)
        return;
    showFromTray();
    raise();
    activateWindow();
}

void TForm2::setTrainingButtonsEnabled(bool enabled) {
    for (QToolButton* b : {NextBtn, PrevBtn, StartBtn, PauseBtn, FBtn, RBtn})
        b->setEnabled(enabled);
}

void TForm2::setTrainingButtonsAfterLoad() {
    const bool timed = m_model.ShowNewCard != 0;
    NextBtn->setEnabled(timed);
    PauseBtn->setEnabled(timed);
    PrevBtn->setEnabled(timed && (m_model.Style == 1 || m_model.Style == 2));
    StartBtn->setEnabled(false);
    FBtn->setEnabled(true);
    RBtn->setEnabled(true);
}

void TForm2::SetupBtnClick() {
    PauseTraining();
    const int result = execDialog(setupForm());
    // Words may have been added, deleted or switched on and off: the active list is rebuilt from
    // the words' flags on every close, so it never points outside the deck.
    TrainerModel& m = m_model;
    m_study.wordsChanged();
    // The word on the card may have been deleted, renamed or switched off, or none be left.
    if (m.ActiveCount == 0) {
        clearCard();
    } else if (m.DeckLoaded) {
        const TDictRec& w = m.Dict.Words[size_t(m.ActiveList[size_t(m.CurrentPos)])];
        if (shownAs(w) != m_cardWord)
            ShowCard(true);
    }
    // Words imported or deleted count at once, whatever the dialog closed with.
    showCounts();
    // Fonts chosen in the dialog hold even after Cancel; an unchanged file is not rewritten.
    m.changed(TrainerModel::Change::Settings);
    if (result == QDialog::Accepted) {
        m.changed(TrainerModel::Change::Deck);
        const QString f = SetupForm->FNameEdit->FileName();
        if (f != m.Dictionary) {
            // A deck that could not be read leaves the run paused until the user resumes it.
            if (switchDeck(f) == DeckSwitch::Unreadable)
                return;
        } else {
            ShowCard(false);
        }
    }
    ResumeTraining();
}

void TForm2::N13Click() {
    PauseTraining();
    StatsSource source;
    source.historyFile = m_study.historyFile();
    source.plan = m_study.planText();
    for (const TDictRec& w : m_model.Dict.Words)
        source.deckKeys.insert(wordKey(w.Kanji, w.Kana));
    TStatsForm form(std::move(source), this);
    execDialog(form);
    ResumeTraining();
}

bool TForm2::letGoOfDeck() {
    // A deck that cannot be written stays loaded unless the user lets its counts go.
    if (!m_files->saveDeck(m_model.Dictionary) &&
        !platform::askQuestion(this, QStringLiteral("Продолжить без сохранения?"),
                               platform::Answer::No))
        return false;
    // The next deck starts with nothing unsaved.
    m_files->forgetDeck();
    return true;
}

TForm2::DeckSwitch TForm2::switchDeck(const QString& path) {
    TrainerModel& m = m_model;
    if (!letGoOfDeck())
        return DeckSwitch::Kept;
    try {
        if (LoadDeck(path)) {
            m.Dictionary = path;
            ShowCard(true);
        } else {
            m.Dictionary.clear();
        }
    } catch (const platform::Error& e) {
        // The deck could not be read: nothing is loaded and the old path stays.
        platform::showError(this, e.text());
        return DeckSwitch::Unreadable;
    }
    return DeckSwitch::Switched;
}

void TForm2::openHandedOver(const QStringList& args) {
    if (m_ended)
        return;
    // A dialog or message box of this program is waiting for the user: the deck is opened once
    // it is answered.
    if (QApplication::activeModalWidget()) {
        QTimer::singleShot(kHandOverRetryMs, this, [this, args] { openHandedOver(args); });
        return;
    }
    bringUp();
    if (args.size() < 2 || args.at(1).isEmpty())
        return;
    // The start that handed the path over made it absolute.
    const QString path = args.at(1);
    TrainerModel& m = m_model;
    if (importing::isWordListName(path)) {
        importWords(path);
        return;
    }
    if (m.DeckLoaded &&
        platform::paths::canonical(m.deckFile()) == platform::paths::canonical(path))
        return;
    PauseTraining();
    // The new deck is read before the old one is let go: a file that is not a deck, or that
    // cannot be read, leaves the trainer on the deck it had.
    Study::OtherDeck other = m_study.readOtherDeck(path);
    if (!other.error.isEmpty()) {
        platform::showError(this, other.error);
    } else if (letGoOfDeck()) {
        m_study.adoptDeck(std::move(other.read), path);
        deckLoaded();
        ShowCard(true);
    }
    ResumeTraining();
}

void TForm2::importWords(const QString& path) {
    if (m_ended)
        return;
    PauseTraining();
    // The file's past gradings go to the history: it is taken from its worker first.
    openHistory();
    TImportForm form(m_study, this);
    if (form.importFile(path)) {
        m_study.wordsChanged();
        // The words went into a deck of their own: the trainer goes on with it.
        if (!form.newDeck().isEmpty() && switchDeck(form.newDeck()) == DeckSwitch::Switched)
            m_model.changed(TrainerModel::Change::Settings);
        showCounts();
    }
    ResumeTraining();
}

void TForm2::dragEnterEvent(QDragEnterEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (!m_ended && urls.size() == 1 && urls.first().isLocalFile())
        event->acceptProposedAction();
}

void TForm2::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (m_ended || urls.size() != 1 || !urls.first().isLocalFile())
        return;
    event->acceptProposedAction();
    // A deck dropped is opened as a later start with it would; a word list is imported. Both
    // after the drop has finished, as they may show dialogs.
    const QStringList args = {QCoreApplication::applicationFilePath(), urls.first().toLocalFile()};
    QMetaObject::invokeMethod(
        this, [this, args] { openHandedOver(args); }, Qt::QueuedConnection);
}

// The dialogs are created once, on their first use, and kept: a window that trains all day
// need not carry them from the start.
TSetupForm& TForm2::setupForm() {
    if (!SetupForm) {
        SetupForm = new TSetupForm(m_study, this);
        EditForm = new TEditForm(this);
        SetupForm->EditForm = EditForm;
    }
    return *SetupForm;
}

TAboutForm& TForm2::aboutForm() {
    if (!AboutForm)
        AboutForm = new TAboutForm(this);
    return *AboutForm;
}

void TForm2::LinkLabel1Click() {
    PauseTraining();
    execDialog(aboutForm());
    ResumeTraining();
}

int TForm2::execDialog(QDialog& dialog) {
    // The hint window keeps out of the dialog's way (see the modal watcher).
    return platform::execModal(dialog);
}

void TForm2::N3Click() {
    close();
}

void TForm2::TrayClick(Qt::MouseButton button) {
    // The user asked for the window: it comes with the keyboard.
    if (button == Qt::LeftButton)
        bringUp();
}

void TForm2::keyPressEvent(QKeyEvent* event) {
    // Each key does what its button does, and nothing while the button is disabled. A held key
    // does not repeat a grading.
    QToolButton* button = nullptr;
    switch (event->key()) {
    case Qt::Key_Space:
        if (!event->isAutoRepeat() && cardOnShow() && m_model.AnswerCountdown != -2) {
            m_model.AnswerCountdown = -2;
            ShowCard(false);
        }
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        button = RBtn;
        break;
    case Qt::Key_Backspace:
        button = FBtn;
        break;
    case Qt::Key_Right:
        button = NextBtn;
        break;
    case Qt::Key_Left:
        button = PrevBtn;
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    if (button->isEnabled() && !event->isAutoRepeat())
        button->click();
}

void TForm2::showFromTray() {
    // A window hidden from the minimised state comes back as it was before the minimise.
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
}

void TForm2::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    // The hint window goes and comes with this one.
    if (HintForm)
        HintForm->followMainWindow();
    // Hidden after the minimise has been handled, not in the middle of it.
    if (isMinimized())
        QMetaObject::invokeMethod(this, &TForm2::HideOnMinimize, Qt::QueuedConnection);
}

void TForm2::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (HintForm)
        HintForm->followMainWindow();
}

void TForm2::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (HintForm)
        HintForm->followMainWindow();
}

void TForm2::HideOnMinimize() {
    // Without a notification area nothing could bring a hidden window back: it stays minimised.
    // The minimised state stays until the window is shown again: restoring it on a hidden window
    // would map the window once more on some desktops.
    // The notification area is looked for anew: it may have come or gone since the start.
    if (isMinimized() && isVisible() && Tray->refresh())
        hide();
}

void TForm2::closeEvent(QCloseEvent* event) {
    if (m_ended) {
        // Saved already, by an ending without the question.
        event->accept();
        return;
    }
    PauseTraining();
    if (!platform::askQuestion(this, QStringLiteral("Вы уверены, что хотите выйти?"))) {
        event->ignore();
        ResumeTraining();
        return;
    }
    TimerSave->stop();
    // A deck or settings file that cannot be written lets the user choose: end anyway, or keep
    // the window open (paused) to free the disk or mend the permissions and close again.
    const bool deckSaved = m_files->saveDeck(m_model.Dictionary);
    bool settingsSaved = false;
    if (deckSaved) {
        QString error;
        settingsSaved = m_files->writeSettings(&error);
        if (!settingsSaved)
            platform::showError(this, error);
    }
    if (!deckSaved || !settingsSaved) {
        if (!platform::askQuestion(this, QStringLiteral("Выйти без сохранения?"),
                                   platform::Answer::No)) {
            event->ignore();
            return;
        }
        // Whatever can still be written is.
        QString error;
        if (!deckSaved && !m_files->writeSettings(&error))
            qWarning().noquote() << error;
    }
    endRun();
    HintForm = nullptr;
    m_hintForm.reset();
    event->accept();
    emit FormClosed();
}
