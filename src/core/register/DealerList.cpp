/*
 * Reads a list of securities from a file in one of two database formats and copies its fields onto
 * the register's securities, adding unknown ones when asked. Both readers map rows to
 * DealerSecurity by field name, ignoring case, so a missing field reads as null and leaves the
 * register's value alone. UpdateRegisterFromDealerList asks every question and reads the whole
 * list before touching the register. It then works through the list inside one command scope, with
 * a transaction for each security. A failed read can be retried, and a failed security can be
 * retried, skipped or made to abort the update.
 */
#include "register/DealerList.h"

#include "data/CommandScope.h"
#include "data/Conversions.h"
#include "data/FileCheck.h"
#include "data/Schema.h"
#include "migration/AccessReader.h"
#include "register/Register.h"
#include "register/RegisterTable.h"
#include "settings/Session.h"

#include <QDir>

namespace {

// A symbol of the list is at most ten characters; a longer one is not a share's.
constexpr int kLongestDealerSymbol = 10;
// Names longer than this are cut to it when copied.
constexpr int kNameLength = 50;

// The list's rows by their field names, whatever their letter case; a missing field is null.
QVector<DealerSecurity> listedSecurities(const QStringList &fields, const QVector<QVector<QVariant>> &rows)
{
    // Returns -1 for a field the list lacks, and at then yields a null QVariant for it.
    const auto column = [&](const char *name) {
        for (int i = 0; i < fields.size(); ++i)
            if (fields.at(i).compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    };
    const int ticker = column("Ticker"), name = column("Name"), yearRate = column("YearRate"), asset = column("Asset"),
              recalced = column("Recalced"), companyNumber = column("CompanyNumber"), stockType = column("StockType"),
              riskHistory = column("RiskHistory"), assetNumber = column("AssetNumber");
    QVector<DealerSecurity> securities;
    securities.reserve(rows.size());
    for (const QVector<QVariant> &values : rows) {
        const auto at = [&](int i) { return i < 0 ? QVariant() : values.at(i); };
        securities.append({at(ticker), at(name), at(yearRate), at(asset), at(recalced), at(companyNumber),
                           at(stockType), at(riskHistory), at(assetNumber)});
    }
    return securities;
}

QVector<DealerSecurity> readSqliteList(const QString &path)
{
    std::unique_ptr<Database> list = Database::open(path, Database::Mode::ReadOnlyForeign);
    // Ordering by rowid keeps the file's row order; the extra rowid column matches none of the
    // names looked up.
    const ResultSet rows = list->query(QStringLiteral("SELECT rowid, * FROM Aksjer ORDER BY rowid"));
    QVector<QVector<QVariant>> values;
    values.reserve(rows.count());
    for (int r = 0; r < rows.count(); ++r)
        values.append(rows.row(r).values);
    return listedSecurities(rows.fields(), values);
}

QVector<DealerSecurity> readAccessList(const QString &path)
{
    AccessReader reader(path);
    const std::optional<AccessRows> rows = reader.rows(QStringLiteral("Aksjer"));
    // Turning the reader's error into a DbError lets the caller's retry loop treat both formats
    // alike.
    if (!rows)
        throw DbError(DbErrorKind::Storage, reader.error());
    QStringList fields;
    for (const AccessField &field : rows->fields)
        fields << field.name;
    return listedSecurities(fields, rows->rows);
}

// Copies the list's non-null fields onto the security.
void copyListed(const DealerSecurity &listed, Security &security)
{
    // Each field is copied only when present, so a null in the list never blanks a stored value.
    if (!listed.Name.isNull())
        security.BESKRIVELSE = TextOrEmpty(listed.Name).left(kNameLength);
    if (!listed.YearRate.isNull())
        security.ÅRSKURS = NumberOrZero(listed.YearRate);
    if (!listed.Asset.isNull())
        security.PÅLYDENDE = NumberOrZero(listed.Asset);
    if (!listed.Recalced.isNull())
        security.OMREGNET = NumberOrZero(listed.Recalced);
    if (!listed.CompanyNumber.isNull())
        security.FORETAGSNUMMER = TextOrEmpty(listed.CompanyNumber);
    if (!listed.StockType.isNull())
        security.AKSJETYPE = TextOrEmpty(listed.StockType);
    if (!listed.RiskHistory.isNull())
        security.RiskHistorie = TextOrEmpty(listed.RiskHistory);
    if (!listed.AssetNumber.isNull())
        security.ISIN = TextOrEmpty(listed.AssetNumber);
}

} // namespace

QVector<DealerSecurity> ReadDealerList(const QString &path)
{
    if (IsAccessFile(path))
        return readAccessList(path);
    return readSqliteList(path);
}

QString DealerListProgressText(int index, int count, const QString &ticker)
{
    // The 64-bit product keeps a large index from overflowing int: index 3 of 8 gives 300/8 = 37
    // percent, and a count of 0 gives 0.
    const int percent = count > 0 ? int(100LL * index / count) : 0;
    return QStringLiteral("Oppdaterer verdipapirer (%1%) for Ticker %2").arg(percent).arg(ticker);
}

QString DealerListPath(const Session &session)
{
    return QDir(session.ProgramFolder).filePath(db::SymbolFil);
}

DealerListResult UpdateRegisterFromDealerList(Session &session, const QString &path, std::optional<bool> addNew)
{
    Prompter &prompter = session.prompter();
    DealerListResult result;
    // Any answer but Yes returns the default result, and nothing is read or changed.
    if (prompter.ask(kDealerListConfirm) != Answer::Yes)
        return result;
    // A caller that passes addNew skips this question; Cancel stops before the file is checked.
    if (!addNew) {
        const Answer answer = prompter.ask(kDealerListAddNew);
        if (answer == Answer::Cancel)
            return result;
        addNew = answer == Answer::Yes;
    }
    if (!FileExists(path)) {
        prompter.inform(kDealerListMissing);
        return result;
    }

    // Every question waits until here: the list is read whole before the register is locked.
    QVector<DealerSecurity> listed;
    // Retry reads the file again; any other choice returns with the register untouched.
    for (;;) {
        try {
            listed = ReadDealerList(path);
            break;
        } catch (const DbError &error) {
            if (prompter.failure(error.message()) != FailureChoice::Retry)
                return result;
        }
    }

    Database &db = *session.MainDatabase;
    prompter.status(kDealerListWorking);
    CommandScope command(db);
    RegisterTable securities(db);
    for (int i = 0; i < listed.size(); ++i) {
        QString listedSymbol = TextOrEmpty(listed[i].Ticker);
        // Only trailing spaces are removed; leading spaces count toward the ten-character limit.
        while (listedSymbol.endsWith(QLatin1Char(' ')))
            listedSymbol.chop(1);
        // Skipped rows show no progress and count neither as added nor as updated.
        if (listedSymbol.isEmpty() || listedSymbol.size() > kLongestDealerSymbol)
            continue;
        const QString symbol = SymbolFromField(listedSymbol);
        prompter.status(DealerListProgressText(i, int(listed.size()), symbol));
        for (;;) {
            try {
                // Each security's lookup and write run in their own transaction, committed before
                // the next row.
                Transaction row(db);
                std::optional<Security> security = securities.find(symbol);
                if (security) {
                    copyListed(listed[i], *security);
                    securities.update(*security);
                    ++result.updated;
                } else if (*addNew) {
                    Security added;
                    added.TICKER = symbol;
                    copyListed(listed[i], added);
                    securities.insert(added);
                    ++result.added;
                }
                row.commit();
                break;
            } catch (const DbError &error) {
                const FailureChoice choice = prompter.failure(error.message());
                // Abort returns an empty result with done false, without reaching
                // command.commit().
                if (choice == FailureChoice::Abort) {
                    prompter.status({});
                    return {};
                }
                // Ignore skips this security; any other choice runs its transaction again.
                if (choice == FailureChoice::Ignore)
                    break;
            }
        }
    }
    // Committed once, after every row has been handled or skipped.
    command.commit();
    prompter.status({});
    result.done = true;
    // Only the count of added securities is reported, and only when it is above zero.
    result.message = kDealerListFinished + QLatin1Char('\n');
    if (result.added > 0)
        result.message += QStringLiteral("Det ble lagt til %1 poster.").arg(result.added);
    return result;
}
