#pragma once

// The securities register: every read and write the register window frmVerdipapir and
// fyrval-cli need, so that neither holds SQL or a rule of its own.
//
// What the window calls for what:
//   opening, "Se poster", "Sorter Alfabetisk"  LoadRegister(db, alphabetic)
//   showing a record (UpdateCurrentRecord)     ReadRegisterRecord(records, session)
//   "Ny post" (NewRecord)                      NewRegisterRecord()
//   drop-down of Ticker                        TickerList(db)
//   choosing from Ticker, jump by symbol       FindSecurity(db, symbol)
//   leaving Ticker                             CheckTickerField(text), SymbolFromField(text), then in edit mode
//                                              RenameSecurity(session, old, new, true)
//   leaving Kurs                               KursLeaveSetsKursDato(...)
//   choosing a share type                      ShareTypes(), TaxCodeOf(type)
//   "65%", "100%"                              TaxValueFromYearPrice(Årskurs, share, session)
//   "Lagre" (SaveRecord / LagreRecord)         SaveSecurity(session, form, records, askUser)
//   "Slette" (DeleteRecord)                    DeleteSecurity(session, records, true)
//   "Søk post" (SeekRecord)                    kSeekPrompt, then SeekRegister(db, answer)
//   RecordChanged                              RegisterRecordChanged(form, records, session)
//   TickerFinnes                               TickerFinnes(db, symbol)
// The RISK list and its buttons: RiskHistory.h. The link list and "&Legg til alle poster":
// Links.h. Other subsystems ask SecurityExists and SecurityName. Every read and write of the
// table Verdipapir2 goes through RegisterTable (RegisterTable.h).

#include "data/Database.h"
#include "data/Prompter.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

class Session;

// The register window's fields as texts, as they stand on screen.
struct RegisterRecord {
    QString Ticker;
    QString Beskrivelse;
    QString Foretagsnummer;
    QString ISIN;  // txtISIN
    QString Aksjetype;
    QString SkattKode;  // txtSkattKode
    QString Kurs;
    QString KursDato;
    QString Årskurs;
    QString Fjor;
    QString Omregnet;
    QString Pålydende;
    QString Riskbeløp;
    QString Riskdato;
    QString RiskHistorie;  // the hidden history label
    QString LinkString;
    QString LinkType;
};

// Messages of the register.
inline const QString kMaxTickerMessage = QStringLiteral("Max 15 tegn i Ticker kode.");
inline const QString kTickerExistsMessage =
    QStringLiteral("Verdipapiret finnes. Du kan ikke endre Ticker til en kode som finnes.");
inline const QString kEmptyRenameMessage = QStringLiteral("Du kan ikke endre Ticker til en tom kode.");
inline const QString kEmptyTickerMessage = QStringLiteral("Du må legge inn verdi i feltet Symbol før du lagrer.");
inline const QString kDuplicateTickerMessage =
    QStringLiteral("Den valgte ticker eksisterer allerede. Velg en ny ticker før du lagrer posten.");
inline const QString kCannotSaveMessage = QStringLiteral("Kan ikke lagre posten.");
inline const QString kSymbolMissingMessage = QStringLiteral("Symbol doesn't exist.");
inline const QString kSeekPrompt =
    QStringLiteral("Velg enten Ticker eller deler av Navn eller Foretagsnummer å søke etter: ");
inline const Question kRegisterSeek{.id = "register.seek", .kind = QuestionKind::Input, .text = kSeekPrompt};
inline const QString kDefaultShareType = QStringLiteral("Annen virksomhet - Norske aksjer/grunnfondsbevis registrert i VPS");

// The longest symbol the register keeps.
constexpr int kMaxTickerLength = 15;

struct ShareType {
    QString text;
    QString taxCode;
};
// The nineteen share types of the list Aksjetype with their tax codes, in list order.
const QVector<ShareType> &ShareTypes();
// The tax code of a share type in the list; nullopt for a typed text that is not in it
// (the tax code then stays as it was).
std::optional<QString> TaxCodeOf(const QString &shareType);

// An empty form for a new security: every field empty, the default share type.
RegisterRecord NewRegisterRecord();

// The sets below are the register as the windows browse it: one row per security (rowid and
// the fields of RegisterTable::columns()), read-only; saving and deleting write through
// RegisterTable and show the result in the set.

// The whole register for browsing: sorted by symbol when alphabetic, else in table order.
ResultSet LoadRegister(Database &db, bool alphabetic);
// The rows with this symbol, as a jump by symbol or a choice from the symbol list opens them.
ResultSet FindSecurity(Database &db, const QString &symbol);
// All non-empty symbols, sorted: the drop-down list of Ticker.
QStringList TickerList(Database &db);
bool SecurityExists(Database &db, const QString &symbol);
// The name of the security, "" when it has none or is not registered.
QString SecurityName(Database &db, const QString &symbol);
// True when the symbol is not empty and at least one lot carries it.
bool TickerFinnes(Database &db, const QString &symbol);

// The form of the current row of the set (UpdateCurrentRecord): null columns give empty
// fields, dates their display text.
RegisterRecord ReadRegisterRecord(const ResultSet &records, const Session &session);

