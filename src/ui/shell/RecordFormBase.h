#pragma once

#include "data/Database.h"
#include "shell/RecordWindow.h"

#include <QWidget>
#include <optional>

class frmMain;
class Prompter;
class Session;
class RecordStatusBar;

// The common part of the record windows: the fields go into body(), the status bar with
// "Post Nr.", "Tot.Poster" and a message sits below, and browsing runs over Records as every
// record window browses. The main window claims the record commands for it when it becomes
// active; the window itself puts the focus on its first field.
class RecordFormBase : public QWidget, public RecordWindow {
    Q_OBJECT
public:
    explicit RecordFormBase(frmMain &main, QWidget *parent = nullptr);

    void Activated() override;
    void ViewFirst() override;
    void ViewPrevious() override;
    void ViewNext() override;
    void ViewLast() override;
    // Prints the window's image.
    void PrintWindow() override;

    RecordStatusBar *recordStatus() const { return m_status; }

protected:
    // Sets the window's mode; the main window's commands follow while the window is active.
    void setMode(int mode);
    // Shows the position of the current record in the status panels.
    void updatePosition();
    frmMain &mainWindow() const { return m_main; }
    Session &session() const;
    Database &db() const;
    Prompter &prompter() const;
    QWidget *body() const { return m_body; }
    void setFirstField(QWidget *field) { m_firstField = field; }

    // The windows' own unsaved-changes question before leaving the shown record; false when
    // the user cancels.
    bool SaveChangesFirst();
    // Takes a new result set and shows its first record.
    void ShowRecordSet(ResultSet records);
    // After the shown record was deleted from the set: shows the one before it, else the one
    // that followed, else an empty form for a new record.
    void ShowNeighbourOfDeleted();
    // Releases the result set (a new record is being entered).
    void ReleaseRecordSet();

    // The window's current result set, absent while none is open, and the 1-based position
    // of the shown record in it.
    std::optional<ResultSet> Records;
    int RecordNumber = 0;

private:
    enum class Step { First, Previous, Next, Last };
    // Browsing: ask about changes, then move as far as the result set allows. The position is
    // read after the question, since saving may have changed the set.
    void browse(Step step);

    frmMain &m_main;
    QWidget *m_body = nullptr;
    QWidget *m_firstField = nullptr;
    RecordStatusBar *m_status = nullptr;
};
