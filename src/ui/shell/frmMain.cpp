/*
 * Runs the main window, an MDI area of child windows that are created by factories registered
 * under a name. Menu and toolbar window actions open children through openWindow, which reuses an
 * open window of that name or builds a new one. The record toolbar and the maintenance menu send
 * their commands to the widget that subWindowActivated last tracked. Activation also sets
 * CurrentFormName and uses ChangeStatus to enable actions by the window's maintain mode. Quitting
 * lets each child finish and close in turn, and any refusal keeps the program running.
 */
#include "shell/frmMain.h"

#include "demo/DemoPortfolio.h"
#include "graphs/frmGraph.h"
#include "maintenance/PortfolioUpgrade.h"
#include "settings/Session.h"
#include "shell/CommandSteps.h"
#include "shell/MenuTables.h"
#include "shell/PrintText.h"
#include "shell/PrinterFonts.h"
#include "shell/RecordWindow.h"
#include "shell/StandardWindows.h"
#include "shell/frmAbout.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QChartView>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QStatusBar>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

namespace {

const QString kMainFormName = QStringLiteral("frmMain");
const QString kPurchaseFormName = QStringLiteral("frmKjøp");
const QString kSaleFormName = QStringLiteral("frmSalg");
const QString kCaption = QStringLiteral("Fyrval Aksje Hushol ");
const QString kExitCaption = QStringLiteral("A&vslutt Fyrval Hushol");
const QString kChangedQuestion = QStringLiteral("Posten er endret. ") + QLatin1Char('\n') +
                                 QStringLiteral("Vil du lagre endringene?");
// A Yes/No/Cancel question with its own id, asked by saveChangesFirst whenever a record window has
// unsaved changes.
const Question kRecordChanged{"main.recordChanged", QuestionKind::Choice, kChangedQuestion, Buttons::YesNoCancel};
const QString kCannotPrint = QStringLiteral("Klarer ikke å skrive ut vinduet.");
const QString kCannotOpen = QStringLiteral("Klarer ikke å åpne vindu");
const QString kCannotCopy = QStringLiteral("Unable to copy selected text.");

// The purchase and sale windows handle unsaved input in their own operations.
bool handlesOwnChanges(const QString &formName)
{
    return formName == kPurchaseFormName || formName == kSaleFormName;
}

// The line edit behind a text field, an editable list or nothing.
QLineEdit *lineEditOf(QWidget *widget)
{
    // An editable combo's line edit counts, so cut, copy and paste reach typed list fields; for a
    // non-editable combo lineEdit() is null, and so is the result.
    if (auto *edit = qobject_cast<QLineEdit *>(widget))
        return edit;
    if (auto *combo = qobject_cast<QComboBox *>(widget))
        return combo->lineEdit();
    return nullptr;
}

bool isGrid(QWidget *widget)
{
    // Any item view (table, tree or list) counts as a grid, which sends copy and paste to the
    // child window's CopyGrid and PasteGrid.
    return qobject_cast<QAbstractItemView *>(widget) != nullptr;
}

} // namespace

frmMain::frmMain(Session &session, QWidget *parent) : QMainWindow(parent), m_session(session)
{
    setObjectName(kMainFormName);
    // Set up before any window exists, since windows such as the settings window list font
    // families from the session.
    UsePrinterFonts(m_session);
    m_mdi = new QMdiArea(this);
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdi);
    // Connected before any child can open, so no activation is missed.
    connect(m_mdi, &QMdiArea::subWindowActivated, this, &frmMain::subWindowActivated);

    setWindowTitle(kCaption + m_session.ProgramFolder);
    buildMenus();
    buildToolbar();
    buildStatusBar();
    // Registered after the menus and toolbar exist: each registration enables the actions that
    // name that window, and those actions must already be in m_windowActions.
    RegisterStandardWindows(*this);
    // Starts in new mode with the record toolbar hidden, as no record window is open yet.
    ChangeStatus(RecordWindow::NewMode);
    setRecordToolbarVisible(false);
    resize(1000, 700);
    // Puts the session into its main-window state (tax year current, working folder set to the
    // program folder) before any child opens.
    mainWindowActivated();
}

frmMain::~frmMain()
{
    // Child windows go first, while the main window they talk to is whole. They are not
    // closed: ending the program asks no window to save.
    disconnect(m_mdi, nullptr, this, nullptr);
    qDeleteAll(m_mdi->subWindowList());
}

Prompter &frmMain::prompter() const
{
    return m_session.prompter();
}

// Shared by every menu entry. An empty shortcut is not set, and an empty handler leaves the action
// connected to nothing.
QAction *frmMain::addAction(QMenu *menu, const QString &caption, const QString &name,
                            const std::function<void()> &handler, const QKeySequence &shortcut)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(name);
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    if (handler)
        connect(action, &QAction::triggered, this, handler);
    return action;
}