// Whether the form differs from the current row of the set, or, without a set, whether
// anything was typed.
bool RegisterRecordChanged(const RegisterRecord &form, const ResultSet *records, const Session &session);

// The symbol a text typed in Ticker names: without the blanks around it, in upper case, so
// that " abc" and "ABC" are one security.
QString SymbolFromField(const QString &text);

// The message when the user leaves Ticker with this text, "" when it is acceptable.
QString CheckTickerField(const QString &text);

// "65%" sets the tax value to this share of the year-end price, "100%" to all of it.
inline constexpr double kReducedTaxValueShare = 0.65;
// The tax value (Ligningsverdi) as the share of the typed year-end price, as the field shows it.
QString TaxValueFromYearPrice(const QString &årskurs, double share, const Session &session);

// Whether leaving Kurs sets KursDato to today: the price was changed, or KursDato is empty.
bool KursLeaveSetsKursDato(const QString &kurs, const QString &kursOnEntry, const QString &kursDato,
                           const Session &session);

// ------------------------------------------------------------------ saving

enum class SaveStep {
    Saved,         // written
    EmptySymbol,   // nothing written: the form has no symbol
    NotANumber,    // nothing written: a number field holds a text that is no number
    Duplicate,     // nothing written: a new record with a symbol that exists
    Declined,      // nothing written: the user answered No to changing the record
    SymbolLocked,  // nothing written: the stored symbol has purchases; the field gets it back
    Failed,        // nothing written: a storage failure; the window releases its set
};

struct SaveResult {
    SaveStep step = SaveStep::Saved;
    QString message;          // "" when saved, otherwise the text to show
    QString storedTicker;     // the stored symbol the field is set back to, when the form had another
    qint64 rowid = 0;         // Saved: the row written
    DbErrorKind failure = DbErrorKind::Other;  // Failed: what went wrong
    // Unless the window is in edit mode, the form is emptied for the next security.
    bool emptiesForm() const
    {
        return step == SaveStep::Saved || step == SaveStep::Duplicate || step == SaveStep::Declined;
    }
};

// Saves the form: a new security when records is null or has no current row, else the current
// row of records (the set then shows what was saved). With askUser a stored record is changed
// only after "Vil du endre denne posten?" is answered Yes. One transaction.
// A save never gives a stored security another symbol: only RenameSecurity does, as it carries
// the symbol into the lots, sales, cash entries and prices. A form with another symbol is
// refused (SymbolLocked) while purchases carry the stored one; otherwise the other fields are
// saved under the stored symbol, which storedTicker gives back to the field.
SaveResult SaveSecurity(Session &session, const RegisterRecord &form, ResultSet *records, bool askUser);

// ------------------------------------------------------------------ rename

enum class RenameStep {
    Renamed,        // the register, its lots, sale rows, cash entries, journal and prices carry the new symbol
    HistoryFailed,  // renamed in the portfolio file; the price history kept the old symbol (message)
    Unchanged,      // nothing to do: no new symbol, or the same one
    Refused,        // nothing renamed: the message says why
    Declined,       // nothing renamed: the user answered No; the new text stays in the field
    Failed,         // nothing renamed: a storage failure (message)
};

struct RenameResult {
    RenameStep step = RenameStep::Unchanged;
    QString message;
    // After a rename: the whole register in table order, positioned on the renamed row.
    std::optional<ResultSet> records;
    // After a rename: the link text composed for the new symbol, when the rename composed one.
    std::optional<QString> linkString;
    bool renamed() const { return step == RenameStep::Renamed || step == RenameStep::HistoryFailed; }
};

// Renames a stored security with its lots, sale rows, cash entries, action journal
// (RenameJournal.h) and price history; the new symbol is SymbolFromField of newTicker. A new
// symbol that exists or is empty is refused; with askUser the user confirms first. A link text
// of a type the link composer knows is composed anew for the new symbol (Links.h). The portfolio
// file changes in one transaction; the price history follows in its own, and its failure is
// reported in the message while the portfolio stays renamed.
RenameResult RenameSecurity(Session &session, const QString &oldTicker, const QString &newTicker, bool askUser);

// ------------------------------------------------------------------ delete

struct DeleteResult {
    bool deleted = false;
    QString message;  // the refusal, or "" (deleted, or the user answered No)
};

// Deletes the current row of records (removed from the set too; its position then names the
// row that followed). Refused while purchases carry its symbol. With askUser the user confirms.
DeleteResult DeleteSecurity(Session &session, ResultSet &records, bool askUser);

// ------------------------------------------------------------------ seek

enum class SeekMatch { None, Symbol, Name, CompanyNumber };

struct SeekResult {
    SeekMatch match = SeekMatch::None;
    QString message;     // for the message panel; kSymbolMissingMessage when nothing matched
    ResultSet records;   // the matches sorted by symbol, positioned on the first
};

// Seeks the text (upper-cased) as a symbol, else in the names, else in the company numbers,
// ignoring case (æ, ø and å too). "*" and "?" in the text are wildcards.
SeekResult SeekRegister(Database &db, const QString &text);
