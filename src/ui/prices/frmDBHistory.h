#pragma once

#include "prices/PriceSheet.h"
#include "shell/RecordWindow.h"

#include <QDate>
#include <QElapsedTimer>
#include <QWidget>

class PriceSheetModel;
class QCheckBox;
class QKeyEvent;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;
class QTableView;
class frmMain;

// The price sheet window "Kurs oppdatering": every command fills the grid (date rows, stored
// rates, views of the history, a price file, another price database), the user types rates
// into it, and "Lagre kurser" writes it to the price history and the register.
class frmDBHistory : public QWidget, public RecordWindow {
    Q_OBJECT
public:
    explicit frmDBHistory(frmMain &main, QWidget *parent = nullptr);

    bool ShowsRecordToolbar() const override { return false; }
    // Takes the file paths of the price file settings each time the window comes to the front.
    void Activated() override;
    void PrintWindow() override;
    void CopyGrid() override;

    // The character a key puts into an empty cell, by the key's Windows key code: digits from
    // both rows of digit keys, "," from the comma key and the keypad's decimal key, "." from the
    // full stop key; nothing from any other key.
    static QString GetKeyCodeValue(int keyVal);
    // The Windows key code of a key press, as GetKeyCodeValue reads it; 0 for keys it ignores.
    static int KeyCodeOf(const QKeyEvent &event);

    void insertSymbols();
    // "Sett inn rader i tabell", and with `withStoredRates` "Inkl. oppdaterte kurser".
    void InsertDateRows(bool withStoredRates);
    // "Lagre kurser": with `historyOnly` (the right mouse button) the register is left as it is.
    void SaveRecords(bool askBeforeSave, bool historyOnly);
    void ReadFile(const QString &fileName);
    void ImportFyrvalHistory();

    const PriceSheetModel &sheet() const { return *m_sheet; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // The rows of a fill: with `unsaved` (a file, another database, a view) they are work the
    // window asks to save before they are replaced.
    void showRows(QVector<PriceSheetRow> rows, bool emptyRowBelow, bool unsaved);
    // Asks "Save changes?" and saves when the sheet holds work that is not saved; false only
    // when the save was aborted, so the command that asked should not replace the sheet.
    bool saveChangesFirst();
    bool holdsUnsavedWork() const;
    // Status text and a chance for Esc, at most a few times a second; false once the user chose
    // to interrupt.
    PriceProgress progress();
    void finishLongWork();
    void askToInterrupt();

    void showPrices();
    void showAllRecords();
    void showSymbolHistory(QListWidgetItem *item);
    void insertRows();
    void deleteRow();
    void clearGrid();
    void readFileCommand();
    // "Fra DDE-link": today's rate of each selected symbol from its security's link.
    void HentDDELink();

    // The edit box over the current cell.
    bool gridKey(QKeyEvent *event);
    void openCell(int keyCode);
    bool cellKey(QKeyEvent *event);
    void closeCell();
    void moveAfterCell(int step);

    void leaveDateBox(QLineEdit *box, bool keepEmpty);
    QString browse(const QString &current);

    frmMain &m_main;
    PriceSheetModel *m_sheet = nullptr;
    QTableView *m_grid = nullptr;
    QLineEdit *m_cell = nullptr;
    int m_cellRow = -1;
    int m_cellColumn = -1;
    QListWidget *m_symbolList = nullptr;
    QCheckBox *m_fromHoldings = nullptr;
    QLineEdit *m_symbol = nullptr;
    QLineEdit *m_dato = nullptr;
    QLineEdit *m_fromDate = nullptr;
    QLineEdit *m_toDate = nullptr;
    QRadioButton *m_allDates = nullptr;
    QRadioButton *m_firstOfWeek = nullptr;
    QRadioButton *m_firstInMonth = nullptr;
    QLineEdit *m_fileName = nullptr;
    QLineEdit *m_fyrvalFile = nullptr;
    QPushButton *m_save = nullptr;

    QStringList m_symbols;
    QVector<QDate> m_selectedDates;
    // A cell was edited through the edit box since the last save or save question.
    bool m_gridChanged = false;
    // The rows came from a file, another database or a view and are not saved.
    bool m_filledUnsaved = false;
    QElapsedTimer m_lastProgress;
};
