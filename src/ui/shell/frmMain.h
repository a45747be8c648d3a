#pragma once

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QPrinter>
#include <functional>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;
class QToolButton;
class Prompter;
class RecordWindow;
class Session;

// The main window: a frame holding the child windows, with the menus, the toolbar, the
// record commands that act on the active record window, and the status bar.
class frmMain : public QMainWindow {
    Q_OBJECT
public:
    // Makes a child window; called once per opening, the main window shows it.
    using WindowFactory = std::function<QWidget *(frmMain &)>;

    explicit frmMain(Session &session, QWidget *parent = nullptr);
    ~frmMain() override;

    Session &session() const { return m_session; }
    Prompter &prompter() const;
    // The program's printer, chosen with "Skriver oppsett...".
    QPrinter &printer() { return m_printer; }
    QMdiArea *mdiArea() const { return m_mdi; }

    // Name last announced by a window: "frmMain", a record window's name, "frmValgBox", ...
    QString CurrentFormName;
    // The child window the record, print and clipboard commands address; null while the main
    // window itself is active.
    QWidget *CurrentRecordForm() const { return m_currentRecordForm; }

    // Makes a window available by name; the menu entries and buttons that open it are
    // enabled from then on.
    void registerWindow(const QString &name, WindowFactory factory);
    bool hasWindow(const QString &name) const { return m_factories.contains(name); }
    // Shows the named window non-modal, or brings it to the front when it is already open.
    // Throws std::exception when the window cannot be opened.
    QWidget *openWindow(const QString &name);

    // Enables and disables the record commands for a record window's mode.
    void ChangeStatus(int mode);

    // The status bar's message panel.
    void setStatusMessage(const QString &text);

    // Restores, raises and activates the window (a second start asked for it).
    void bringToFront();

    // Closes a child window from one of its own buttons.
    static void closeChildWindow(QWidget *window);

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenus();
    void buildToolbar();
    void buildStatusBar();
    QAction *addAction(QMenu *menu, const QString &caption, const QString &name,
                       const std::function<void()> &handler, const QKeySequence &shortcut = {});
    QAction *windowAction(QMenu *menu, const QString &caption, const QString &name, const QString &window,
                          const std::function<void()> &handler);
    void enableWindowActions();
    void rebuildWindowMenu();

    void subWindowActivated(QMdiSubWindow *window);
    void mainWindowActivated();
    void setRecordToolbarVisible(bool visible);
    RecordWindow *currentRecordWindow() const;
    // Runs a record command on the active record window; its failures are passed over.
    void onRecordWindow(const std::function<void(RecordWindow &)> &command);
    // The main window's unsaved-changes question; false when the user cancels.
    bool saveChangesFirst(RecordWindow &window);

    void cmdNewRecord();
    void cmdEditRecord();
    void cmdViewRecord();
    void cmdPrint();
    void openByMenu(const QString &window);
    // Builds a report requested from the report menu when the report window was active already.
    void reportToActiveWindow();
    void openWithRetry(const QString &window);
    void printSetup();
    // "Demoportefølje...": fills an empty folder the user chooses with the demo portfolio.
    void createDemoPortfolio();
    // "Oppdater/Reparer Database": every window is closed first, as the files are closed.
    void upgradeAndRepair();
    void printRestMismatches(const QString &text);
    // "Sikkerhetskopi...": copies of both files into a folder the user picks.
    void backup();
    void exitProgram();
    // Asks each open window to finish what it must before the program ends.
    bool windowsLetExit();
    void tileSideBySide(bool columns);

    void cut();
    void copy();
    void paste();

    Session &m_session;
    QPrinter m_printer;
    QMdiArea *m_mdi = nullptr;
    QLabel *m_message = nullptr;
    QToolBar *m_toolbar = nullptr;
    QAction *m_rammeAction = nullptr;
    QMenu *m_windowMenu = nullptr;
    QList<QAction *> m_windowMenuFixed;
    QAction *m_menuFind = nullptr;

    // Commands whose enabled state follows the record window's mode.
    QList<QAction *> m_browseActions;
    QList<QAction *> m_saveActions;
    QList<QAction *> m_deleteActions;
    QList<QAction *> m_alwaysActions;

    QHash<QString, WindowFactory> m_factories;
    QList<QPair<QPointer<QAction>, QString>> m_windowActions;

    QPointer<QWidget> m_currentRecordForm;
    QPointer<QMdiSubWindow> m_lastActivated;
};
