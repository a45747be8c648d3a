/*
 * Checks report criteria from the window or from a criteria file, and turns them into SQL and into
 * the selection text a report shows. Both paths share resolve(). It looks up the table and each
 * filled row and sort level in a catalogue built once from the portfolio schema. It reads each
 * value by its field's type into a value to bind and a value to show, and it stops at the first
 * problem. CheckCriteria returns that problem, while CriteriaToSql and CriteriaSelectionText throw
 * it as CriteriaError; otherwise both join the same resolved rows through joinedRows, so the
 * placeholders, the bound values and the shown text keep one order. ReadCriteriaText parses the
 * tab-separated file into a ReportCriteria and runs the same check, reporting problems by line.
 */
#include "reports/Criteria.h"

#include "data/Conversions.h"
#include "data/DatabaseFiles.h"
#include "data/NorwegianOrder.h"
#include "data/Schema.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <variant>

namespace {

// Every name match uses this, for tables, fields, operators and keywords: surrounding spaces and
// case are ignored, so " ticker" matches "Ticker".
bool sameName(const QString &a, const QString &b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

bool isTextType(FieldType type)
{
    return type == FieldType::Text || type == FieldType::Memo;
}

QString connectorWord(CriteriaConnector connector)
{
    return connector == CriteriaConnector::And ? QStringLiteral(" AND ") : QStringLiteral(" OR ");
}

// A row's value as it is bound and as it is shown.
struct RowValue {
    QVariant bound;
    QString shown;
};

// A filled row after lookup. The row field keeps its place in the window, so joinedRows can find
// the connector above it even when an earlier row is empty.
struct ResolvedRow {
    int row = 0;  // 0-based place in the window
    const CriteriaField *field = nullptr;
    QString comparison;  // the operator's own spelling
    RowValue value;
};

struct ResolvedSort {
    const CriteriaField *field = nullptr;
    bool descending = false;
};

struct Resolved {
    QVector<ResolvedRow> rows;  // the filled rows, in order
    QVector<ResolvedSort> sort;
    std::optional<CriteriaProblem> problem;
};

// Like's wildcards "*" and "?" as SQLite's "%" and "_"; SQLite's own wildcards and the escape
// character stand for themselves.
QString likePattern(const QString &typed)
{
    // For example "A*b_?" becomes "A%b\__": the typed "_" is escaped with "\", the ESCAPE
    // character CriteriaToSql declares, and the "?" becomes an unescaped "_".
    QString pattern;
    for (const QChar c : typed) {
        if (c == QLatin1Char('*'))
            pattern += QLatin1Char('%');
        else if (c == QLatin1Char('?'))
            pattern += QLatin1Char('_');
        else if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
            pattern += QLatin1Char('\\') + QString(c);
        else
            pattern += c;
    }
    return pattern;
}

std::optional<RowValue> wholeNumber(const QString &typed, const Notation &notation, qint64 lowest, qint64 highest)
{
    if (!ReadsAsNumber(typed, notation))
        return std::nullopt;
    const double number = NumberOrZero(typed, notation);
    // A number with a fraction, or one outside lowest to highest, is refused rather than rounded
    // or clamped; the bound value is the whole number as qint64.
    if (number != std::floor(number) || number < double(lowest) || number > double(highest))
        return std::nullopt;
    return RowValue{qint64(number), GeneralNumber(number, notation)};
}

std::optional<RowValue> yesNo(const QString &typed, const Notation &notation)
{
    static const QStringList yes = {QStringLiteral("Ja"), QStringLiteral("True"), QStringLiteral("Sann")};
    static const QStringList no = {QStringLiteral("Nei"), QStringLiteral("False"), QStringLiteral("Usann")};
    // The words are matched after trimming and without regard to case, before any number, so "ja",
    // "TRUE" and "usann" are read; any nonzero number, 2 as well, counts as yes.
    bool truth = false;
    if (yes.contains(typed.trimmed(), Qt::CaseInsensitive))
        truth = true;
    else if (no.contains(typed.trimmed(), Qt::CaseInsensitive))
        truth = false;
    else if (ReadsAsNumber(typed, notation))
        truth = NumberOrZero(typed, notation) != 0;  // an old file's -1 is yes too
    else
        return std::nullopt;
    // Yes/no values are stored as 1 and 0.
    return RowValue{truth ? 1 : 0, truth ? QStringLiteral("Ja") : QStringLiteral("Nei")};
}

// The typed value read by its field's type, or the message that refuses it.
std::variant<RowValue, QString> rowValue(const CriteriaField &field, bool like, const QString &typed, QDate today,
                                         const Notation &notation)
{
    // Only Double, Short, Long, Boolean and Date values are checked here; text, memo, binary and
    // unknown fields fall through to the text value below.
    switch (field.type) {
    case FieldType::Double:
        if (!ReadsAsNumber(typed, notation))
            return kCriteriaNotNumberMessage.arg(field.name);
        // The bound value is the number itself; the shown value is GeneralNumber's writing of it,
        // not the text as typed.
        return RowValue{NumberOrZero(typed, notation), GeneralNumber(NumberOrZero(typed, notation), notation)};
    case FieldType::Short:
        if (auto value = wholeNumber(typed, notation, std::numeric_limits<qint16>::min(),
                                     std::numeric_limits<qint16>::max()))
            return *value;
        return kCriteriaNotWholeMessage.arg(field.name).arg(std::numeric_limits<qint16>::min()).arg(
            std::numeric_limits<qint16>::max());
    case FieldType::Long:
        if (auto value = wholeNumber(typed, notation, std::numeric_limits<qint32>::min(),
                                     std::numeric_limits<qint32>::max()))
            return *value;
        return kCriteriaNotWholeMessage.arg(field.name).arg(std::numeric_limits<qint32>::min()).arg(
            std::numeric_limits<qint32>::max());
    case FieldType::Boolean:
        if (auto value = yesNo(typed, notation))
            return *value;
        return kCriteriaNotYesNoMessage.arg(field.name);
    case FieldType::Date: {
        // Dates are stored as ISO text, which compares in date order.
        const QDate date = DateValueFromText(typed, today, notation);
        if (!date.isValid())
            return kCriteriaNotDateMessage.arg(field.name);
        return RowValue{IsoDate(date), DateText(date, notation)};
    }
    case FieldType::Text:
    case FieldType::Memo:
    case FieldType::Binary:
    case FieldType::Unknown:
        break;
    }
    // A text is bound as typed, untrimmed, or as its Like pattern, and shown in single quotes; no
    // further check applies, so any text is accepted.
    return RowValue{like ? likePattern(typed) : typed, QLatin1Char('\'') + typed + QLatin1Char('\'')};
}

Resolved resolve(const ReportCriteria &criteria, QDate today, const Notation &notation)
{
    Resolved resolved;
    // refuse records the problem and returns the partial result. The first problem found is the
    // one reported, checked in this order: table, then rows top to bottom, then sort levels.
    auto refuse = [&](CriteriaProblem::Place place, int row, const QString &message) {
        resolved.problem = CriteriaProblem{place, row, message};
        return resolved;
    };
    // Without a table the criteria pass only when nothing is filled; the empty result then gives
    // no condition and no sort.
    if (criteria.table.trimmed().isEmpty())
        return criteria.hasCondition() || criteria.hasSort()
                   ? refuse(CriteriaProblem::Place::Table, 0, kCriteriaNoTableMessage)
                   : resolved;
    const CriteriaTableFields *table = FindCriteriaTable(criteria.table);
    if (!table)
        return refuse(CriteriaProblem::Place::Table, 0, kCriteriaUnknownTableMessage.arg(criteria.table.trimmed()));

    for (int row = 0; row < ReportCriteria::kRows; ++row) {
        const CriteriaRow &typed = criteria.rows[size_t(row)];
        if (typed.field.trimmed().isEmpty())
            continue;
        const CriteriaField *field = table->field(typed.field);
        if (!field)
            return refuse(CriteriaProblem::Place::Field, row,
                          kCriteriaUnknownFieldMessage.arg(table->name, typed.field.trimmed()));
        const QStringList &operators = CriteriaOperators();
        // The operator is matched trimmed and without regard to case, but *known keeps the
        // catalogue's spelling, so " like" is stored as "Like" and the comparison with
        // kLikeOperator below holds.
        const auto known = std::find_if(operators.begin(), operators.end(),
                                        [&](const QString &op) { return sameName(op, typed.comparison); });
        if (known == operators.end())
            return refuse(CriteriaProblem::Place::Operator, row,
                          kCriteriaUnknownOperatorMessage.arg(typed.comparison.trimmed()));
        const bool like = *known == kLikeOperator;
        // Like on a number, date or yes/no field is refused before its value is read, so the
        // Operator place is reported rather than the Value place.
        if (like && !isTextType(field->type))
            return refuse(CriteriaProblem::Place::Operator, row, kCriteriaLikeNeedsTextMessage.arg(field->name));
        const auto value = rowValue(*field, like, typed.value, today, notation);
        if (const QString *message = std::get_if<QString>(&value))
            return refuse(CriteriaProblem::Place::Value, row, *message);
        resolved.rows.append(ResolvedRow{row, field, *known, std::get<RowValue>(value)});
    }
    for (int level = 0; level < ReportCriteria::kRows; ++level) {
        const CriteriaSort &typed = criteria.sort[size_t(level)];
        if (typed.field.trimmed().isEmpty())
            continue;
        const CriteriaField *field = table->field(typed.field);
        if (!field)
            return refuse(CriteriaProblem::Place::Sort, level,
                          kCriteriaUnknownFieldMessage.arg(table->name, typed.field.trimmed()));
        resolved.sort.append(ResolvedSort{field, typed.descending});
    }
    return resolved;
}

Resolved resolveOrThrow(const ReportCriteria &criteria, QDate today, const Notation &notation)
{
    Resolved resolved = resolve(criteria, today, notation);
    if (resolved.problem)
        throw CriteriaError(*resolved.problem);
    return resolved;
}

// The filled rows joined by their connectors. Each row after the first joins by the connector
// right above it; when the last of three rows joins by Or, the last two are grouped, so that
// And, Or reads "a AND (b OR c)" and Or, And reads "a OR b AND c", which SQL also groups to the
// right.
QString joinedRows(const ReportCriteria &criteria, const QVector<ResolvedRow> &rows,
                   const std::function<QString(const ResolvedRow &)> &term)
{
    if (rows.isEmpty())
        return {};
    // The connector used is the one directly above the row in the window, not one between
    // consecutive filled rows: with rows 1 and 3 filled, row 3 uses connectors[1].
    auto connectorBefore = [&](const ResolvedRow &row) { return criteria.connectors[size_t(row.row - 1)]; };
    // Grouping needs all three rows, because two filled rows have only one connector. With Or, Or
    // the result is "a OR (b OR c)", which is the same truth as without the brackets.
    const bool groupLastTwo = rows.size() == 3 && connectorBefore(rows[2]) == CriteriaConnector::Or;
    QString text = term(rows[0]);
    for (qsizetype i = 1; i < rows.size(); ++i) {
        text += connectorWord(connectorBefore(rows[i]));
        if (groupLastTwo && i == 1)
            text += QLatin1Char('(');
        text += term(rows[i]);
    }
    if (groupLastTwo)
        text += QLatin1Char(')');
    // A non-empty condition is always bracketed, so a report can append its own AND without
    // changing the grouping; Deselect wraps it in NOT.
    return criteria.select ? QStringLiteral("(%1)").arg(text) : QStringLiteral("(NOT (%1))").arg(text);
}

[[noreturn]] void lineNumberedProblem(const QString &message, int line)
{
    throw CriteriaError({CriteriaProblem::Place::Table, 0, QStringLiteral("Linje %1: %2").arg(line).arg(message)});
}

} // namespace

bool ReportCriteria::hasCondition() const
{
    return std::any_of(rows.begin(), rows.end(),
                       [](const CriteriaRow &row) { return !row.field.trimmed().isEmpty(); });
}

bool ReportCriteria::hasSort() const
{
    return std::any_of(sort.begin(), sort.end(),
                       [](const CriteriaSort &level) { return !level.field.trimmed().isEmpty(); });
}

bool ReportCriteria::madeFor(const QString &tableName) const
{
    return sameName(table, tableName);
}

ReportCriteria CriteriaOnFields(const ReportCriteria &criteria, const QStringList &fields)
{
    // Blanking a row leaves the connectors as they are, and joinedRows reads the connector
    // directly above each row, so the rows that remain keep their own connectors. The table,
    // select and the connectors are copied unchanged.
    const auto lacks = [&](const QString &field) {
        return std::none_of(fields.begin(), fields.end(), [&](const QString &own) { return sameName(own, field); });
    };
    ReportCriteria applying = criteria;
    for (CriteriaRow &row : applying.rows)
        if (lacks(row.field))
            row = {};
    for (CriteriaSort &level : applying.sort)
        if (lacks(level.field))
            level = {};
    return applying;
}

const CriteriaField *CriteriaTableFields::field(const QString &fieldName) const
{
    // Returns a pointer into fields, valid as long as this table is; the tables from
    // CriteriaTables() live until the program ends. The first case-insensitive match wins.
    for (const CriteriaField &f : fields)
        if (sameName(f.name, fieldName))
            return &f;
    return nullptr;
}

const QVector<CriteriaTableFields> &CriteriaTables()
{
    // Built once, on the first call; C++ initialises a local static only once, even when first
    // calls run concurrently. The FasteData table also gets the extra settings entries, so they
    // can be selected on like its own columns.
    static const QVector<CriteriaTableFields> tables = [] {
        QVector<CriteriaTableFields> list;
        for (const db::SchemaTable &schema : db::portfolioSchema()) {
            QStringList entries = schema.entries;
            if (schema.name == db::FasteData::table)
                entries += db::extraSettingsEntries();
            CriteriaTableFields table{schema.name, {}};
            for (const QString &entry : entries) {
                const FieldInfo info = FieldFromEntry(entry);
                table.fields.append(CriteriaField{info.name, info.type});
            }
            list.append(table);
        }
        return list;
    }();
    return tables;
}

const CriteriaTableFields *FindCriteriaTable(const QString &name)
{
    for (const CriteriaTableFields &table : CriteriaTables())
        if (sameName(table.name, name))
            return &table;
    return nullptr;
}

const QStringList &CriteriaOperators()
{
    // Every operator except Like is pasted into the SQL as it stands, so only the spellings in
    // this list can reach a query.
    static const QStringList operators = {QStringLiteral("="),  QStringLiteral(">"),  QStringLiteral("<"),
                                          QStringLiteral(">="), QStringLiteral("<="), QStringLiteral("<>"),
                                          kLikeOperator};
    return operators;
}

CriteriaError::CriteriaError(CriteriaProblem problem)
    : std::runtime_error(problem.message.toStdString()), m_problem(std::move(problem))
{
}

std::optional<CriteriaProblem> CheckCriteria(const ReportCriteria &criteria, QDate today, const Notation &notation)
{
    return resolve(criteria, today, notation).problem;
}

CriteriaSql CriteriaToSql(const ReportCriteria &criteria, QDate today, const Notation &notation,
                          const QString &qualifier)
{
    const Resolved resolved = resolveOrThrow(criteria, today, notation);
    auto column = [&](const CriteriaField &field) {
        return qualifier.isEmpty() ? quoted(field.name) : quoted(qualifier) + QLatin1Char('.') + quoted(field.name);
    };
    CriteriaSql sql;
    sql.condition = joinedRows(criteria, resolved.rows, [&](const ResolvedRow &row) {
        if (row.comparison == kLikeOperator)
            return column(*row.field) + QStringLiteral(" LIKE ? ESCAPE '\\'");
        const QString collation = isTextType(row.field->type) ? QStringLiteral(" COLLATE NOCASE") : QString();
        return column(*row.field) + collation + QLatin1Char(' ') + row.comparison + QStringLiteral(" ?");
    });
    // Values are appended in resolved row order, the same order in which joinedRows writes the
    // placeholders, so each "?" gets its own value.
    for (const ResolvedRow &row : resolved.rows)
        sql.values.append(row.value.bound);
    QStringList levels;
    for (const ResolvedSort &level : resolved.sort) {
        const QString collation =
            isTextType(level.field->type) ? QStringLiteral(" COLLATE ") + kNorwegianCollation : QString();
        const QString direction = level.descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
        levels << column(*level.field) + collation + direction;
    }
    sql.orderBy = levels.join(QStringLiteral(", "));
    return sql;
}

QString CriteriaSelectionText(const ReportCriteria &criteria, QDate today, const Notation &notation)
{
    const Resolved resolved = resolveOrThrow(criteria, today, notation);
    // The text is built by the same joinedRows as the SQL, so its brackets, NOT and connectors
    // read as the query applies them; values appear in their shown form, dates in the notation's
    // form.
    return joinedRows(criteria, resolved.rows, [](const ResolvedRow &row) {
        return row.field->name + QLatin1Char(' ') + row.comparison + QLatin1Char(' ') + row.value.shown;
    });
}

ReportCriteria ReadCriteriaText(const QString &text, QDate today, const Notation &notation)
{
    ReportCriteria criteria;
    const CriteriaTableFields *table = nullptr;
    // rowLines and sortLines map each stored row and sort level back to its 1-based line in the
    // file, so a problem that CheckCriteria finds later can be reported by line.
    std::array<int, ReportCriteria::kRows> rowLines{};
    std::array<int, ReportCriteria::kRows> sortLines{};
    QStringList connectors;  // as written on each condition line
    int rows = 0;
    int levels = 0;

    auto useTable = [&](const QString &name, int line) {
        const CriteriaTableFields *named = FindCriteriaTable(name);
        if (!named)
            lineNumberedProblem(kCriteriaUnknownTableMessage.arg(name.trimmed()), line);
        // Tables are compared as catalogue entries, so differently cased spellings of one name
        // count as the same table; criteria.table takes the catalogue's spelling.
        if (table && named != table)
            lineNumberedProblem(QStringLiteral("alle linjene må gjelde samme tabell, %1").arg(table->name), line);
        table = named;
        criteria.table = table->name;
    };

    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype index = 0; index < lines.size(); ++index) {
        // Line numbers count every line, blank and "#" lines too, so they match the numbering an
        // editor shows.
        const int line = int(index) + 1;
        QString content = lines[index];
        if (content.endsWith(QLatin1Char('\r')))
            content.chop(1);
        // A "#" counts only when it is the very first character; an indented "#" line is read as
        // an entry.
        if (content.trimmed().isEmpty() || content.startsWith(QLatin1Char('#')))
            continue;
        const QStringList parts = content.split(QLatin1Char('\t'));
        const QString keyword = parts[0].trimmed();
        if (sameName(keyword, QStringLiteral("deselect")) || sameName(keyword, QStringLiteral("select"))) {
            if (parts.size() != 1)
                lineNumberedProblem(QStringLiteral("%1 står alene på linjen").arg(keyword), line);
            // A later select or deselect line overrides an earlier one, so only the last one
            // counts.
            criteria.select = sameName(keyword, QStringLiteral("select"));
        } else if (sameName(keyword, QStringLiteral("sort"))) {
            if (parts.size() < 3 || parts.size() > 4)
                lineNumberedProblem(QStringLiteral("ventet sort, TABELL, FELT og eventuelt asc eller desc, "
                                                   "skilt av tabulator"),
                                    line);
            if (levels == ReportCriteria::kRows)
                lineNumberedProblem(QStringLiteral("et utvalg har høyst tre sorteringsfelt"), line);
            useTable(parts[1], line);
            const QString direction = parts.value(3).trimmed();
            if (!direction.isEmpty() && !sameName(direction, QStringLiteral("asc"))
                && !sameName(direction, QStringLiteral("desc")))
                lineNumberedProblem(QStringLiteral("«%1» er verken asc eller desc").arg(direction), line);
            criteria.sort[size_t(levels)] = {parts[2].trimmed(), sameName(direction, QStringLiteral("desc"))};
            sortLines[size_t(levels++)] = line;
        } else {
            if (parts.size() < 4 || parts.size() > 5)
                lineNumberedProblem(QStringLiteral("ventet TABELL, FELT, OPERATOR, VERDI og eventuelt And eller Or, "
                                                   "skilt av tabulator"),
                                    line);
            if (rows == ReportCriteria::kRows)
                lineNumberedProblem(QStringLiteral("et utvalg har høyst tre kriterier"), line);
            useTable(parts[0], line);
            if (parts[1].trimmed().isEmpty())
                lineNumberedProblem(QStringLiteral("feltet mangler"), line);
            // The field and the operator are trimmed, but the value is kept as written, spaces
            // included, because a text is bound as typed.
            criteria.rows[size_t(rows)] = {parts[1].trimmed(), parts[2].trimmed(), parts[3]};
            // Connectors are collected as written and checked after all lines are read, when it is
            // known which condition is the last.
            connectors << parts.value(4).trimmed();
            rowLines[size_t(rows++)] = line;
        }
    }

