#pragma once

// What the main window's print and clipboard commands ask of the active child window.
// A window that does not provide an operation simply does not react.
class ChildWindow {
public:
    virtual ~ChildWindow() = default;

    // Prints the window (its image, or its report); throws std::exception on failure.
    virtual void PrintWindow() {}
    // Clipboard commands on the window's grid, when the grid has the focus.
    virtual void CopyGrid() {}
    virtual void PasteGrid() {}
    // Work that must be finished before the program ends because stored data stands half
    // changed (a sale opened for change has had its execution undone). false keeps the
    // program running with the window in front.
    virtual bool FinishBeforeExit() { return true; }
};

// The report window: builds the requested report at once, without waiting for its activation.
class ReportBuilder {
public:
    virtual ~ReportBuilder() = default;
    virtual void LagRapport() = 0;
};
