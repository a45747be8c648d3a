#pragma once

// Relinking all sales (KnyttAlleSalg): every ordinary sale is taken off its lots, the lots' Rest
// are recomputed from the rows that stay linked, and every sale takes its shares again from the
// oldest lots first. The work is planned in memory from one read of the lots and one of the
// sale rows; the plan holds only what differs from the stored rows, and is written in one
// transaction.
//
// What the corporate-actions window (frmSplitt) calls for "Link Salg mot Kjøp":
//   KnyttAlleSalg(session, true, &ctrlHeld), then prints result.status when result.print.
// The transaction import calls KnyttAlleSalg(session, false).

#include "data/Notation.h"
#include "data/Prompter.h"
#include "lots/SalePlan.h"
#include "transactions/TradeRecords.h"
#include "transactions/TradeTables.h"

#include <QDate>
#include <QString>
#include <functional>
#include <vector>

class Session;

// Sale rows of these types are ordinary sales, the ones relinking matches again ("" stands for
// an empty type). Rows of other types (dividends, corporate actions) keep their links.
inline const QStringList kOrdinarySaleTypes{QStringLiteral(""), kTypeSalg};

inline const QString kAllSalesLinkedLine = QStringLiteral("Alle salg er knyttet mot kjøp!");
inline const QString kCorrectedRestsPrefix = QStringLiteral("Antall korrigerete rest felter på kjøp: ");
inline const QString kShortageHeading = QStringLiteral("Salgene under har for få aksjer å selge:");
// What the status message shows when the status text is empty.
inline const QString kRelinkFinishedMessage = QStringLiteral("Operation finish!");
inline const QString kUnlinkingStatus = QStringLiteral("Opphever salg...(");
inline const QString kUpdatingRestStatus = QStringLiteral("Oppdaterer Rest...(");
inline const QString kMatchingStatus = QStringLiteral("Selger poster...(");

inline const Question kRelinkInterrupt{.id = "relink.interrupt",
                                       .kind = QuestionKind::Choice,
                                       .text = QStringLiteral("Vil du avbryte prosessen?"),
                                       .defaultAnswer = Answer::No};
inline const Question kPrintRelinkStatus{.id = "relink.print",
                                         .kind = QuestionKind::Choice,
                                         .text = QStringLiteral("Utskrift av status til skriver?"),
                                         .title = QStringLiteral("Utskrift av liste"),
                                         .defaultAnswer = Answer::No};

// A sale that its symbol's lots cannot cover: it stays one unmatched row.
struct RelinkShortage {
    QString ticker;
    QDate dato;
    double available = 0;  // what the lots it may draw on hold
    double antall = 0;     // what the sale sells
};

// The changes of one symbol: its lots' new Rest and its sale rows rewritten, removed and added.
// A symbol is written as one step, so that its lots and its rows always agree.
struct SymbolRelink {
    QString ticker;
    std::vector<RestChange> rests;
    std::vector<SaleRow> rewritten;  // written in place (by rowid), keeping number, symbol and date
    std::vector<qint64> removed;
    std::vector<SaleRow> added;
};

struct RelinkPlan {
    bool interrupted = false;  // the user stopped the planning; nothing is to be written
    int correctedRests = 0;    // lots whose Rest disagreed with their rows before the relink
    std::vector<RelinkShortage> shortages;
    std::vector<SymbolRelink> symbols;  // only symbols with changes, by symbol
};

// The stages the planner reports, each with its count done and its total.
enum class RelinkStage {
    Unlinking,     // linked sale rows taken off their lots
    UpdatingRest,  // lots whose Rest is recomputed
    TakingUpSale,  // a sale taken up for matching
    Allocating,    // that sale's allocation begins
};
// Told as the planning goes on; false stops it.
using RelinkProgress = std::function<bool(RelinkStage stage, qint64 done, qint64 total)>;

// The relink of the lots (LotTable::withSold(kOrdinarySaleTypes): what rows of other types took
// from each) and the ordinary sale rows (SaleRowTable::ofTypesBySymbol): pure, so
// that tables of cases test it without a database.
//
// A linked sale (a run of its rows in that order) becomes one unmatched sale of their summed
// Antall, Kurtasje and Beløp; the lots' Rest become Antall less what rows of other types took.
// The sales are then matched by Ticker, Dato, Transnummer and table order: a sale of A shares
// draws on its symbol's lots with Rest of A's sign, by Dato and table order as the sale window
// lists them, lots bought after the sale date too, but never a lot a corporate action made
// after the sale date. When those lots hold less than A the sale stays one unmatched
// row and is listed as a shortage. Otherwise it takes each lot's Rest in turn until A is
// reached, over as many lots as it needs, one row per lot with its share of the sale's brokerage
// and of the lot's.
RelinkPlan PlanRelink(const std::vector<LotWithSold> &lots, const std::vector<SaleRow> &saleRows,
                      const RelinkProgress &progress = {});

// The line of a shortage: the symbol at position 16, the sale date at 32, what is available
// at 45 and the sale's quantity at 60 ("0.0000"), inserted into 60 blanks; no trailing blanks.
QString ShortageLine(const RelinkShortage &shortage, const Notation &notation);
// The status text: the corrected lots when any, then kAllSalesLinkedLine or the shortage block;
// each line ends with a line break.
QString RelinkStatusText(const RelinkPlan &plan, const Notation &notation);

enum class RelinkOutcome {
    Done,         // committed
    Interrupted,  // the user stopped it; nothing written
    Aborted,      // a storage failure answered Abort; nothing written
};

struct RelinkResult {
    RelinkOutcome outcome = RelinkOutcome::Done;
    QString status;      // the status text (Done only)
    bool print = false;  // the user asked for the status text to be printed
    int correctedRests = 0;
    std::vector<RelinkShortage> shortages;
};

// KnyttAlleSalg: plans the relink under the write lock and writes it, one transaction that any
// failure or interruption rolls back whole. A failed symbol's write asks Abort, Retry or Ignore
// (Ignore leaves that symbol as it was). Progress goes to Prompter::status and progress; every
// twenty steps of the matching, interface events run: a break request then stops it, and while
// *ctrlHeld (Ctrl held in the report window) kRelinkInterrupt asks whether to stop. With
// showStatus, the status text (kRelinkFinishedMessage when empty) is shown once committed and
// kPrintRelinkStatus is asked; printing is the caller's. Throws DbError when another command
// holds the database or a read fails.
RelinkResult KnyttAlleSalg(Session &session, bool showStatus, bool *ctrlHeld = nullptr);

// Writes a relink plan inside the caller's transaction: what an import runs after its rows,
// in its own transaction, instead of KnyttAlleSalg.
void WriteRelinkPlan(Database &db, const RelinkPlan &plan);