    for (int row = 0; row < rows; ++row) {
        const QString &connector = connectors[row];
        const int line = rowLines[size_t(row)];
        // File rows fill from row 0 without gaps, so connectors[row] joins this row to the next
        // one; the last row must have no connector.
        if (row == rows - 1) {
            if (!connector.isEmpty())
                lineNumberedProblem(QStringLiteral("%1 mot neste kriterium, men det kommer ikke flere").arg(connector),
                                    line);
        } else if (sameName(connector, QStringLiteral("And")) || sameName(connector, QStringLiteral("Or"))) {
            criteria.connectors[size_t(row)] =
                sameName(connector, QStringLiteral("And")) ? CriteriaConnector::And : CriteriaConnector::Or;
        } else if (connector.isEmpty()) {
            lineNumberedProblem(QStringLiteral("And eller Or mot neste kriterium mangler"), line);
        } else {
            lineNumberedProblem(QStringLiteral("«%1» er verken And eller Or").arg(connector), line);
        }
    }

    if (const auto problem = CheckCriteria(criteria, today, notation)) {
        // A sort problem's row is a sort level, so its line comes from sortLines; every other
        // place maps through rowLines.
        const auto &problemLines = problem->place == CriteriaProblem::Place::Sort ? sortLines : rowLines;
        lineNumberedProblem(problem->message, problemLines[size_t(problem->row)]);
    }
    return criteria;
}
