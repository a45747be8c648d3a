#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// Every table and field name of the database files, in its one canonical spelling.
// Names are compared without regard to case, so other spellings need no constants.
namespace db {

inline const QString AksjeFil = QStringLiteral("AKSJE.MDB");
inline const QString HistoryFil = QStringLiteral("HISTORY.MDB");
inline const QString SymbolFil = QStringLiteral("SYMBOL.MDB");

namespace Verdipapir2 {
inline const QString table = QStringLiteral("Verdipapir2");
inline const QString TICKER = QStringLiteral("TICKER");
inline const QString BESKRIVELSE = QStringLiteral("BESKRIVELSE");
inline const QString KURS = QStringLiteral("KURS");
inline const QString ÅRSKURS = QStringLiteral("ÅRSKURS");
inline const QString FJOR = QStringLiteral("FJOR");
inline const QString OMREGNET = QStringLiteral("OMREGNET");
inline const QString PÅLYDENDE = QStringLiteral("PÅLYDENDE");
inline const QString FORETAGSNUMMER = QStringLiteral("FORETAGSNUMMER");
inline const QString AKSJETYPE = QStringLiteral("AKSJETYPE");
inline const QString RISKBELØP = QStringLiteral("RISKBELØP");
inline const QString RISKDATO = QStringLiteral("RISKDATO");
inline const QString RiskHistorie = QStringLiteral("RiskHistorie");
inline const QString KURSDATO = QStringLiteral("KURSDATO");
inline const QString LinkString = QStringLiteral("LinkString");
inline const QString LinkType = QStringLiteral("LinkType");
inline const QString SkattKode = QStringLiteral("SkattKode");
inline const QString ISIN = QStringLiteral("ISIN");
} // namespace Verdipapir2

namespace AksjeTyper {
inline const QString table = QStringLiteral("AksjeTyper");
inline const QString Kode = QStringLiteral("Kode");
inline const QString Beskrivelse = QStringLiteral("Beskrivelse");
inline const QString FormuePost = QStringLiteral("FormuePost");
inline const QString UtbyttePost = QStringLiteral("UtbyttePost");
inline const QString Skjema = QStringLiteral("Skjema");
inline const QString Del = QStringLiteral("Del");
} // namespace AksjeTyper

// Fields shared by the lot table and the sale table.
namespace Handel {
inline const QString Transnummer = QStringLiteral("Transnummer");
inline const QString Ticker = QStringLiteral("Ticker");
inline const QString Antall = QStringLiteral("Antall");
inline const QString Kurs = QStringLiteral("Kurs");
inline const QString Kurtasje = QStringLiteral("Kurtasje");
inline const QString Beløp = QStringLiteral("Beløp");
inline const QString Dato = QStringLiteral("Dato");
inline const QString Type = QStringLiteral("Type");
inline const QString OriginalKjøpskurs = QStringLiteral("OriginalKjøpskurs");
inline const QString OriginalKjøpsdato = QStringLiteral("OriginalKjøpsdato");
inline const QString OriginalKurtasje = QStringLiteral("OriginalKurtasje");
inline const QString Referanse = QStringLiteral("Referanse");
inline const QString ImportKode = QStringLiteral("ImportKode");
} // namespace Handel

namespace Aksjekjøp {
using namespace Handel;
inline const QString table = QStringLiteral("Aksjekjøp");
inline const QString Rest = QStringLiteral("Rest");
} // namespace Aksjekjøp

namespace Aksjesalg {
using namespace Handel;
inline const QString table = QStringLiteral("Aksjesalg");
inline const QString Transnummer_Kjøp = QStringLiteral("Transnummer_Kjøp");
inline const QString Kjøpskurs = QStringLiteral("Kjøpskurs");
inline const QString Kurtasje_Kjøp = QStringLiteral("Kurtasje_Kjøp");
inline const QString Dato_Kjøp = QStringLiteral("Dato_Kjøp");
} // namespace Aksjesalg

namespace FasteData {
inline const QString table = QStringLiteral("FasteData");
inline const QString Firmanavn = QStringLiteral("Firmanavn");
inline const QString Firmalogo = QStringLiteral("Firmalogo");
inline const QString Min_Kurtasje = QStringLiteral("Min_Kurtasje");
inline const QString VPS_Gebyr = QStringLiteral("VPS_Gebyr");
inline const QString Kurtasje_Prosent = QStringLiteral("Kurtasje_Prosent");
inline const QString Dato_Start = QStringLiteral("Dato_Start");
inline const QString Dato_Slutt = QStringLiteral("Dato_Slutt");
inline const QString InntektProsent = QStringLiteral("InntektProsent");
inline const QString FormueProsent = QStringLiteral("FormueProsent");
inline const QString AkeliusKode = QStringLiteral("AkeliusKode");
inline const QString KursPresisjon = QStringLiteral("KursPresisjon");
inline const QString BeløpPresisjon = QStringLiteral("BeløpPresisjon");
inline const QString DelOrd = QStringLiteral("DelOrd");
inline const QString AutomatiskSalg = QStringLiteral("AutomatiskSalg");
inline const QString UtskriftFont = QStringLiteral("UtskriftFont");
inline const QString UtskriftPrSide = QStringLiteral("UtskriftPrSide");
} // namespace FasteData

namespace Transaksjon {
inline const QString table = QStringLiteral("Transaksjon");
inline const QString Transnummer = QStringLiteral("Transnummer");
inline const QString Ticker = QStringLiteral("Ticker");
inline const QString Dato = QStringLiteral("Dato");
inline const QString Beløp = QStringLiteral("Beløp");
inline const QString TransType = QStringLiteral("TransType");
} // namespace Transaksjon

namespace FileFormat {
inline const QString table = QStringLiteral("FileFormat");
inline const QString SpaceSeparated = QStringLiteral("SpaceSeparated");
inline const QString CommaSeparated = QStringLiteral("CommaSeparated");
inline const QString TABSeparated = QStringLiteral("TABSeparated");
inline const QString DDELink = QStringLiteral("DDELink");
inline const QString RateInBase = QStringLiteral("RateInBase");
inline const QString RateInUSD = QStringLiteral("RateInUSD");
inline const QString Space0 = QStringLiteral("Space0");
inline const QString Space1 = QStringLiteral("Space1");
inline const QString Space2 = QStringLiteral("Space2");
inline const QString Space3 = QStringLiteral("Space3");
inline const QString Comma0 = QStringLiteral("Comma0");
inline const QString Comma1 = QStringLiteral("Comma1");
inline const QString Comma2 = QStringLiteral("Comma2");
inline const QString TAB0 = QStringLiteral("TAB0");
inline const QString TAB1 = QStringLiteral("TAB1");
inline const QString TAB2 = QStringLiteral("TAB2");
inline const QString TAB3 = QStringLiteral("TAB3");
inline const QString Ratefile = QStringLiteral("Ratefile");
inline const QString CommaSeparator = QStringLiteral("CommaSeparator");
inline const QString FullStopSeparator = QStringLiteral("FullStopSeparator");
inline const QString Topic = QStringLiteral("Topic");
inline const QString Item = QStringLiteral("Item");
inline const QString LinkTimeout = QStringLiteral("LinkTimeout");
inline const QString WebAddress = QStringLiteral("WebAddress");
inline const QString WebServer = QStringLiteral("WebServer");
inline const QString RatesFromVikingen = QStringLiteral("RatesFromVikingen");
// Read when the record has them (files carried over from older installations); never created.
inline const QString LinkString = QStringLiteral("LinkString");
inline const QString FyrvalFile = QStringLiteral("FyrvalFile");
} // namespace FileFormat

namespace History {
inline const QString table = QStringLiteral("History");
inline const QString Symbol = QStringLiteral("Symbol");
inline const QString RateDate = QStringLiteral("RateDate");
inline const QString Rate = QStringLiteral("Rate");
inline const QString Module = QStringLiteral("Module");
inline const QString Volume = QStringLiteral("Volume");
inline const QString PrimaryKey = QStringLiteral("PrimaryKey");
} // namespace History

// Internal tables of the program: not part of the user's books, so the criteria window does
// not list them and the text export does not write them.
namespace VentendeKursflytting {
// A rename's move of the price history, recorded in the rename's own transaction on the
// portfolio file and removed once HISTORY.MDB has followed.
inline const QString table = QStringLiteral("VentendeKursflytting");
inline const QString Fra = QStringLiteral("Fra");
inline const QString Til = QStringLiteral("Til");
} // namespace VentendeKursflytting

namespace HendelsesJournal {
// What each corporate action changed, written in the action's own transaction, so that its undo
// restores the books exactly: one row per row the action inserted ("Ny") or changed ("Endret"),
// with the row's image before (changed rows) and after. Every row of one action carries its
// number (Hendelse) and the event's symbol, date and type.
inline const QString table = QStringLiteral("HendelsesJournal");
inline const QString Hendelse = QStringLiteral("Hendelse");
inline const QString Ticker = QStringLiteral("Ticker");
inline const QString Dato = QStringLiteral("Dato");
inline const QString Type = QStringLiteral("Type");
inline const QString Tabell = QStringLiteral("Tabell");
inline const QString Rad = QStringLiteral("Rad");
inline const QString Endring = QStringLiteral("Endring");
inline const QString Transnummer = QStringLiteral("Transnummer");
// For a new lot: the number of the lot it was made from.
inline const QString Forgjenger = QStringLiteral("Forgjenger");
inline const QString Før = QStringLiteral("Før");
inline const QString Etter = QStringLiteral("Etter");
} // namespace HendelsesJournal

namespace KjøpOgSalg {
inline const QString view = QStringLiteral("KjøpOgSalg");
inline const QString TransType = QStringLiteral("TransType");
inline const QString Kostnad = QStringLiteral("Kostnad");
inline const QString BeløpI = QStringLiteral("BeløpI");
} // namespace KjøpOgSalg

// The table layout this version expects: per table, entries "name,TYPE;size".
struct SchemaTable {
    QString name;
    QStringList entries;
};

// The seven tables of the portfolio file, in the order they are processed.
const QVector<SchemaTable> &portfolioSchema();
// The program's internal tables of the portfolio file.
const QVector<SchemaTable> &internalPortfolioTables();
// Settings fields the program reads and writes beyond the layout list; new files have them.
const QStringList &extraSettingsEntries();
// The price table of the history file.
const SchemaTable &historySchema();

} // namespace db
