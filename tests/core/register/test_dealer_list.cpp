/*
 * Tests UpdateRegisterFromDealerList against a dealer's list written as an SQLite file. The call
 * asks first for confirmation and then whether to add new securities. Existing securities take the
 * list's non-null fields and new ones are added only on Yes. The list file must be left
 * byte-for-byte unchanged. The second test covers every way the update stops without changing the
 * register: a refusal, a cancel, a missing file and a file lacking the table.
 */
#include "PortfolioBuilder.h"
#include "TestFolder.h"

#include "data/Schema.h"
#include "register/DealerList.h"
#include "register/RegisterTable.h"

#include <QCryptographicHash>
#include <QFile>
#include <sqlite3.h>

namespace {

// A dealer's list as another program writes it: an SQLite file with the table Aksjer.
void writeDealerList(const QString &path, const QStringList &inserts)
{
    sqlite3 *db = nullptr;
    // ASSERT_EQ works here because the function returns void, and a failure returns from it at
    // once.
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    // The inserts give their values by position, so each insert must follow this column order.
    QStringList sql{QStringLiteral("CREATE TABLE Aksjer (Ticker TEXT, Name TEXT, YearRate DOUBLE, Asset DOUBLE, "
                                   "Recalced DOUBLE, CompanyNumber TEXT, StockType TEXT, RiskHistory TEXT, "
                                   "AssetNumber TEXT)")};
    for (const QString &values : inserts)
        sql << QStringLiteral("INSERT INTO Aksjer VALUES (%1)").arg(values);
    // The CREATE and all the inserts run as one semicolon-joined script in a single sqlite3_exec
    // call.
    ASSERT_EQ(sqlite3_exec(db, sql.join(';').toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

// A SHA-256 of the file's contents, compared before and after to show the update never writes the
// list.
QByteArray hashOf(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

} // namespace

TEST(DealerList, UpdatesListedSecuritiesAndAddsNewOnesOnlyWhenAsked)
{
    // Runs the whole scenario once for each answer to the add-new question, with a fresh portfolio
    // each time.
    for (const Answer addNew : {Answer::No, Answer::Yes}) {
        TestPortfolio portfolio;
        PortfolioBuilder(*portfolio.session).security("NHY", "Hydro").security("STL", "Statoil");
        RegisterTable securities(portfolio.db());
        Security statoil = *securities.find(QStringLiteral("STL"));
        // STL gets a known ÅRSKURS, so the list's all-NULL STL row can be shown to leave it alone.
        statoil.ÅRSKURS = 99;
        securities.update(statoil);

        const QString path = DealerListPath(*portfolio.session);
        // The rows cover several cases: a symbol with trailing spaces and a 76-character name, a
        // row of NULLs, an 11-character symbol, a lowercase symbol, and a row with no symbol.
        writeDealerList(path, {
                                  QStringLiteral("'NHY  ', 'Norsk Hydro ASA %1', 250.5, 20, 21, '914778271', "
                                                 "'Aksje', NULL, 'NO0005052605'")
                                      .arg(QString(60, QLatin1Char('x'))),
                                  QStringLiteral("'STL', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL"),
                                  QStringLiteral("'ABCDEFGHIJK', 'For langt symbol', 1, 1, 1, '', '', '', ''"),
                                  QStringLiteral("'ork', 'Orkla', 60, 1.25, 2, NULL, NULL, NULL, NULL"),
                                  QStringLiteral("NULL, 'Uten symbol', 1, 1, 1, NULL, NULL, NULL, NULL"),
                              });
        const QByteArray before = hashOf(path);

        // The prompter's answers are used in order: confirm first, then add-new.
        portfolio.prompter.expect(kDealerListConfirm.id, Answer::Yes);
        portfolio.prompter.expect(kDealerListAddNew.id, addNew);
        const DealerListResult result = UpdateRegisterFromDealerList(*portfolio.session, path);
        ASSERT_TRUE(result.done);

        const Security hydro = *securities.find(QStringLiteral("NHY"));
        // "Norsk Hydro ASA " is 16 characters and is followed by 60 x's; the 76 characters are cut
        // to 50. The symbol "NHY  " still matched NHY.
        EXPECT_EQ(hydro.BESKRIVELSE.size(), 50);
        EXPECT_TRUE(hydro.BESKRIVELSE.startsWith(QStringLiteral("Norsk Hydro ASA x")));
        EXPECT_EQ(hydro.ÅRSKURS, 250.5);
        EXPECT_EQ(hydro.PÅLYDENDE, 20);
        EXPECT_EQ(hydro.OMREGNET, 21);
        EXPECT_EQ(hydro.FORETAGSNUMMER, QStringLiteral("914778271"));
        EXPECT_EQ(hydro.ISIN, QStringLiteral("NO0005052605"));
        // Null fields of the list change nothing.
        EXPECT_EQ(securities.find(QStringLiteral("STL"))->ÅRSKURS, 99);
        EXPECT_EQ(securities.find(QStringLiteral("STL"))->BESKRIVELSE, QStringLiteral("Statoil"));
        // The 11-character symbol is skipped even when adding is allowed.
        EXPECT_FALSE(securities.exists(QStringLiteral("ABCDEFGHIJK")));

        if (addNew == Answer::Yes) {
            // The lowercase 'ork' is added under the uppercase symbol ORK.
            ASSERT_TRUE(securities.exists(QStringLiteral("ORK")));
            EXPECT_EQ(securities.find(QStringLiteral("ORK"))->ÅRSKURS, 60);
            EXPECT_EQ(result.added, 1);
            EXPECT_EQ(result.message, kDealerListFinished + QStringLiteral("\nDet ble lagt til 1 poster."));
        } else {
            EXPECT_FALSE(securities.exists(QStringLiteral("ORK")));
            EXPECT_EQ(result.added, 0);
            EXPECT_EQ(result.message, kDealerListFinished + QStringLiteral("\n"));
        }
        // Both existing securities count as updated, including STL, whose row changed nothing.
        EXPECT_EQ(result.updated, 2);
        // The list is read, never written.
        EXPECT_EQ(hashOf(path), before);
    }
}

TEST(DealerList, StopsWithoutWritingWhenDeclinedMissingOrUnreadable)
{
    TestPortfolio portfolio;
    PortfolioBuilder(*portfolio.session).security("NHY", "Hydro");
    const QString path = DealerListPath(*portfolio.session);

    portfolio.prompter.expect(kDealerListConfirm.id, Answer::No);
    // Answering No to the confirmation stops before anything else is asked.
    EXPECT_FALSE(UpdateRegisterFromDealerList(*portfolio.session, path).done);

    portfolio.prompter.expect(kDealerListConfirm.id, Answer::Yes);
    portfolio.prompter.expect(kDealerListAddNew.id, Answer::Cancel);
    EXPECT_FALSE(UpdateRegisterFromDealerList(*portfolio.session, path).done);

    portfolio.prompter.expect(kDealerListConfirm.id, Answer::Yes);
    // No list has been written yet, so this call fails after the confirmation and shows
    // kDealerListMissing.
    EXPECT_FALSE(UpdateRegisterFromDealerList(*portfolio.session, path, false).done);
    EXPECT_EQ(portfolio.prompter.messages.last(), kDealerListMissing);

    // A file with no Aksjer table is a failure; Abort leaves the register as it was.
    writeDealerList(path, {});
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    sqlite3_exec(db, "DROP TABLE Aksjer", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    portfolio.prompter.expect(kDealerListConfirm.id, Answer::Yes);
    // Abort answers the failure prompt; the check below shows the register was not changed.
    portfolio.prompter.failureChoices = {FailureChoice::Abort};
    EXPECT_FALSE(UpdateRegisterFromDealerList(*portfolio.session, path, true).done);
    EXPECT_EQ(RegisterTable(portfolio.db()).find(QStringLiteral("NHY"))->BESKRIVELSE, QStringLiteral("Hydro"));
}
