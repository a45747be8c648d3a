/*
 * Reads an export text file and writes its sections into the session's main database. run parses
 * the whole file into sections. planSections then turns each known table's section into a
 * SectionPlan, asking first before touching tables that already hold data. Every planned row then
 * goes through writeRecord, each in its own Transaction inside one CommandScope for the whole
 * import. A row finds its existing row by the table's keys, or takes the table's first row, and is
 * updated there or else inserted. Cash ledger rows are matched by count instead, so equal entries
 * already in the ledger are not added again; m_cashSeen and m_cashAdded carry that count from row
 * to row, and m_result gathers the cash totals.
 */
#include "migration/TextImport.h"

#include "data/CommandScope.h"
#include "data/Conversions.h"
#include "data/DatabaseFiles.h"
#include "data/Schema.h"
#include "register/Register.h"
#include "settings/Session.h"
#include "settings/Settings.h"
#include "transactions/TradeRecords.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <cmath>

namespace {

// The words the export writes for yes/no values, and the numbers older files hold.
bool IsTrueWord(const QString &text)
{
    // Compared after toLower, so "TRUE" and "Ja" count as yes, and both 1 and -1 do.
    static const QStringList words = {"1", "-1", "true", "sann", "ja", "yes"};
    return words.contains(text.toLower());
}

bool IsFalseWord(const QString &text)
{
    // A text in neither list is neither yes nor no. ImportedFieldValue then leaves the field out,
    // while KeyCondition compares it as no.
    static const QStringList words = {"0", "false", "usann", "nei", "no"};
    return words.contains(text.toLower());
}

std::optional<double> ImportedNumber(const QString &text, const Notation &notation)
{
    // Text that reads as a number in the session's notation is taken that way; otherwise
    // ParseDecimalText decides, and its nullopt means no number.
    if (ReadsAsNumber(text, notation))
        return NumberOrZero(text, notation);
    return ParseDecimalText(text);
}

QDate ImportedDate(const QString &text, const Notation &notation)
{
    // The export adds the time to a date that is not at midnight: "05.03.2002 14:30:00".
    const QString date = text.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
    return DateValueFromText(date, QDate(), notation);
}

// How a table's rows find their row in the portfolio.
enum class Matching { ByKeys, FirstRow, CashEntry };

// keys are field names of the table. For ByKeys they find the one row to update. For CashEntry all
// of them together decide how many equal entries the ledger holds. FirstRow needs none.
struct TableRule {
    QString table;
    Matching matching;
    QStringList keys;
};

const QVector<TableRule> &TableRules()
{
    namespace T = db::Transaksjon;
    // Only these seven tables are imported; planSections passes over the sections of any other
    // table. Transaksjon rows are compared on all five listed fields at once.
    static const QVector<TableRule> rules = {
        {db::Aksjekjøp::table, Matching::ByKeys, {db::Aksjekjøp::Transnummer}},
        {db::Aksjesalg::table, Matching::ByKeys, {db::Aksjesalg::Transnummer, db::Aksjesalg::Transnummer_Kjøp}},
        {db::AksjeTyper::table, Matching::ByKeys, {db::AksjeTyper::Kode}},
        {db::Verdipapir2::table, Matching::ByKeys, {db::Verdipapir2::TICKER}},
        {T::table, Matching::CashEntry, {T::Transnummer, T::Ticker, T::Dato, T::Beløp, T::TransType}},
        {db::FasteData::table, Matching::FirstRow, {}},
        {db::FileFormat::table, Matching::FirstRow, {}},
    };
    return rules;
}

// The rule of a portfolio table named in a section header (any letter case); nullptr for
// any other name, whose rows are read over.
const TableRule *RuleOf(const QString &table)
{
    // The pointer returned points into the static rule list, so it stays valid after the call.
    for (const TableRule &rule : TableRules())
        if (rule.table.compare(table, Qt::CaseInsensitive) == 0)
            return &rule;
    return nullptr;
}

bool IsBlankLine(const QStringList &values)
{
    // A row is blank when every value is empty or only whitespace; an empty list also counts as
    // blank, since all_of holds on no elements.
    return std::all_of(values.begin(), values.end(), [](const QString &v) { return v.trimmed().isEmpty(); });
}

// A section the import writes: its table's fields in file order (nullopt for a name the table
// does not have) and the rows to write.
struct SectionPlan {
    const TableRule *rule = nullptr;
    // Parallel to the section's field names, so values[column] of a row belongs to
    // columns[column].
    QVector<std::optional<FieldInfo>> columns;
    QVector<QStringList> rows;
    QString notBlankRow;  // the SQL condition that leaves out the table's seeded blank row
};

// What writing one row of the cash ledger came to.
enum class CashOutcome { NotCash, Added, AlreadyThere };

// Counts the rows other than the seeded blank row. planSections asks about overwriting only when
// this count is above one.
int DataRowCount(Database &db, const QString &table)
{
    QStringList fields;
    for (const FieldInfo &field : db.catalog().fields(table))
        fields << field.name;
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(quoted(table), NotBlankRow(fields)))
        .toInt();
}

