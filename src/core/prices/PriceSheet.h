#pragma once

// The price sheet: a scratch grid of rows (date, rate, symbol) that every fill of the price
// window writes (date rows, stored rates, views of the history, price files, another price
// database) and that one save writes to the price history and the register. The rows hold the
// texts of the grid's cells, so that a row typed by hand and a filled row are the same thing;
// the window's grid is a model over them, with its one empty row at the bottom its own.

#include "data/Notation.h"
#include "data/Prompter.h"
#include "prices/PriceFiles.h"
#include "prices/PriceTable.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

class Database;
class Session;

struct PriceSheetRow {
    QString date;   // the date as the grid shows it ("15.01.2003"), or whatever was typed
    QString rate;   // the rate in the system's notation ("123,5"), or empty
    QString symbol;

    bool operator==(const PriceSheetRow &) const = default;
};

// Long fills and the save report where they are: called with the status text (the symbol, or
// "symbol:date") every kProgressEvery rows or symbols. Returning false stops the work; what a
// stopped fill read so far is kept, a stopped save writes nothing. An empty function is never
// called.
using PriceProgress = std::function<bool(const QString &status)>;
inline constexpr int kProgressEvery = 10;

inline const QString kSaveChangesQuestion = QStringLiteral("Save changes?");
// Asked before a command replaces a sheet that holds unsaved rows.
inline const Question kSavePriceSheet{QStringLiteral("prices.save"), QuestionKind::Choice, kSaveChangesQuestion};
inline const QString kNoStartDateMessage = QStringLiteral("Please enter Starting Date to insert new rows.");
inline const QString kMissingPriceDatabaseMessage =
    QStringLiteral("Unable to open selected Fyrval database file. Please make sure the file exist on selected path.");

// ------------------------------------------------------------------ the symbol list

enum class SymbolSource {
    Holdings,  // symbols with an open lot ("Symbol fra beholdning", the default)
    Register,  // every symbol of the register
};

// The listed symbols, each once, in alphabetical order; empty symbols are left out.
QStringList SymbolList(Database &portfolio, SymbolSource source);

// The symbols a fill works on: the typed symbol alone, else the whole list in list order.
QStringList FindSelectedSymbols(const QString &typedSymbol, const QStringList &symbolList);

enum class DateStep { Day, Week, Month };

// The dates from start towards end by the step (a month keeps the day number, letting it roll
// over into the next month as calendar arithmetic does): every generated date before the first
// one that reaches the end, so the end itself is left out. Start equal to end gives the start
// alone. A start after the end gives `previous`, the set of the last insertion.
QVector<QDate> FindSelectedDates(QDate start, QDate end, DateStep step, const QVector<QDate> &previous = {});

// One row per symbol and date with an empty rate: symbol by symbol, dates in the set's order.
// Reports each symbol; a stop leaves out the symbols not yet reached.
QVector<PriceSheetRow> InsertDateRows(const QStringList &symbols, const QVector<QDate> &dates,
                                      const Notation &notation = Notation::norwegian(),
                                      const PriceProgress &progress = {});

// Fills the rate of every row that has a symbol and a valid date and whose (symbol, date) is
// stored; other rows keep their rate. A storage failure asks Abort, Retry or Ignore; Abort and a
// stop keep the rates filled so far.
void InsertRates(Session &session, QVector<PriceSheetRow> &rows, const PriceProgress &progress = {});

// ------------------------------------------------------------------ views of the history
// Each view shows only the symbols of the symbol list, grouped in list order; within a symbol
// the rows come in the view's order. "The last rate" of a symbol is the rate of its last
// stored row (the row added or moved there last), whatever its date.

// "Vis kurser": with neither date nor symbol, the last rate of every symbol; with a date only,
// the rate of each symbol on that date; with a symbol only, every rate of that symbol, newest
// first; with both, that symbol's rate on that date. A date text that is no date shows nothing.
QVector<PriceSheetRow> ShowPrices(Session &session, const QString &dateText, const QString &symbol,
                                  const QStringList &symbolList, const PriceProgress &progress = {});
