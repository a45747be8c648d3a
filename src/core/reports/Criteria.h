#pragma once

#include "data/Database.h"
#include "data/Notation.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>
#include <array>
#include <optional>
#include <stdexcept>

// The criteria a report can be filtered and sorted by: up to three conditions (field, operator,
// value) over one table of the books, joined by And or Or, optionally negated as a whole, and up
// to three sort fields. The criteria window fills them, the session keeps them until the program
// ends, and a report turns them into SQL and into the selection text it shows and prints.
// Names are matched without regard to case; the SQL always carries the catalogue's spelling,
// and values only ever reach the SQL as bound parameters.

enum class CriteriaConnector { And, Or };

struct CriteriaRow {
    QString field;       // empty: the row takes no part
    QString comparison;  // one of CriteriaOperators()
    QString value;       // as typed, in the session's notation
    bool operator==(const CriteriaRow &) const = default;
};

struct CriteriaSort {
    QString field;  // empty: no sort on this level
    bool descending = false;
    bool operator==(const CriteriaSort &) const = default;
};

struct ReportCriteria {
    static constexpr int kRows = 3;
    QString table;
    std::array<CriteriaRow, kRows> rows;
    // Between rows 1 and 2, and between rows 2 and 3. A row joins the filled rows above it by the
    // connector right above it, so an empty row 2 leaves row 3 joined to row 1 by the second one.
    std::array<CriteriaConnector, kRows - 1> connectors{CriteriaConnector::And, CriteriaConnector::And};
    bool select = true;  // false: "Deselect", the rows' condition negated
    std::array<CriteriaSort, kRows> sort;

    bool hasCondition() const;
    bool hasSort() const;
    // Whether the criteria were made for the table (names compared without regard to case).
    bool madeFor(const QString &tableName) const;
    bool operator==(const ReportCriteria &) const = default;
};

// The tables a selection can be made on, with their fields in table order: the tables of the
// books in the portfolio file's order, without the program's internal tables.
struct CriteriaField {
    QString name;
    FieldType type = FieldType::Unknown;
};
struct CriteriaTableFields {
    QString name;
    QVector<CriteriaField> fields;
    const CriteriaField *field(const QString &name) const;
};
const QVector<CriteriaTableFields> &CriteriaTables();
const CriteriaTableFields *FindCriteriaTable(const QString &name);

// The criteria as they apply to records that have the given fields (a report over another table
// than the criteria's): a condition row or sort level on a field the records lack takes no part,
// as if it had been left empty. Names are compared without regard to case.
ReportCriteria CriteriaOnFields(const ReportCriteria &criteria, const QStringList &fields);

// The operators offered, in the order the window lists them.
const QStringList &CriteriaOperators();
inline const QString kLikeOperator = QStringLiteral("Like");

// What is wrong with the criteria, and where, so that the window can put the cursor there.
struct CriteriaProblem {
    enum class Place { Table, Field, Operator, Value, Sort };
    Place place = Place::Table;
    int row = 0;  // 0-based row or sort level; 0 for the table
    QString message;
};

class CriteriaError : public std::runtime_error {
public:
    explicit CriteriaError(CriteriaProblem problem);
    const CriteriaProblem &problem() const { return m_problem; }

private:
    CriteriaProblem m_problem;
};

inline const QString kCriteriaNoTableMessage = QStringLiteral("Velg tabellen utvalget gjelder");
// %1 a table name.
inline const QString kCriteriaUnknownTableMessage = QStringLiteral("Tabellen %1 kan ikke brukes i et utvalg");
// %1 the table, %2 the field.
inline const QString kCriteriaUnknownFieldMessage = QStringLiteral("Tabellen %1 har ikke feltet %2");
// %1 the operator as typed.
inline const QString kCriteriaUnknownOperatorMessage =
    QStringLiteral("«%1» er ingen operator. Velg en av =, >, <, >=, <=, <> og Like");
// %1 the field.
inline const QString kCriteriaLikeNeedsTextMessage =
    QStringLiteral("Like kan bare brukes på tekstfelt, og %1 er ikke et tekstfelt");
inline const QString kCriteriaNotNumberMessage = QStringLiteral("%1 må være et tall");
inline const QString kCriteriaNotWholeMessage = QStringLiteral("%1 må være et heltall fra %2 til %3");
inline const QString kCriteriaNotDateMessage = QStringLiteral("%1 må være en gyldig dato");
inline const QString kCriteriaNotYesNoMessage = QStringLiteral("%1 må være Ja eller Nei");

// The first thing that keeps the criteria from being used, or nothing. Dates are read as typed
// elsewhere ("3.5" is this year's 3 May by today), numbers in the notation.
std::optional<CriteriaProblem> CheckCriteria(const ReportCriteria &criteria, QDate today, const Notation &notation);

// The criteria as SQL for a query over their table (or over a table that has the same fields).
struct CriteriaSql {
    // A parenthesised condition with a "?" for each value, or empty when no row is filled:
    // ("Ticker" COLLATE NOCASE = ? AND "Antall" > ?), or (NOT (...)) for "Deselect".
    // A report adds its own conditions with AND.
    QString condition;
    QVariantList values;  // bound to the placeholders in order
    // The sort list for ORDER BY ("Dato" DESC, "Ticker" COLLATE NORWEGIAN ASC), or empty.
    QString orderBy;
};

// Field names are qualified by the qualifier when one is given (a table name or alias the
// program writes), for queries that join another table with fields of the same name.
// Texts compare without regard to case (for A to Z, as SQLite folds) and sort in the Norwegian
// order; Like takes "*" for any run of characters and "?" for one. Throws CriteriaError when
// CheckCriteria finds a problem.
CriteriaSql CriteriaToSql(const ReportCriteria &criteria, QDate today, const Notation &notation,
                          const QString &qualifier = {});

// The condition as the report shows and prints it under "Utvalg", from the same rows as the SQL:
// (Ticker = 'NHY' AND Antall > 100), (NOT (Dato > 03.05.2003)); empty when no row is filled.
// Throws CriteriaError when CheckCriteria finds a problem.
QString CriteriaSelectionText(const ReportCriteria &criteria, QDate today, const Notation &notation);

// The criteria file of fyrval-cli's --criteria: UTF-8 text, one entry per line, the parts of a
// line separated by tabs; keywords and names without regard to case.
//   TABLE  FIELD  OPERATOR  VALUE  [And|Or]   a condition row, in the order of the rows; the
//                                             connector joins it to the next condition row, so
//                                             every condition but the last has one, the last none
//   sort  TABLE  FIELD  [asc|desc]            a sort level, in order; ascending unless desc
//   deselect                                  negate the conditions ("select", the default, too)
// Empty lines and lines beginning with "#" are skipped. At most three conditions and three sort
// levels, all on one table. A bad line is refused with CriteriaError, its message beginning
// "Linje N: ", and the values are checked as CheckCriteria checks them.
ReportCriteria ReadCriteriaText(const QString &text, QDate today, const Notation &notation);