// Builds the SQL condition for one key field and appends its value to params in the order of the ?
// marks. Dates compare as ISO text, and an unreadable date matches NULL. Yes/no compares through
// COALESCE, so "Ja" puts 1 in params and a NULL in the table matches no. Empty text matches NULL
// or '', an empty number matches NULL, and an unreadable number is compared as 0.
QString KeyCondition(const FieldInfo &field, const QString &value, const Notation &notation,
                     QVariantList &params)
{
    const QString name = quoted(field.name);
    const QString text = value.trimmed();
    switch (field.type) {
    case FieldType::Date: {
        const QDate date = ImportedDate(text, notation);
        if (!date.isValid())
            return name + QStringLiteral(" IS NULL");
        params << IsoDate(date);
        return name + QStringLiteral(" = ?");
    }
    case FieldType::Boolean:
        params << (IsTrueWord(text) ? 1 : 0);
        return QStringLiteral("COALESCE(%1, 0) = ?").arg(name);
    case FieldType::Text:
    case FieldType::Memo:
        if (text.isEmpty())
            return QStringLiteral("(%1 IS NULL OR %1 = '')").arg(name);
        params << text;
        return name + QStringLiteral(" = ?");
    default:
        if (text.isEmpty())
            return name + QStringLiteral(" IS NULL");
        params << ImportedNumber(text, notation).value_or(0);
        return name + QStringLiteral(" = ?");
    }
}

class Importer {
public:
    // m_db is bound to the session's main database when the Importer is made.
    Importer(Session &session, const TextImportOptions &options, Prompter &prompter)
        : m_session(session), m_db(*session.MainDatabase), m_prompter(prompter), m_options(options)
    {
    }

    TextImportResult run();

private:
    enum class Asked { Go, Stop };
    Asked planSections(const QVector<ExportSection> &sections);
    TextImportResult stopped(const QString &message = {});
    // Writes one row of the file; false when the user chose Abort after a failure.
    bool writeRecord(const SectionPlan &plan, const QStringList &values);
    CashOutcome writeRow(const SectionPlan &plan, const QStringList &values, QString *cashKey);
    // The condition that finds the row of the values by the table's keys, never the blank row.
    QString keyCondition(const SectionPlan &plan, const QStringList &values, QVariantList &params) const;
    // The row the values find: by the keys, or the table's first row.
    std::optional<qint64> findRow(const SectionPlan &plan, const QStringList &values) const;
    // Whether the cash entry of the values is in the ledger already; its key in *cashKey.
    bool cashEntryThere(const SectionPlan &plan, const QStringList &values, QString *cashKey) const;
    void fixUp(const SectionPlan &plan, const QVariantHash &before, QVariantHash &set);

    Session &m_session;
    Database &m_db;
    Prompter &m_prompter;
    TextImportOptions m_options;
    // Once true, planSections asks no more overwrite questions.
    bool m_overwriteAll = false;
    // The plans in file order; run writes them in this order.
    QVector<SectionPlan> m_plans;
    // Cash entries of the file by their values: how many were met and how many added so far.
    QHash<QString, int> m_cashSeen;
    QHash<QString, int> m_cashAdded;
    TextImportResult m_result;
};