// Records which registered window the action opens, so enableWindowActions can keep it disabled
// until that window's factory is registered.
QAction *frmMain::windowAction(QMenu *menu, const QString &caption, const QString &name, const QString &window,
                               const std::function<void()> &handler)
{
    QAction *action = addAction(menu, caption, name, handler);
    m_windowActions.append({action, window});
    return action;
}

void frmMain::buildMenus()
{
    QMenuBar *bar = menuBar();

    QMenu *fil = bar->addMenu(QStringLiteral("&Fil"));
    QMenu *open = fil->addMenu(QStringLiteral("&Åpne vindu"));
    open->menuAction()->setObjectName(QStringLiteral("menuOpen"));
    // Every entry here shares the object name OpenMenu; the table row stored in the "index"
    // property tells them apart.
    for (int row = 0; row < OpenWindowTable.size(); ++row) {
        const QString window = OpenWindowTable[row].window;
        QAction *action = windowAction(open, OpenWindowTable[row].caption, QStringLiteral("OpenMenu"), window,
                                       [this, window] { openByMenu(window); });
        action->setProperty("index", row);
    }
    // Acts on the active child only; with none active nothing happens.
    addAction(fil, QStringLiteral("&Lukk"), QStringLiteral("menuClose"), [this] {
        if (QMdiSubWindow *window = m_mdi->activeSubWindow())
            window->close();
    }, QKeySequence(Qt::CTRL | Qt::Key_F4));
    windowAction(fil, QStringLiteral("Importer transasjoner fra fil..."), QStringLiteral("menuImport"),
                 QStringLiteral("frmImportFile"), [this] { openByMenu(QStringLiteral("frmImportFile")); });
    addAction(fil, QStringLiteral("Skriver oppsett..."), QStringLiteral("FilePrintSetup"), [this] { printSetup(); });
    addAction(fil, QStringLiteral("&Skriv ut"), QStringLiteral("menuPrint"), [] {
        WaitCursor wait;
        QApplication::processEvents();
    });
    addAction(fil, QStringLiteral("Oppdater/Reparer Database"), QStringLiteral("menuRepairUpdate"),
              [this] { upgradeAndRepair(); });
    addAction(fil, QStringLiteral("Sikkerhetskopi..."), QStringLiteral("menuBackup"), [this] { backup(); });
    addAction(fil, kExitCaption, QStringLiteral("menuAvslutt"), [this] { exitProgram(); });

    QMenu *kurser = bar->addMenu(QStringLiteral("&Kurser"));
    // Unlike openByMenu, this shows a fixed cannot-open text rather than the error's own text.
    const auto openOrSay = [this](const QString &window) {
        try {
            openWindow(window);
        } catch (const std::exception &) {
            prompter().inform(kCannotOpen);
        }
    };
    windowAction(kurser, QStringLiteral("Hent kurser fra Internett..."), QStringLiteral("menuBrowser"),
                 QStringLiteral("frmBrowser"), [openOrSay] { openOrSay(QStringLiteral("frmBrowser")); });
    windowAction(kurser, QStringLiteral("Oppdater kurser..."), QStringLiteral("menuHistory"),
                 QStringLiteral("frmDBHistory"), [openOrSay] { openOrSay(QStringLiteral("frmDBHistory")); });

    QMenu *rediger = bar->addMenu(QStringLiteral("&Rediger"));
    addAction(rediger, QStringLiteral("Klipp ut"), QStringLiteral("menuCut"), [this] { cut(); },
              QKeySequence(Qt::CTRL | Qt::Key_X));
    addAction(rediger, QStringLiteral("Kopier"), QStringLiteral("menuCopy"), [this] { copy(); },
              QKeySequence(Qt::CTRL | Qt::Key_C));
    addAction(rediger, QStringLiteral("Lim inn"), QStringLiteral("menuPaste"), [this] { paste(); },
              QKeySequence(Qt::CTRL | Qt::Key_V));

    QMenu *vedlikehold = bar->addMenu(QStringLiteral("&Vedlikehold"));
    struct MaintainItem {
        const char *caption;
        std::function<void()> handler;
        QKeySequence shortcut;
        QList<QAction *> *group;
    };
    // Each entry's group decides how ChangeStatus treats it: always on, on in view mode, on in new
    // or edit mode, or on in edit mode only.
    const QList<MaintainItem> maintain = {
        {"&Ny Post", [this] { cmdNewRecord(); }, {}, &m_alwaysActions},
        {"&Endrer Post", [this] { cmdEditRecord(); }, {}, &m_alwaysActions},
        {"Slett post", [this] { onRecordWindow([](RecordWindow &w) { w.DeleteRecord(); }); }, {}, &m_deleteActions},
        {"&Lagre Post", [this] { onRecordWindow([](RecordWindow &w) { w.SaveRecord(true); }); },
         QKeySequence(Qt::Key_F12), &m_saveActions},
        {"Første Post", [this] { onRecordWindow([](RecordWindow &w) { w.ViewFirst(); }); },
         QKeySequence(Qt::CTRL | Qt::Key_R), &m_browseActions},
        {"Neste Post", [this] { onRecordWindow([](RecordWindow &w) { w.ViewNext(); }); },
         QKeySequence(Qt::CTRL | Qt::Key_N), &m_browseActions},
        {"Forrige Post", [this] { onRecordWindow([](RecordWindow &w) { w.ViewPrevious(); }); },
         QKeySequence(Qt::CTRL | Qt::Key_F), &m_browseActions},
        {"Siste Post", [this] { onRecordWindow([](RecordWindow &w) { w.ViewLast(); }); },
         QKeySequence(Qt::CTRL | Qt::Key_S), &m_browseActions},
    };
    for (int index = 0; index < maintain.size(); ++index) {
        const MaintainItem &item = maintain[index];
        // All eight entries share the name MaintainRec and carry their position in the "index"
        // property.
        QAction *action = addAction(vedlikehold, QString::fromUtf8(item.caption), QStringLiteral("MaintainRec"),
                                    item.handler, item.shortcut);
        action->setProperty("index", index);
        item.group->append(action);
    }
    // Find is not switched by mode: setRecordToolbarVisible turns it on and off together with the
    // record toolbar.
    m_menuFind = addAction(vedlikehold, QStringLiteral("Søk Post..."), QStringLiteral("menuFind"),
                           [this] { onRecordWindow([](RecordWindow &w) { w.SeekRecord(); }); },
                           QKeySequence(Qt::CTRL | Qt::Key_K));

    QMenu *rapporter = bar->addMenu(QStringLiteral("&Rapporter"));
    for (int row = 0; row < ReportTable.size(); ++row) {
        const QString report = ReportTable[row];
        QAction *action = windowAction(rapporter, report, QStringLiteral("Rapport"), QStringLiteral("frmRapport"),
                                       [this, report] {
                                           // The mode, report name and new-report flag are set
                                           // before opening, so the report window finds them when
                                           // it is activated.
                                           m_session.AkeliusMode = false;
                                           m_session.CurrentReportName = report;
                                           m_session.NewReportRequested = true;
                                           openByMenu(QStringLiteral("frmRapport"));
                                           // A report window that was active already is not
                                           // activated again, so it is asked directly.
                                           reportToActiveWindow();
                                       });
        action->setProperty("index", row);
    }
    rapporter->addSeparator();
    windowAction(rapporter, QStringLiteral("&Kriterier"), QStringLiteral("menuRegne"), QStringLiteral("frmCriteria"),
                 [this] {
                     WaitCursor wait;
                     // The criteria window opens with the main window's name as current form and
                     // with no report chosen.
                     CurrentFormName = kMainFormName;
                     m_session.CurrentReportName.clear();
                     // Goes through openWithRetry, which hands the open to RunStep with the
                     // prompter instead of a plain try.
                     openWithRetry(QStringLiteral("frmCriteria"));
                 });

    QMenu *innstillinger = bar->addMenu(QStringLiteral("&Innstillinger"));
    windowAction(innstillinger, QStringLiteral("&Bruker oppsett..."), QStringLiteral("menuGeneralSetup"),
                 QStringLiteral("frmFasteData"), [this] {
                     WaitCursor wait;
                     openWithRetry(QStringLiteral("frmFasteData"));
                 });
    windowAction(innstillinger, QStringLiteral("Filformat..."), QStringLiteral("menuFilformat"),
                 QStringLiteral("frmFilformat"), [this] { openByMenu(QStringLiteral("frmFilformat")); });

    QMenu *div = bar->addMenu(QStringLiteral("&Div."));
    windowAction(div, QStringLiteral("Oppgrader database fra v.1.6 til v.3.0"), QStringLiteral("menu2til3"),
                 QStringLiteral("frmExport"), [this] { openByMenu(QStringLiteral("frmExport")); });
    windowAction(div, QStringLiteral("Eksport til Akelius"), QStringLiteral("menuAkelius"), QStringLiteral("frmRapport"),
                 [this] {
                     // The report name and mode are set before the window is opened or reused. An
                     // opened ReportBuilder builds at once through LagRapport, and any other
                     // widget is left as opened.
                     m_session.CurrentReportName = QStringLiteral("Detaljert til Selvangivelse");
                     m_session.AkeliusMode = true;
                     try {
                         if (auto *report = dynamic_cast<ReportBuilder *>(openWindow(QStringLiteral("frmRapport"))))
                             report->LagRapport();
                     } catch (const std::exception &error) {
                         prompter().inform(ErrorText(error));
                     }
                 });

    m_windowMenu = bar->addMenu(QStringLiteral("&Vindu"));
    // These three fixed entries survive rebuildWindowMenu; everything after them is rebuilt each
    // time the menu is about to show.
    m_windowMenuFixed = {
        addAction(m_windowMenu, QStringLiteral("&Side ved side vannrett"), QStringLiteral("menuvertikalt"),
                  [this] { tileSideBySide(true); }),
        addAction(m_windowMenu, QStringLiteral("Side &ved side loddrett"), QStringLiteral("menuHorizont"),
                  [this] { tileSideBySide(false); }),
        addAction(m_windowMenu, QStringLiteral("&Overlappet"), QStringLiteral("menuCascade"),
                  [this] { m_mdi->cascadeSubWindows(); }),
    };
    connect(m_windowMenu, &QMenu::aboutToShow, this, &frmMain::rebuildWindowMenu);

    QMenu *hjelp = bar->addMenu(QStringLiteral("&Hjelp"));
    // Given no handler and disabled, so the entry is shown but does nothing.
    addAction(hjelp, QStringLiteral("&Innhold"), QStringLiteral("menuHjelpInnh"), {})->setEnabled(false);
    addAction(hjelp, QStringLiteral("Demoportefølje..."), QStringLiteral("menuDemo"), [this] {
        createDemoPortfolio();
    });
    addAction(hjelp, QStringLiteral("&Om Fyrval..."), QStringLiteral("menuOm"), [this] {
        // Modal and on the stack, so the box is destroyed when exec returns.
        frmAbout about(m_session.ProgramFolder, this);
        about.exec();
    });
}

