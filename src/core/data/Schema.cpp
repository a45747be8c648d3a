/*
 * Holds the expected table layouts as function-local statics, built on first call and returned by
 * reference: the seven portfolio tables, the two internal portfolio tables, the extra settings
 * fields and the history price table. The upgrade reads these lists to plan which fields to add or
 * convert.
 */
#include "data/Schema.h"

namespace db {

const QVector<SchemaTable> &portfolioSchema()
{
    // The upgrade plans tables in this order. Fields are matched by name without regard to case,
    // so a spelling that changes only in case is no change, while a new name adds a column and
    // leaves the old one in place. Only a TEXT entry's size takes part in the comparison; a
    // different size after DOUBLE, DATE, BOOLEAN or INTEGER causes no conversion.
    static const QVector<SchemaTable> tables = {
        {QStringLiteral("Verdipapir2"),
         {"TICKER,TEXT;15", "BESKRIVELSE,TEXT;50", "KURS,DOUBLE;5", "ÅRSKURS,DOUBLE;5", "FJOR,DOUBLE;5",
          "OMREGNET,DOUBLE;5", "PÅLYDENDE,DOUBLE;5", "FORETAGSNUMMER,TEXT;15", "AKSJETYPE,TEXT;255",
          "RISKBELØP,DOUBLE;5", "RISKDATO,DATE;10", "RiskHistorie,TEXT;255", "KURSDATO,DATE;5",
          "LinkString,TEXT;255", "LinkType,TEXT;30", "SkattKode,TEXT;5", "ISIN,TEXT;30"}},
        {QStringLiteral("AksjeTyper"),
         {"Kode,TEXT;15", "Beskrivelse,TEXT;255", "FormuePost,TEXT;10", "UtbyttePost,TEXT;10", "Skjema,TEXT;10",
          "Del,TEXT;10"}},
        {QStringLiteral("Aksjekjøp"),
         {"Transnummer,TEXT;40", "Ticker,TEXT;15", "Antall,DOUBLE;5", "Kurs,DOUBLE;5", "Kurtasje,DOUBLE;5",
          "Beløp,DOUBLE;5", "Rest,DOUBLE;5", "Dato,DATE;15", "Type,TEXT;10", "OriginalKjøpskurs,DOUBLE;5",
          "OriginalKjøpsdato,DATE;5", "OriginalKurtasje,DOUBLE;5", "Referanse,TEXT;20", "ImportKode,TEXT;20"}},
        {QStringLiteral("Aksjesalg"),
         {"Transnummer,TEXT;40", "Ticker,TEXT;15", "Antall,DOUBLE;5", "Kurs,DOUBLE;5", "Kurtasje,DOUBLE;5",
          "Beløp,DOUBLE;5", "Transnummer_Kjøp,TEXT;20", "Kjøpskurs,DOUBLE;5", "Kurtasje_Kjøp,DOUBLE;5",
          "Dato,DATE;15", "Dato_Kjøp,DATE;15", "Type,TEXT;10", "OriginalKjøpskurs,DOUBLE;5",
          "OriginalKjøpsdato,DATE;5", "OriginalKurtasje,DOUBLE;5", "Referanse,TEXT;20", "ImportKode,TEXT;20"}},
        {QStringLiteral("FasteData"),
         {"Firmanavn,TEXT;50", "Firmalogo,TEXT;255", "Min_Kurtasje,DOUBLE;5", "VPS_Gebyr,DOUBLE;5",
          "Kurtasje_Prosent,DOUBLE;5", "Dato_Start,DATE;15", "Dato_Slutt,DATE;15", "InntektProsent,DOUBLE;5",
          "FormueProsent,DOUBLE;5", "AkeliusKode,TEXT;50", "KursPresisjon,DOUBLE;5", "BeløpPresisjon,DOUBLE;5",
          "DelOrd,BOOLEAN;5", "AutomatiskSalg,BOOLEAN;5"}},
        {QStringLiteral("Transaksjon"),
         {"Transnummer,TEXT;20", "Ticker,TEXT;15", "Dato,DATE;15", "Beløp,DOUBLE;5", "TransType,TEXT;30"}},
        {QStringLiteral("FileFormat"),
         {"SpaceSeparated,INTEGER;5", "CommaSeparated,INTEGER;5", "TABSeparated,INTEGER;5", "DDELink,INTEGER;5",
          "RateInBase,INTEGER;5", "RateInUSD,INTEGER;5", "Space0,INTEGER;5", "Space1,INTEGER;5",
          "Space2,INTEGER;5", "Space3,INTEGER;5", "Comma0,INTEGER;5", "Comma1,INTEGER;5", "Comma2,INTEGER;5",
          "TAB0,INTEGER;5", "TAB1,INTEGER;5", "TAB2,INTEGER;5", "TAB3,INTEGER;5", "Ratefile,TEXT;255",
          "CommaSeparator,INTEGER;5", "FullStopSeparator,INTEGER;5", "Topic,TEXT;30", "Item,TEXT;30",
          "LinkTimeout,DOUBLE;5", "WebAddress,TEXT;255", "WebServer,TEXT;255", "RatesFromVikingen,BOOLEAN;5"}},
    };
    return tables;
}

const QVector<SchemaTable> &internalPortfolioTables()
{
    // Planned after the portfolio tables. Før and Etter are MEMO fields, which carry no length
    // limit when values are converted.
    static const QVector<SchemaTable> tables = {
        {QStringLiteral("VentendeKursflytting"), {"Fra,TEXT;15", "Til,TEXT;15"}},
        {QStringLiteral("HendelsesJournal"),
         {"Hendelse,LONG;5", "Ticker,TEXT;15", "Dato,DATE;15", "Type,TEXT;10", "Tabell,TEXT;30", "Rad,LONG;5",
          "Endring,TEXT;10", "Transnummer,TEXT;40", "Forgjenger,TEXT;40", "Før,MEMO;0", "Etter,MEMO;0"}},
    };
    return tables;
}

const QStringList &extraSettingsEntries()
{
    // The upgrade appends these to the FasteData entries, so they are planned like the other
    // settings fields.
    static const QStringList entries = {"UtskriftFont,TEXT;255", "UtskriftPrSide,INTEGER;5"};
    return entries;
}

const SchemaTable &historySchema()
{
    // The only table planned for the history file.
    static const SchemaTable table = {
        QStringLiteral("History"),
        {"Symbol,TEXT;15", "RateDate,DATE;10", "Rate,DOUBLE;5", "Module,TEXT;50", "Volume,DOUBLE;5"}};
    return table;
}

} // namespace db