// A fresh result, so cash counts gathered before the stop are not reported.
TextImportResult Importer::stopped(const QString &message)
{
    TextImportResult result;
    result.outcome = TextImportResult::Outcome::Stopped;
    result.message = message;
    return result;
}

// Sections of another module, of a table without a rule, or of a table the database lacks are
// passed over. For a table already holding data, Cancel stops the import and No skips the section.
// Yes leads to the overwrite-all question, and Yes there turns off the overwrite question for
// every later table.
Importer::Asked Importer::planSections(const QVector<ExportSection> &sections)
{
    for (const ExportSection &section : sections) {
        const TableRule *rule = RuleOf(section.table);
        if (section.module != kImportModule || !rule || !m_db.catalog().hasTable(rule->table))
            continue;
        if (!m_options.clearTables && !m_overwriteAll && DataRowCount(m_db, rule->table) > 1) {
            Question question = kImportOverwriteQuestion;
            question.text = question.text.arg(section.table, section.module);
            const Answer answer = m_prompter.ask(question);
            if (answer == Answer::Cancel)
                return Asked::Stop;
            if (answer == Answer::No)
                continue;
            const Answer all = m_prompter.ask(kImportOverwriteAllQuestion);
            if (all == Answer::Cancel)
                return Asked::Stop;
            m_overwriteAll = all == Answer::Yes;
        }
        SectionPlan plan;
        plan.rule = rule;
        const QVector<FieldInfo> fields = m_db.catalog().fields(rule->table);
        QStringList fieldNames;
        for (const FieldInfo &field : fields)
            fieldNames << field.name;
        plan.notBlankRow = NotBlankRow(fieldNames);
        // Names are matched after trimming and without regard to case. A name the table lacks
        // gives nullopt, so its values are passed over while later columns keep their positions.
        for (const QString &name : section.fieldNames) {
            const auto field = std::find_if(fields.begin(), fields.end(), [&](const FieldInfo &f) {
                return f.name.compare(name.trimmed(), Qt::CaseInsensitive) == 0;
            });
            plan.columns << (field != fields.end() ? std::optional(*field) : std::nullopt);
        }
        for (const ExportSection::Row &row : section.rows) {
            // Yes skips only this row. Any other answer stops the import, and since nothing is
            // written until planning ends, the database stays as it was.
            if (row.values.size() != section.fieldNames.size()) {
                Question question = kImportFieldCountQuestion;
                question.text = question.text.arg(section.module, section.table);
                if (m_prompter.ask(question) != Answer::Yes)
                    return Asked::Stop;
                continue;
            }
            // The seeded blank rows of the old file are not books.
            if (!IsBlankLine(row.values))
                plan.rows << row.values;
        }
        m_plans << plan;
    }
    return Asked::Go;
}

QString Importer::keyCondition(const SectionPlan &plan, const QStringList &values, QVariantList &params) const
{
    QStringList conditions;
    // Each key takes the first column of exactly that catalog name. Keys missing from the file add
    // no condition, so with none present only notBlankRow remains and the first non-blank row is
    // found. For Aksjesalg with both keys, the condition is Transnummer = ? AND Transnummer_Kjøp =
    // ? AND the blank-row condition.
    for (const QString &key : plan.rule->keys)
        for (int column = 0; column < plan.columns.size(); ++column)
            if (plan.columns[column] && plan.columns[column]->name == key) {
                conditions << KeyCondition(*plan.columns[column], values[column], m_session.notation, params);
                break;
            }
    conditions << plan.notBlankRow;
    return conditions.join(QStringLiteral(" AND "));
}

std::optional<qint64> Importer::findRow(const SectionPlan &plan, const QStringList &values) const
{
    const QString table = quoted(plan.rule->table);
    QVariant rowid;
    // FirstRow takes the lowest rowid without the blank-row condition. An empty table gives NULL,
    // so the row is inserted.
    if (plan.rule->matching == Matching::FirstRow) {
        rowid = m_db.scalar(QStringLiteral("SELECT rowid FROM %1 ORDER BY rowid LIMIT 1").arg(table));
    } else {
        QVariantList params;
        const QString where = keyCondition(plan, values, params);
        rowid = m_db.scalar(QStringLiteral("SELECT rowid FROM %1 WHERE %2 ORDER BY rowid LIMIT 1").arg(table, where),
                            params);
    }
    return rowid.isNull() ? std::nullopt : std::optional(rowid.toLongLong());
}