// The demo goes into a folder of the user's choice in a session of its own; the portfolio open
// here stays open, so the user starts the program on the new folder to see it.
void frmMain::createDemoPortfolio()
{
    const QString folder =
        QFileDialog::getExistingDirectory(this, QStringLiteral("Velg en tom mappe for demoporteføljen"));
    if (folder.isEmpty())
        return;
    // CreateDemoPortfolio returns an empty text on success and the reason otherwise; either way
    // exactly one message is shown.
    const QString refusal = CreateDemoPortfolio(folder, m_session.today());
    const QString done = QStringLiteral("Demoporteføljen er lagt i %1.\nStart programmet med --folder \"%1\" "
                                        "for å åpne den.")
                             .arg(QDir::toNativeSeparators(folder));
    m_session.prompter().inform(refusal.isEmpty() ? done : refusal);
}

void frmMain::buildToolbar()
{
    m_toolbar = addToolBar(QStringLiteral("Verktøylinje"));
    m_toolbar->setObjectName(QStringLiteral("Toolbar"));
    m_toolbar->setMovable(false);
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);

    // Each button takes its text and enabled state from its action, so switching an action in
    // ChangeStatus also switches its button.
    const auto button = [](QWidget *parent, QAction *action, const QString &name) {
        auto *tool = new QToolButton(parent);
        tool->setObjectName(name);
        tool->setDefaultAction(action);
        tool->setToolButtonStyle(Qt::ToolButtonTextOnly);
        tool->setAutoRaise(true);
        return tool;
    };
    const auto windowButton = [&](const QString &caption, const QString &name, const QString &tip,
                                  const QString &window) {
        auto *action = new QAction(caption, this);
        action->setToolTip(tip);
        // Toolbar window buttons join m_windowActions like the menu entries, so they too stay
        // disabled until their window is registered.
        connect(action, &QAction::triggered, this, [this, window] { openByMenu(window); });
        m_windowActions.append({action, window});
        m_toolbar->addWidget(button(m_toolbar, action, name));
    };
    windowButton(QStringLiteral("Kjøp"), QStringLiteral("cmdKjoep"), QStringLiteral("Kjøp av aksjer"),
                 QStringLiteral("frmKjøp"));
    windowButton(QStringLiteral("Salg"), QStringLiteral("cmdSalg"), QStringLiteral("Salg av aksjer"),
                 QStringLiteral("frmSalg"));
    windowButton(QStringLiteral("Verdipapir"), QStringLiteral("cmdVerdipapir"), QStringLiteral("Verdipapir register"),
                 QStringLiteral("frmVerdipapir"));
    windowButton(QStringLiteral("Grafikk"), QStringLiteral("cmdGraf"), QStringLiteral("Grafikk"),
                 QStringLiteral("frmGraph"));
    auto *print = new QAction(QStringLiteral("Skriv ut"), this);
    print->setToolTip(QStringLiteral("Skriv ut"));
    connect(print, &QAction::triggered, this, &frmMain::cmdPrint);
    m_toolbar->addWidget(button(m_toolbar, print, QStringLiteral("cmdPrint")));

    // The record commands sit in one frame that is added as a single toolbar widget;
    // m_rammeAction, returned by addWidget, shows or hides the whole group at once.
    auto *ramme = new QFrame(m_toolbar);
    ramme->setObjectName(QStringLiteral("maintain_ramme"));
    ramme->setFrameShape(QFrame::StyledPanel);
    auto *layout = new QHBoxLayout(ramme);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setSpacing(0);
    struct RecordButton {
        const char *caption;
        const char *name;
        std::function<void()> handler;
        QList<QAction *> *group;
    };
    // Entries without a group (new, view, edit, undo, seek) are never switched by ChangeStatus;
    // the rest join the same groups as the matching menu entries.
    const QList<RecordButton> buttons = {
        {"Ny post", "cmdNewRecord", [this] { cmdNewRecord(); }, nullptr},
        {"Se poster", "cmdViewRecord", [this] { cmdViewRecord(); }, nullptr},
        {"Endre", "cmdEditRecord", [this] { cmdEditRecord(); }, nullptr},
        {"Angre", "cmdUndoEdit", [this] { onRecordWindow([](RecordWindow &w) { w.UpdateCurrentRecord(); }); }, nullptr},
        {"Lagre", "cmdSaveRecord", [this] { onRecordWindow([](RecordWindow &w) { w.SaveRecord(true); }); },
         &m_saveActions},
        {"Slette", "cmdDeleteRecord", [this] { onRecordWindow([](RecordWindow &w) { w.DeleteRecord(); }); },
         &m_deleteActions},
        {"Første", "cmdFirstRecord", [this] { onRecordWindow([](RecordWindow &w) { w.ViewFirst(); }); },
         &m_browseActions},
        {"Forrige", "cmdPrevRecord", [this] { onRecordWindow([](RecordWindow &w) { w.ViewPrevious(); }); },
         &m_browseActions},
        {"Neste", "cmdNextRecord", [this] { onRecordWindow([](RecordWindow &w) { w.ViewNext(); }); },
         &m_browseActions},
        {"Siste", "cmdLastRecord", [this] { onRecordWindow([](RecordWindow &w) { w.ViewLast(); }); },
         &m_browseActions},
        {"Søk post", "cmdSeekRecord", [this] { onRecordWindow([](RecordWindow &w) { w.SeekRecord(); }); }, nullptr},
    };
    for (const RecordButton &item : buttons) {
        auto *action = new QAction(QString::fromUtf8(item.caption), this);
        connect(action, &QAction::triggered, this, item.handler);
        if (item.group)
            item.group->append(action);
        layout->addWidget(button(ramme, action, QString::fromUtf8(item.name)));
    }
    m_rammeAction = m_toolbar->addWidget(ramme);
}