// "Se alle poster": the last rate of every symbol among the rows without a module label.
QVector<PriceSheetRow> ShowAllRecords(Session &session, const QStringList &symbolList,
                                      const PriceProgress &progress = {});
// A double click on a listed symbol: every rate of that symbol, newest first.
QVector<PriceSheetRow> ShowSymbolHistory(Session &session, const QString &symbol, const QStringList &symbolList,
                                         const PriceProgress &progress = {});

// ------------------------------------------------------------------ saving

// The rows a save writes, in sheet order, each as it is saved (the symbol upper-cased, the date
// and rate read): rows whose rate reads as 0 (an empty or unreadable rate too) or whose date is
// no date are left out.
QVector<PriceToSave> PricesToSave(const QVector<PriceSheetRow> &rows, QDate today,
                                  const Notation &notation = Notation::norwegian());

// Whether the sheet holds a row that a save would write: what makes filled or typed rows
// unsaved work worth asking about before they are replaced or the window closes.
bool HoldsPricesToSave(const QVector<PriceSheetRow> &rows, QDate today,
                       const Notation &notation = Notation::norwegian());

enum class RegisterUpdate { WithRegister, HistoryOnly };

struct PriceSaveResult {
    enum class Outcome {
        Saved,    // the history holds every row; the register followed unless HistoryOnly
        Aborted,  // Abort on a failure, or a stop: the history and the register are unchanged
    };
    Outcome outcome = Outcome::Saved;
    int saved = 0;  // rows written to the history
    int registerUpdated = 0;  // securities whose price and price date were set
    // The failure of the register step, when the history was saved but the register could not
    // follow; saving the same sheet again brings it up to date.
    QString registerFailure;
};

// Writes the rows a save writes to the price history in one transaction: a stored (symbol,
// date) gets the new rate, others are added. A storage failure asks Abort, Retry or Ignore:
// Retry writes the row again, Ignore leaves it out, Abort rolls the whole save back. Then,
// WithRegister, each saved symbol's security takes the rate and date of the symbol's last row in
// sheet order, in a second transaction on the portfolio (setting the same values again changes
// nothing, so a save repeated after a failure there is safe).
PriceSaveResult SaveRecords(Session &session, const QVector<PriceSheetRow> &rows, RegisterUpdate update,
                            const PriceProgress &progress = {});

// Deletes the stored rate of the row's symbol and date at once; false when none was stored or
// the row has no valid date.
bool DeleteStoredRate(Session &session, const PriceSheetRow &row);

// ------------------------------------------------------------------ filling from files

// Rows of a price file as the sheet holds them: the date text, the rate in the system's
// notation (empty when the file gave none), the symbol.
QVector<PriceSheetRow> SheetRowsFromPriceFile(const QVector<PriceFileRow> &fileRows,
                                              const Notation &notation = Notation::norwegian());

struct PriceDatabaseImport {
    enum class Problem {
        None,
        NotFound,       // no such file (kMissingPriceDatabaseMessage)
        OldAccessFile,  // an Access file of an older version, read by the migration instead
        ReadFailed,     // the file is no price database of ours, or reading it failed
    };
    QVector<PriceSheetRow> rows;
    // The symbol the last row read carried (the window's symbol box shows it afterwards).
    QString lastSymbol;
    // Why nothing or not everything was read; empty when every row was.
    QString message;
    Problem problem = Problem::None;
    bool stopped = false;
};

// Reads every row of the History table of another price database of this program, opened
// read-only and never changed, ordered by its stored symbols. Each stored symbol loses its
// blanks around it and its first three characters (a prefix such as "OS."); a row without a
// symbol repeats the one before (at first `symbolBefore`). A row without a date or with one that
// is no date gets an empty date, a row without a rate an empty rate. An old Access file, a
// missing file or a file that cannot be read gives a message and no rows (rows read before a
// failure stay).
PriceDatabaseImport ImportPriceDatabase(const QString &path, const QString &symbolBefore, QDate today,
                                        const Notation &notation = Notation::norwegian(),
                                        const PriceProgress &progress = {});