bool Importer::cashEntryThere(const SectionPlan &plan, const QStringList &values, QString *cashKey) const
{
    QVariantList params;
    const QString where = keyCondition(plan, values, params);
    QStringList key{where};
    // The key text is the condition followed by every parameter's text, so two entries with equal
    // values get equal keys.
    for (const QVariant &param : std::as_const(params))
        key << param.toString();
    *cashKey = key.join(QChar(0x1F));
    // The n-th equal entry of the file is there when the ledger held at least n of them before
    // this import; equal entries added by this import do not count.
    const int held =
        m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(quoted(plan.rule->table), where), params)
            .toInt();
    // Suppose the ledger holds 2 equal entries before the import and the file has 3. The first two
    // are there (1 <= 2, 2 <= 2). The third is not (3 <= 2 - 0 fails), so it is added. After that,
    // held is 3 and added is 1, so a fourth gives 4 <= 2, which fails, and it is added too.
    return m_cashSeen.value(*cashKey) + 1 <= held - m_cashAdded.value(*cashKey);
}

void Importer::fixUp(const SectionPlan &plan, const QVariantHash &before, QVariantHash &set)
{
    const auto current = [&](const QString &field) {
        // The value about to be written if there is one, else the row's present value, as trimmed
        // text; for an insert, before is empty.
        return (set.contains(field) ? set.value(field) : before.value(field)).toString().trimmed();
    };
    // An old or empty share type becomes the current type, and its tax code overwrites any given
    // one. Otherwise an empty tax code is filled in from the type. Because an empty type also
    // translates, a Verdipapir2 row can get values to write even when none of its columns had one.
    if (plan.rule->table == db::Verdipapir2::table) {
        namespace V = db::Verdipapir2;
        if (const auto change = TranslatedShareType(current(V::AKSJETYPE))) {
            set[V::AKSJETYPE] = change->shareType;
            set[V::SkattKode] = change->taxCode;
        } else if (current(V::SkattKode).isEmpty()) {
            if (const auto code = TaxCodeOf(current(V::AKSJETYPE)))
                set[V::SkattKode] = *code;
        }
    } else if (plan.rule->table == db::Aksjekjøp::table && current(db::Aksjekjøp::Type).isEmpty()) {
        set[db::Aksjekjøp::Type] = kTypeKjøp;
    } else if (plan.rule->table == db::Aksjesalg::table && current(db::Aksjesalg::Type).isEmpty()) {
        set[db::Aksjesalg::Type] = kTypeSalg;
    }
}

// A cash entry never looks up a row: it is either there already or inserted. Other rows are
// updated at the row they find, or inserted. Only readable values go into set, so an empty text
// leaves the existing field untouched, while an empty yes/no writes 0.
CashOutcome Importer::writeRow(const SectionPlan &plan, const QStringList &values, QString *cashKey)
{
    const bool isCash = plan.rule->matching == Matching::CashEntry;
    if (isCash && cashEntryThere(plan, values, cashKey))
        return CashOutcome::AlreadyThere;
    // Every cash entry not there yet is a row of its own.
    std::optional<qint64> rowid;
    if (!isCash)
        rowid = findRow(plan, values);
    QVariantHash set;
    for (int column = 0; column < plan.columns.size(); ++column)
        if (plan.columns[column])
            if (auto value = ImportedFieldValue(*plan.columns[column], values[column], m_session.notation))
                set[plan.columns[column]->name] = *value;

    const QString table = quoted(plan.rule->table);
    QVariantHash before;
    if (rowid) {
        // The existing row is read only so that fixUp can see its present values.
        const ResultSet row = m_db.query(QStringLiteral("SELECT * FROM %1 WHERE rowid = ?").arg(table), {*rowid});
        for (int field = 0; field < row.fields().size(); ++field)
            before[row.fields()[field]] = row.row(0).values[field];
    }
    fixUp(plan, before, set);
    if (set.isEmpty())
        return CashOutcome::NotCash;

    QStringList names;
    QVariantList params;
    for (auto it = set.constBegin(); it != set.constEnd(); ++it) {
        names << quoted(it.key());
        params << it.value();
    }
    if (rowid) {
        params << *rowid;
        // The names joined by " = ?, " plus the format's trailing " = ?" give a = ?, b = ?. The
        // params follow the same order from set, with rowid last for the WHERE.
        m_db.execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE rowid = ?").arg(table, names.join(" = ?, ")), params);
        return CashOutcome::NotCash;
    }
    const QString marks = QStringList(names.size(), QStringLiteral("?")).join(", ");
    m_db.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(", "), marks), params);
    // Only an inserted cash entry counts as Added.
    return isCash ? CashOutcome::Added : CashOutcome::NotCash;
}

