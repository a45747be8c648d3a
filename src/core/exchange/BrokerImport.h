#pragma once

// The import of broker transaction files into securities, lots, sales and their cash entries,
// and its removal by import code.
//
// An import runs in two passes. The first reads the file and the register without the write
// lock and gathers the questions the file raises: a divide for each foreign currency and a name
// for each security the register lacks (CollectImportQuestions, then AskImportQuestions). The
// second (ImportBrokerFile) is one transaction: it plans every row from the file, the answers
// and the rows it reads under the lock, writes the plan, and brings the lots' Rest in line with
// the sale rows (the relink when AutoLinkOnImport is on and the file holds no short positions,
// else the remainder correction). Abort on a failed write, or an interruption, rolls back all
// of it. Every row carries the broker's reference and the import code, so that the same file
// imported again with the same code replaces its rows instead of adding them twice.
//
// What the import window (frmImportFile) calls:
// - "Se på fil": ViewBrokerFile; "Se på loggfil": ImportLogPath.
// - "Link  Kode" list: ImportCodes.
// - "Generer Poster": ReadBrokerFile, CollectImportQuestions, AskImportQuestions with the
//   window's CurrencyDivides, ImportBrokerFile; then ImportFailuresText when there are failures.
// - Esc while importing: kImportBreak; Yes sets Session::BreakRequested.
// - "Slett Tidligere Import": DeleteImportQuestion, then DeleteTrans.

#include "data/Prompter.h"
#include "exchange/BrokerFile.h"
#include "register/RegisterTable.h"
#include "transactions/TradeRecords.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <map>
#include <optional>
#include <vector>

class Database;
struct Notation;
class Session;

inline const QString kDivideTitle = QStringLiteral("Valuta Divide");
inline const QString kNewTickerTitle = QStringLiteral("Ticker finnes ikke i register.");
inline const Question kImportBreak{.id = "import.break",
                                   .kind = QuestionKind::Choice,
                                   .text = QStringLiteral("Do you want to interupt the prosess ?"),
                                   .title = QStringLiteral("Break in Prosess"),
                                   .defaultAnswer = Answer::No};
inline const QString kImportDeletedMessage = QStringLiteral("Transaksjonene er fjernet!");
inline const QString kCantFindFileMessage = QStringLiteral("Can't find file!");
inline const QString kImportCodeMessage = QStringLiteral("Link Kode må fylles ut, med høyst 20 tegn.");
inline const QString kImportAbortedMessage =
    QStringLiteral("Importen er avbrutt. Ingenting fra filen er lagret.");
// What a failed write of a trade shows before the lookup of the trade and the error.
inline const QString kGenerateFailedPrefix = QStringLiteral("Klarer ikke å generere post i Fyrval Hushol(");
inline const QString kImportLogName = QStringLiteral("IMPORT.LOG");

// The longest transaction number a sale row can point at (Transnummer_Kjøp), and so the
// longest an imported trade may get.
constexpr int kImportedNumberWidth = 20;
// The longest import code (the ImportKode field).
constexpr int kImportCodeWidth = 20;

// "Det finnes en transaksjon i SEK. Kursen er 85.\r\nOppgi divide:", default "1".
Question DivideQuestion(const QString &currency, double rate, const Notation &notation);
// The name of a security the register lacks, default the code.
Question NewTickerQuestion(const QString &code);
// "Vil du virkelig slette tidligere import fra XXX?", No by default.
Question DeleteImportQuestion(const QString &code);

// What the user answered: a whole-number divide per currency (the window keeps them as long as
// it is open) and a name per new security code.
struct ImportAnswers {
    std::map<QString, int> divides;
    std::map<QString, QString> names;
};

struct ImportQuestions {
    struct Divide {
        QString currency;
        double rate = 0;  // the first rate the file gives for it
    };
    struct Name {
        QString code;
    };
    std::vector<Divide> divides;  // each currency once, in file order
    std::vector<Name> names;      // each code once, in file order
    bool empty() const { return divides.empty() && names.empty(); }
};

// A trade that was not imported, with what the failure list shows of it.
struct ImportFailure {
    int line = 0;
    QString reference;
    QString ticker;
    QString side;
    QString quantity;
    QString date;
    QString error;
};

struct ImportCounts {
    int securities = 0;
    int purchases = 0;
    int sales = 0;
    int cancellations = 0;
};

