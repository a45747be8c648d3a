#pragma once

#include "shell/ChildWindow.h"

#include <QString>

// The record maintenance protocol: the operations the toolbar's record commands call on the
// active record window. Every record window derives from this and overrides what it provides.
class RecordWindow : public ChildWindow {
public:
    enum Mode { NewMode = 0, ViewMode = 1, EditMode = 2 };

    // The window's mode, read and set by the main window's commands.
    int p_MaintainValue = NewMode;

    // Whether the record toolbar is shown while the window is active.
    virtual bool ShowsRecordToolbar() const { return true; }
    // The window's own steps each time it becomes the active window (after it has claimed
    // the record commands), for instance putting the focus on its first field.
    virtual void Activated() {}

    // Empties the form for a new record and releases the current result set.
    virtual void NewRecord() {}
    // The window's own step when the edit command toggles the mode.
    virtual void EditRecord() {}
    // Saves the form through LagreRecord and shows its message, if any.
    virtual void SaveRecord(bool /*askUser*/) {}
    // Writes the form; "" on success, otherwise the text to show.
    virtual QString LagreRecord(bool /*askUser*/) { return {}; }
    virtual void DeleteRecord() {}
    virtual void ViewFirst() {}
    virtual void ViewPrevious() {}
    virtual void ViewNext() {}
    virtual void ViewLast() {}
    // Whether the form differs from the record it shows (in mode 0: whether anything was typed).
    virtual bool RecordChanged() { return false; }
    // true makes the data fields read-only, false editable.
    virtual void LockRecords(bool /*lock*/) {}
    // Shows the current record again, discarding typed changes, and sets mode 1.
    virtual void UpdateCurrentRecord() {}
    virtual void SeekRecord() {}
    // Reopens the window's full result set and shows its first record.
    virtual void ViewRecords() {}
    // Finishes edit mode with the window's own save question (purchase and sale windows);
    // false keeps the window in edit mode. A window without it cannot leave edit mode this way.
    virtual bool AvsluttetRecord() { return false; }
};