void frmMain::buildStatusBar()
{
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("MessagePanel"));
    statusBar()->addWidget(m_message, 1);
}

void frmMain::registerWindow(const QString &name, WindowFactory factory)
{
    // A second registration under the same name replaces the earlier factory.
    m_factories.insert(name, std::move(factory));
    enableWindowActions();
}

void frmMain::enableWindowActions()
{
    // Null actions are skipped; each remaining action is enabled exactly when a factory exists for
    // its window.
    for (const auto &[action, window] : m_windowActions)
        if (action)
            action->setEnabled(hasWindow(window));
}

QWidget *frmMain::openWindow(const QString &name)
{
    // An open window with the same object name is restored if minimised, activated and returned,
    // so opening by name never makes a second window of that name.
    for (QMdiSubWindow *window : m_mdi->subWindowList()) {
        if (window->widget() && window->widget()->objectName() == name) {
            if (window->isMinimized())
                window->showNormal();
            m_mdi->setActiveSubWindow(window);
            window->raise();
            return window->widget();
        }
    }
    const auto factory = m_factories.constFind(name);
    if (factory == m_factories.cend())
        throw std::runtime_error(kCannotOpen.toStdString());
    QWidget *widget = (*factory)(*this);
    // The registered name becomes the object name, which the search above and CurrentFormName both
    // rely on.
    widget->setObjectName(name);
    QMdiSubWindow *window = m_mdi->addSubWindow(widget);
    // With WA_DeleteOnClose, closing the frame deletes it and the widget inside.
    window->setAttribute(Qt::WA_DeleteOnClose);
    // The frame's own Ctrl+F4 would make the key ambiguous with "&Lukk", and neither would act.
    const QKeySequence closeKey(Qt::CTRL | Qt::Key_F4);
    if (QMenu *system = window->systemMenu()) {
        for (QAction *action : system->actions()) {
            QList<QKeySequence> keys = action->shortcuts();
            if (keys.removeAll(closeKey) > 0)
                action->setShortcuts(keys);
        }
    }
    connect(window, &QObject::destroyed, this, [this] {
        // A closed window releases the record commands; the next active window claims them.
        if (!m_currentRecordForm)
            setRecordToolbarVisible(false);
    });
    window->show();
    m_mdi->setActiveSubWindow(window);
    return widget;
}