// What the plan reads from the portfolio.
struct ImportState {
    QVector<Security> securities;  // the register
    std::vector<Lot> lots;         // the lots of this import code, in table order
    std::vector<SaleRow> saleRows; // the sale rows of this import code, in table order
    QSet<QString> foreignNumbers;  // numbers the file gives that rows of other imports (or none) use
};

// A lot to write: a new one (rowid 0) or one of this import changed.
struct LotWrite {
    Lot lot;
    QString storedNumber;  // the number the stored lot had; empty for a new lot
    int line = 0;
};

struct SaleWrite {
    SaleRow row;
    int line = 0;
};

struct ImportPlan {
    std::vector<Security> securitiesToAdd;
    std::vector<Security> securitiesGivenIsin;  // register rows that get the file's ISIN
    std::vector<LotWrite> lotWrites;
    std::vector<Lot> lotsRemoved;
    std::vector<SaleRow> saleRowsRemoved;
    std::vector<SaleWrite> salesAdded;
    std::vector<ImportFailure> failures;
    ImportCounts counts;
    ImportQuestions unanswered;  // questions the answers did not cover
};

// The plan of an import from the file, the answers and the rows of the portfolio: pure.
// Records are taken in file order; a Sec record adds a security the register lacks (by ticker
// or ISIN) or gives a registered one its missing ISIN. A trade's code names a ticker, an ISIN
// known in the register, or a new security. A buy updates the lot of this import with its
// reference or adds one; a sell replaces the sale rows of this import with its reference; "D"
// removes them. A number used by a row of another import, or longer than kImportedNumberWidth,
// and any malformed line, is a failure.
ImportPlan PlanBrokerImport(const BrokerFile &file, const ImportState &state, const ImportAnswers &answers,
                            const QString &code);

// The questions the file raises against the register as it is now.
ImportQuestions CollectImportQuestions(Database &db, const BrokerFile &file);
// Asks what `answers` does not cover yet and adds the answers: the divide of each currency
// (asked again until it is a whole number above 0) and the name of each new security. False
// when the user cancels one; nothing is then to be imported.
bool AskImportQuestions(Prompter &prompter, const ImportQuestions &questions, const Notation &notation,
                        ImportAnswers &answers);

enum class ImportOutcome {
    Done,         // committed
    Refused,      // the import code is not usable; nothing written
    Interrupted,  // the user stopped it; nothing written
    Aborted,      // a failed write answered Abort; nothing written
};

struct ImportResult {
    ImportOutcome outcome = ImportOutcome::Done;
    QString message;  // Refused, Interrupted, Aborted: what to show
    ImportCounts counts;
    std::vector<ImportFailure> failures;
    bool relinked = false;
    int correctedRests = 0;  // lots whose Rest the remainder correction set (no relink)
};

// ImportBrokerFile: the second pass, one transaction. Writes a block to IMPORT.LOG in the
// portfolio folder however it ends. Throws DbError when another command holds the database.
ImportResult ImportBrokerFile(Session &session, const BrokerFile &file, const ImportAnswers &answers,
                              const QString &code, bool containsShort);

struct DeleteImportResult {
    int lots = 0;
    int saleRows = 0;
    int cashEntries = 0;
};

// DeleteTrans: removes the lots and sale rows of the import code with their cash entries and
// brings the lots' Rest in line with the sale rows that remain, in one transaction. An empty
// code removes nothing.
DeleteImportResult DeleteTrans(Session &session, const QString &code);

// The import codes of the lots and sale rows, trimmed, each once, sorted; empty ones left out.
QStringList ImportCodes(Database &db);

// The failure list as it is printed: per failure a line with reference, ticker, date and
// quantity separated by tabs, and a line with the line number and the error text.
QString ImportFailuresText(const std::vector<ImportFailure> &failures);

// What an import did: the counts of new securities, purchases, sales, cancellations and
// failures, one a line, then the failure list.
QString ImportSummaryText(const ImportResult &result);

QString ImportLogPath(const Session &session);
// The log block of one import: date and time, file, code, counts or what stopped it, and the
// failures with their lines.
QString ImportLogBlock(const QDateTime &when, const QString &path, const QString &code, const ImportResult &result);

// "Se på fil": the file's lines, each trimmed and led by a line break, and the count read.
struct FileView {
    QString text;
    int lines = 0;
    QString message;  // "Read N lines from file." or kCantFindFileMessage
};
FileView ViewBrokerFile(const QString &path);