// The commit is reached only when writeRow returns, so the cash counters never count a failed
// attempt. Retry repeats the whole row, Ignore skips it and goes on, and Abort returns false.
bool Importer::writeRecord(const SectionPlan &plan, const QStringList &values)
{
    for (;;) {
        try {
            Transaction record(m_db);
            QString cashKey;
            const CashOutcome outcome = writeRow(plan, values, &cashKey);
            record.commit();
            // Counted only once the row is written, so that a Retry counts it once.
            if (outcome != CashOutcome::NotCash)
                ++m_cashSeen[cashKey];
            if (outcome == CashOutcome::Added) {
                ++m_cashAdded[cashKey];
                ++m_result.cashAdded;
            } else if (outcome == CashOutcome::AlreadyThere) {
                ++m_result.cashAlreadyThere;
            }
            return true;
        } catch (const DbError &error) {
            switch (m_prompter.failure(error.message())) {
            case FailureChoice::Retry:
                continue;
            case FailureChoice::Ignore:
                return true;
            case FailureChoice::Abort:
                return false;
            }
        }
    }
}

TextImportResult Importer::run()
{
    // A missing file or a folder gives the missing-file message. clearTables needs a Yes to the
    // clear question; any other answer stops with an empty message.
    if (!FileExists(m_options.file) || QFileInfo(m_options.file).isDir())
        return stopped(kImportFileMissingMessage);
    if (m_options.clearTables && m_prompter.ask(kImportClearQuestion) != Answer::Yes)
        return stopped();
    QFile file(m_options.file);
    if (!file.open(QIODevice::ReadOnly))
        return stopped(kImportFileMissingMessage);

    // The overwriteAll option sets the flag before planning, so planSections asks nothing when it
    // is set.
    m_overwriteAll = m_options.overwriteAll;
    if (planSections(ReadExportSections(ExportFileLines(file.readAll()))) == Asked::Stop)
        return stopped(kImportAbortedMessage);

    // The total counts the planned rows of every table and is used for the progress bar.
    qint64 total = 0;
    for (const SectionPlan &plan : std::as_const(m_plans))
        total += plan.rows.size();
    qint64 done = 0;
    m_prompter.progress(0, total);

    // scope.commit() is reached only after every plan has been written; the Failed and break
    // returns leave before it.
    CommandScope scope(m_db);
    for (const SectionPlan &plan : std::as_const(m_plans)) {
        // With clearTables, each table is emptied, the blank row included, just before its own
        // rows are written, and BlankRowSeeding runs afterwards only in that case.
        if (m_options.clearTables)
            m_db.execute(QStringLiteral("DELETE FROM %1").arg(quoted(plan.rule->table)));
        for (const QStringList &values : plan.rows) {
            if (!writeRecord(plan, values)) {
                m_prompter.progress(0, 0);
                TextImportResult failed;
                failed.outcome = TextImportResult::Outcome::Failed;
                return failed;
            }
            // done runs across all tables, so the status number does not restart with each table.
            m_prompter.status(QStringLiteral("Importing %1 : %2").arg(plan.rule->table).arg(++done));
            m_prompter.progress(done, total);
            m_prompter.letEventsRun(m_session.BreakRequested);
            // A break request seen after a row ends the import with the aborted message, and the
            // flag is reset.
            if (m_session.BreakRequested) {
                m_session.BreakRequested = false;
                m_prompter.progress(0, 0);
                return stopped(kImportAbortedMessage);
            }
        }
    }
    if (m_options.clearTables)
        BlankRowSeeding(m_db);
    scope.commit();
    m_prompter.progress(total, total);
    m_prompter.status(QString());
    // LoadSettings is called only after a successful commit.
    LoadSettings(m_session);

    m_result.outcome = TextImportResult::Outcome::Imported;
    // The message reports the cash entries added and those already there.
    m_result.message = kImportDoneMessage + QLatin1Char('\n')
                       + kImportCashCountMessage.arg(m_result.cashAdded).arg(m_result.cashAlreadyThere);
    return m_result;
}

} // namespace

