#pragma once

// Executing, changing and deleting sales: the sale window's and fyrval-cli's way to write
// sale rows. Each is one command that owns its transaction; what it asks is asked before the
// write lock is taken, and what it reports is shown by the caller after the lock is gone.
//
// What the sale window (frmSalg) calls for what:
//   the lot list Liste (VisKjøpsliste)      VisKjøpsliste(db, ticker, antall, the sale open for change,
//                                           the sale date)
//   "Endre" into mode 2 (EditRecord)        OpenSaleForChange(session, shown): nothing is written
//   "Lagre" (SaveRecord / LagreRecord)      LagreSalg(...)
//   finishing (AvsluttetRecord)             UtførSalg(...) of the typed totals, replacing the open sale
//   "Slette" (DeleteRecord)                 DeleteSale(session, number) or DeleteDividendRow

#include "lots/LotAllocation.h"
#include "lots/SalePlan.h"
#include "transactions/Sales.h"

class Session;

// VisKjøpsliste: the open lots of the symbol by ascending purchase date (table order among
// equal dates), with the first-in-first-out allocation of antall. With openSale, the lots are
// shown as they would stand with that sale undone (its rows' quantities back in their lots'
// Rest), without writing anything. With a sale date, the lots a corporate action made after it
// are left out (MadeByLaterAction).
LotList VisKjøpsliste(Database &db, const QString &ticker, double antall, const QString &openSale = {},
                      QDate saleDate = {});

// The answer UtførSalg records when the sale's fields are incomplete, for AvsluttetRecord.
enum class IncompleteAnswer { None, Edit, Exit };

struct SaleResult : TradeResult {
    int rows = 0;  // sale rows written
    IncompleteAnswer incomplete = IncompleteAnswer::None;
    // The list no longer matches the lots (or the user stopped at the date warning): the
    // window builds it again.
    bool rebuildList = false;
};

// Executes the sale over the list's allocation ("Solgt"); with `replacing` the number of a
// stored sale opened for change, that sale is undone in the same transaction, so the change
// is all there or not at all. A quantity above what the list holds stops it with
// kMaxAntallMessage. Under the write lock: a number that another sale's rows carry is refused
// with kTransnummerFinnesMessage; every lot drawn on is read again, and a lot deleted or
// renumbered, with another date, quantity, Rest, price or brokerage stops the sale (Stopped)
// with its message and nothing is written, as does a lot a corporate action made after the sale
// date (kLaterActionLotMessage); a lot bought after the sale date asks kLaterLotQuestion first,
// without the lock (No stops). Then one sale row per lot drawn on (with its share of the sale's
// brokerage and of the lot's), each lot's Rest lowered, and one cash entry with the sale's
// totals. A new sale reports GeneratedRowsMessage. Abort rolls everything back. A replaced sale
// that is a corporate action's closing row is refused (kActionSaleRowChangeMessage), and so is
// a change that takes another quantity from a lot an action has closed since
// (kClosedLotSaleChangeMessage).
SaleResult ExecuteSale(Session &session, const SaleOrder &order, const LotList &list, bool newSale,
                       const QString &replacing);

// A sale saved as the sale window saves it: CheckSaleOrder, then executed as a new sale, or
// as the replacement of the sale open for change (openSale, its number).
SaleResult SaveSale(Session &session, const SaleOrder &order, const LotList &list, const QString &openSale);

// UtførSalg: ExecuteSale of the window's fields. Incomplete fields show the failing check,
// ask kIncompleteSaleQuestion and record the answer instead.
SaleResult UtførSalg(Session &session, const SaleForm &form, const LotList &list, bool newSale,
                     const QString &replacing);

// LagreRecord of the sale window: OKSale's checks; a change asks kSaveSaleQuestion when
// askUser; a shown dividend row (rows positioned on it) is saved in place with its cash
// entry; otherwise SaveSale of the fields (openSale only for a change).
SaleResult LagreSalg(Session &session, const SaleForm &form, const LotList &list, ResultSet *rows, bool isNew,
                     const QString &openSale, bool askUser);

// Whether sale rows other than those of the sale open for change carry the number.
bool SaleNumberTaken(Database &db, const QString &number, const QString &openSale);

struct OpenedSale : TradeResult {
    // The sale's totals as a new, unexecuted sale: the shown number, symbol, price and date with
    // the quantity and brokerage its rows hold; the purchase labels and the type cleared.
    SaleForm form;
};

// "Endre" on a stored sale: its totals, read without writing; the window lists the lots with
// VisKjøpsliste(..., number, date) and executes with UtførSalg(..., number). Refused when no row
// carries the shown number any more, and for a corporate action's closing row
// (kActionSaleRowChangeMessage).
OpenedSale OpenSaleForChange(Session &session, const SaleForm &shown);

// Removes a stored sale: every row with the number gives its quantity back to its lot's Rest
// and is deleted, and the sale's cash entries are removed. One transaction; refused with
// kNoSaleToDeleteMessage when no row carries the number, for a corporate action's closing
// row (kActionSaleRowDeleteMessage), and for a sale drawn on a lot an action closed since
// (kClosedLotSaleDeleteMessage).
TradeResult DeleteSale(Session &session, const QString &number);

inline const QString kNoSaleToDeleteMessage = QStringLiteral("Det finnes ikke noe salg med dette transnummeret.");
// A corporate action closes each lot with a sale row of its type (Justering, Fusjon, Fisjon,
// Emisjon). Removed or executed again as a sale, it would give the old lot back its shares while
// the action's new lots keep them: only the action's undo takes it away. %1 is the type.
inline const QString kActionSaleRowDeleteMessage =
    QStringLiteral("Salgsposten er en del av en aksjehendelse (%1) og kan ikke slettes. "
                   "Angre hendelsen med «Angre Splitt / Fusjon».");
// A sale dated before a corporate action drew on a lot the action then closed, counting the
// sale's shares as sold: deleted, or changed to take less from that lot, the sale would give
// back shares that the action's new lots already hold. %1 is the lot, %2 the action's type.
inline const QString kClosedLotSaleDeleteMessage =
    QStringLiteral("Salget trekker på kjøpet %1, som en senere aksjehendelse (%2) har lukket, og kan ikke "
                   "slettes. Angre hendelsen med «Angre Splitt / Fusjon» først.");
inline const QString kClosedLotSaleChangeMessage =
    QStringLiteral("Salget må ta like mange aksjer som før fra kjøpet %1, som en senere aksjehendelse (%2) har "
                   "lukket. Angre hendelsen med «Angre Splitt / Fusjon» først for å endre det.");
inline const QString kActionSaleRowChangeMessage =
    QStringLiteral("Salgsposten er en del av en aksjehendelse (%1) og kan ikke endres. "
                   "Angre hendelsen med «Angre Splitt / Fusjon».");