void frmMain::subWindowActivated(QMdiSubWindow *window)
{
    if (!window) {
        // Without an active window the main window itself is active; with the program in the
        // background (or behind a dialog) nothing has changed.
        if (isActiveWindow() || m_mdi->subWindowList().isEmpty())
            mainWindowActivated();
        return;
    }
    // Activation of the frame that is already tracked is ignored, so Activated runs once per
    // switch to a window.
    if (window == m_lastActivated)
        return;
    m_lastActivated = window;
    QWidget *widget = window->widget();
    m_currentRecordForm = widget;
    // A widget that is not a RecordWindow still becomes the target for copy, paste and print, but
    // the record toolbar is hidden.
    auto *record = dynamic_cast<RecordWindow *>(widget);
    setRecordToolbarVisible(record && record->ShowsRecordToolbar());
    if (!record)
        return;
    // Every record window announces itself, so that no window is taken for another.
    CurrentFormName = widget->objectName();
    // Menu and toolbar states follow the mode the window keeps in p_MaintainValue.
    ChangeStatus(record->p_MaintainValue);
    // An error from Activated is shown here instead of passing up into Qt's signal dispatch.
    try {
        record->Activated();
    } catch (const std::exception &error) {
        prompter().inform(ErrorText(error));
    }
}

void frmMain::mainWindowActivated()
{
    // Clearing m_lastActivated makes the next child activation run in full, even when it is the
    // same window as before.
    m_currentRecordForm = nullptr;
    m_lastActivated = nullptr;
    setRecordToolbarVisible(false);
    m_session.TaxYearIsCurrent = true;
    QDir::setCurrent(m_session.ProgramFolder);
    CurrentFormName = kMainFormName;
}