// nullopt means the field is left out of the write. Text is cut to field.size when that is
// positive, so "ABCDEF" with size 4 gives "ABCD"; Memo is never cut. Whole-number fields are
// rounded with llround, which rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3. Binary
// and Unknown fields are never written.
std::optional<QVariant> ImportedFieldValue(const FieldInfo &field, const QString &value, const Notation &notation)
{
    const QString text = value.trimmed();
    switch (field.type) {
    case FieldType::Date: {
        const QDate date = ImportedDate(text, notation);
        return date.isValid() ? std::optional<QVariant>(IsoDate(date)) : std::nullopt;
    }
    case FieldType::Boolean:
        if (text.isEmpty() || IsFalseWord(text))
            return QVariant(0);
        if (IsTrueWord(text))
            return QVariant(1);
        return std::nullopt;
    case FieldType::Text:
    case FieldType::Memo:
        if (text.isEmpty())
            return std::nullopt;
        return QVariant(field.type == FieldType::Text && field.size > 0 ? text.left(field.size) : text);
    case FieldType::Double:
    case FieldType::Short:
    case FieldType::Long: {
        if (text.isEmpty())
            return std::nullopt;
        const std::optional<double> number = ImportedNumber(text, notation);
        if (!number)
            return std::nullopt;
        if (field.type == FieldType::Double)
            return QVariant(*number);
        return QVariant(qint64(std::llround(*number)));
    }
    case FieldType::Binary:
    case FieldType::Unknown:
        break;
    }
    return std::nullopt;
}

std::optional<ShareTypeChange> TranslatedShareType(const QString &shareType)
{
    // The share types of the old version and the current types they became.
    static const QVector<std::pair<QString, ShareTypeChange>> oldTypes = {
        {"Industriaksje", {"Industri - Norske aksjer/grunnfondsbevis registrert i VPS", "A4"}},
        {"Skipsaksje", {"Shipping - Norske aksjer/grunnfondsbevis registrert i VPS", "A8"}},
        {"Bankaksje", {"Finans - Norske aksjer/grunnfondsbevis registrert i VPS", "A2"}},
        {"Andel aksje/obl. fon", {"Andeler i aksjefond registrert i VPS", "D"}},
        {"Forsikringsaksje", {"Finans - Norske aksjer/grunnfondsbevis registrert i VPS", "A2"}},
    };
    // An empty type gives the default type with its tax code, or an empty code when TaxCodeOf has
    // none. Other types must equal an old name exactly, letter case included; any other type gives
    // nullopt and stays as it is.
    const QString type = shareType.trimmed();
    if (type.isEmpty())
        return ShareTypeChange{kDefaultShareType, TaxCodeOf(kDefaultShareType).value_or(QString())};
    for (const auto &[oldType, change] : oldTypes)
        if (oldType == type)
            return change;
    return std::nullopt;
}

TextImportResult StartImport(Session &session, const TextImportOptions &options)
{
    // This form uses the session's own prompter.
    return StartImport(session, options, session.prompter());
}

TextImportResult StartImport(Session &session, const TextImportOptions &options, Prompter &prompter)
{
    // A fresh Importer is made for each call, so the cash counters and the overwrite-all answer
    // never carry over from one import to the next.
    return Importer(session, options, prompter).run();
}