void frmMain::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // Needed because the MDI area sends no activation for this case: the program regains focus
    // while no child is active.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !m_mdi->activeSubWindow())
        mainWindowActivated();
}

void frmMain::setRecordToolbarVisible(bool visible)
{
    m_rammeAction->setVisible(visible);
    m_menuFind->setEnabled(visible);
}

void frmMain::ChangeStatus(int mode)
{
    // Worked cases: ViewMode enables the browse actions only, EditMode enables save and delete,
    // and NewMode enables save only; the always-group is on in every mode.
    for (QAction *action : std::as_const(m_alwaysActions))
        action->setEnabled(true);
    for (QAction *action : std::as_const(m_browseActions))
        action->setEnabled(mode == RecordWindow::ViewMode);
    for (QAction *action : std::as_const(m_saveActions))
        action->setEnabled(mode == RecordWindow::NewMode || mode == RecordWindow::EditMode);
    for (QAction *action : std::as_const(m_deleteActions))
        action->setEnabled(mode == RecordWindow::EditMode);
}

void frmMain::setStatusMessage(const QString &text)
{
    m_message->setText(text);
}

RecordWindow *frmMain::currentRecordWindow() const
{
    // Null when nothing is tracked, or when the tracked widget is not a RecordWindow.
    return dynamic_cast<RecordWindow *>(m_currentRecordForm.data());
}

void frmMain::onRecordWindow(const std::function<void(RecordWindow &)> &command)
{
    RecordWindow *window = currentRecordWindow();
    if (!window)
        return;
    try {
        command(*window);
    } catch (const std::exception &) {
        // The record window reports what it catches itself.
    }
}

bool frmMain::saveChangesFirst(RecordWindow &window)
{
    // A record without changes passes without a question.
    if (!window.RecordChanged())
        return true;
    // Yes saves, No falls to the default branch and lets the command go on without saving, and
    // Cancel stops the command.
    switch (prompter().ask(kRecordChanged)) {
    case Answer::Yes:
        window.SaveRecord(false);
        // A refused save keeps the typed record on screen instead of losing it.
        return !window.RecordChanged();
    case Answer::Cancel:
        return false;
    default:
        return true;
    }
}

void frmMain::cmdNewRecord()
{
    // The purchase and sale windows skip the question here; all other windows are asked about
    // unsaved work before NewRecord clears them.
    ChangeStatus(RecordWindow::NewMode);
    onRecordWindow([this](RecordWindow &window) {
        window.LockRecords(false);
        if (!handlesOwnChanges(CurrentFormName) && !saveChangesFirst(window))
            return;
        window.NewRecord();
    });
}

void frmMain::cmdEditRecord()
{
    onRecordWindow([this](RecordWindow &window) {
        // Edit toggles the mode. View goes to edit and unlocks records; edit goes back to view and
        // locks them once unsaved work is settled. Any other mode, such as new, just calls
        // EditRecord.
        switch (window.p_MaintainValue) {
        case RecordWindow::ViewMode:
            window.p_MaintainValue = RecordWindow::EditMode;
            window.LockRecords(false);
            window.EditRecord();
            ChangeStatus(RecordWindow::EditMode);
            break;
        case RecordWindow::EditMode:
            if (handlesOwnChanges(CurrentFormName)) {
                // The purchase and sale windows decide through AvsluttetRecord, and false keeps
                // them in edit mode.
                if (!window.AvsluttetRecord())
                    return;
            } else if (!saveChangesFirst(window)) {
                return;
            }
            window.p_MaintainValue = RecordWindow::ViewMode;
            window.LockRecords(true);
            window.EditRecord();
            ChangeStatus(RecordWindow::ViewMode);
            break;
        default:
            window.EditRecord();
            ChangeStatus(RecordWindow::NewMode);
            break;
        }
    });
}

void frmMain::cmdViewRecord()
{
    // Without a record window the status is left as it is.
    if (!currentRecordWindow())
        return;
    ChangeStatus(RecordWindow::ViewMode);
    onRecordWindow([](RecordWindow &window) { window.ViewRecords(); });
}

void frmMain::cmdPrint()
{
    // Printing accepts any ChildWindow, not only record windows; any failure shows one fixed
    // message.
    auto *window = dynamic_cast<ChildWindow *>(m_currentRecordForm.data());
    if (!window)
        return;
    try {
        window->PrintWindow();
    } catch (const std::exception &) {
        prompter().inform(kCannotPrint);
    }
}

void frmMain::openByMenu(const QString &window)
{
    try {
        openWindow(window);
    } catch (const std::exception &error) {
        prompter().inform(ErrorText(error));
    }
}

void frmMain::reportToActiveWindow()
{
    // Acts only when a report menu entry has just asked for a new report and the active child is
    // the report window.
    if (!m_session.NewReportRequested)
        return;
    QMdiSubWindow *active = m_mdi->activeSubWindow();
    if (!active || active->widget()->objectName() != QStringLiteral("frmRapport"))
        return;
    if (auto *report = dynamic_cast<RecordWindow *>(active->widget()))
        report->Activated();
}

void frmMain::openWithRetry(const QString &window)
{
    RunStep(prompter(), [&] { openWindow(window); });
}

void frmMain::upgradeAndRepair()
{
    // The files are closed while they are repaired and upgraded: no window may hold them.
    for (QMdiSubWindow *sub : m_mdi->subWindowList())
        if (!sub->close())
            return;
    // Closed windows go with the next turn of the event loop, and with them their hold on the files.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    PortfolioUpgradeResult result;
    {
        WaitCursor wait;
        // The WaitCursor ends with this block, before any message is shown.
        result = UpgradeAndRepairPortfolio(m_session);
    }
    // Repairs come first, then changes, then kept items; nothing is shown when all three are
    // empty.
    const QStringList lines = result.repairs + result.report.changes + result.report.kept;
    if (!lines.isEmpty())
        prompter().inform(lines.join(QLatin1Char('\n')));
    if (result.rest.print)
        printRestMismatches(result.rest.printText);
}

void frmMain::printRestMismatches(const QString &text)
{
    try {
        PrintText(m_printer, text, m_session.PrintFont);
    } catch (const std::exception &error) {
        prompter().inform(QString::fromStdString(error.what()));
    }
}

void frmMain::backup()
{
    const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("Sikkerhetskopi til mappe"));
    if (folder.isEmpty())
        return;
    try {
        WaitCursor wait;
        const QStringList written = BackupPortfolio(m_session, folder);
        // An empty list of written files gets the fixed not-written message instead of a list.
        prompter().inform(written.isEmpty() ? kBackupNotWrittenMessage
                                            : QStringLiteral("Sikkerhetskopien er skrevet:\n")
                                                  + written.join(QLatin1Char('\n')));
    } catch (const DbError &error) {
        // Only DbError is caught here; other exceptions go up to the caller.
        prompter().inform(error.message());
    }
}

void frmMain::printSetup()
{
    QPrintDialog dialog(&m_printer, this);
    dialog.setWindowTitle(QStringLiteral("Skriver oppsett"));
    dialog.setOptions(QAbstractPrintDialog::PrintShowPageSize);
    dialog.exec();
}

bool frmMain::windowsLetExit()
{
    // Each window is closed as its own close would close it, so every window with unsaved work
    // (a purchase, a security, a price sheet) asks about it; Cancel keeps it open and the
    // program running.
    for (QMdiSubWindow *sub : m_mdi->subWindowList()) {
        auto *window = dynamic_cast<ChildWindow *>(sub->widget());
        // FinishBeforeExit runs before close. A refusal from either makes that window active and
        // stops the loop, while windows already closed stay closed.
        if ((window && !window->FinishBeforeExit()) || !sub->close()) {
            m_mdi->setActiveSubWindow(sub);
            return false;
        }
    }
    return true;
}

void frmMain::exitProgram()
{
    if (!windowsLetExit())
        return;
    showMinimized();
    QCoreApplication::quit();
}

void frmMain::closeEvent(QCloseEvent *event)
{
    if (!windowsLetExit()) {
        event->ignore();
        return;
    }
    event->accept();
    QCoreApplication::quit();
}

void frmMain::closeChildWindow(QWidget *window)
{
    // A child inside the MDI area is closed through its frame, so the frame closes too and is
    // deleted, as openWindow set it to be; a widget without a frame is closed directly.
    if (auto *frame = qobject_cast<QMdiSubWindow *>(window->parentWidget()))
        frame->close();
    else
        window->close();
}

void frmMain::bringToFront()
{
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
}

void frmMain::rebuildWindowMenu()
{
    for (QAction *action : m_windowMenu->actions()) {
        // Fixed entries stay. The separator and window entries from the last opening are removed
        // and deleted later, since the menu is about to show.
        if (!m_windowMenuFixed.contains(action)) {
            m_windowMenu->removeAction(action);
            action->deleteLater();
        }
    }
    const QList<QMdiSubWindow *> windows = m_mdi->subWindowList();
    if (windows.isEmpty())
        return;
    m_windowMenu->addSeparator();
    for (int i = 0; i < windows.size(); ++i) {
        QMdiSubWindow *window = windows[i];
        // Entries are numbered from 1 with a mnemonic, so the third window gets "&3" before its
        // title.
        QAction *action = m_windowMenu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(window->windowTitle()));
        action->setCheckable(true);
        action->setChecked(window == m_mdi->activeSubWindow());
        // The guarded pointer makes an entry for a window closed in the meantime do nothing.
        connect(action, &QAction::triggered, this, [this, window = QPointer<QMdiSubWindow>(window)] {
            if (window)
                m_mdi->setActiveSubWindow(window);
        });
    }
}

void frmMain::tileSideBySide(bool columns)
{
    QList<QMdiSubWindow *> windows;
    for (QMdiSubWindow *window : m_mdi->subWindowList())
        if (window->isVisible() && !window->isMinimized())
            windows << window;
    if (windows.isEmpty())
        return;
    const QRect area = m_mdi->viewport()->rect();
    const int count = int(windows.size());
    for (int i = 0; i < count; ++i) {
        windows[i]->showNormal();
        if (columns) {
            // Integer division splits the area without gaps: a width of 1000 over 3 windows gives
            // lefts 0, 333 and 666 and widths 333, 333 and 334.
            const int left = area.width() * i / count;
            windows[i]->setGeometry(left, 0, area.width() * (i + 1) / count - left, area.height());
        } else {
            const int top = area.height() * i / count;
            windows[i]->setGeometry(0, top, area.width(), area.height() * (i + 1) / count - top);
        }
    }
}

void frmMain::cut()
{
    QWidget *focus = QApplication::focusWidget();
    if (QLineEdit *edit = lineEditOf(focus)) {
        // A read-only field is copied rather than cut, so Cut never changes it.
        if (edit->isReadOnly())
            edit->copy();
        else
            edit->cut();
    } else if (auto *text = qobject_cast<QTextEdit *>(focus)) {
        text->isReadOnly() ? text->copy() : text->cut();
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(focus)) {
        plain->isReadOnly() ? plain->copy() : plain->cut();
    }
}

namespace {

// The graph window whose chart has the focus; null for any other control.
frmGraph *chartWindowOf(QWidget *focus)
{
    // Only a chart view with focus counts; its graph window is found by walking up the parents.
    if (!qobject_cast<QChartView *>(focus))
        return nullptr;
    for (QWidget *parent = focus->parentWidget(); parent; parent = parent->parentWidget())
        if (auto *graph = qobject_cast<frmGraph *>(parent))
            return graph;
    return nullptr;
}

} // namespace

void frmMain::copy()
{
    WaitCursor wait;
    RunStep(prompter(), [this] {
        // The clipboard is cleared first, so a copy that finds nothing to copy leaves it empty
        // rather than holding stale text.
        QApplication::clipboard()->clear();
        QWidget *focus = QApplication::focusWidget();
        // Grids are checked before line edits, so a focused item view always goes to the window's
        // CopyGrid.
        if (isGrid(focus)) {
            if (auto *window = dynamic_cast<ChildWindow *>(m_currentRecordForm.data()))
                window->CopyGrid();
        } else if (frmGraph *graph = chartWindowOf(focus)) {
            graph->copyText();
        } else if (QLineEdit *edit = lineEditOf(focus)) {
            edit->copy();
        } else if (auto *text = qobject_cast<QTextEdit *>(focus)) {
            text->copy();
        } else if (auto *plain = qobject_cast<QPlainTextEdit *>(focus)) {
            plain->copy();
        }
    }, kCannotCopy);
}

void frmMain::paste()
{
    WaitCursor wait;
    RunStep(prompter(), [this] {
        QWidget *focus = QApplication::focusWidget();
        if (isGrid(focus)) {
            if (auto *window = dynamic_cast<ChildWindow *>(m_currentRecordForm.data()))
                window->PasteGrid();
        } else if (QLineEdit *edit = lineEditOf(focus)) {
            // Read-only targets are skipped, so Paste never changes them.
            if (!edit->isReadOnly())
                edit->paste();
        } else if (auto *text = qobject_cast<QTextEdit *>(focus)) {
            if (!text->isReadOnly())
                text->paste();
        } else if (auto *plain = qobject_cast<QPlainTextEdit *>(focus)) {
            if (!plain->isReadOnly())
                plain->paste();
        }
    }, kCannotCopy);
}
