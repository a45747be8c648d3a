// Times the register's browse and seek on 10,000 securities, and building the lot list and
// executing, changing and deleting a sale over 5,000 open lots of one symbol.
#include "SyntheticPortfolio.h"

#include "data/Conversions.h"
#include "data/Database.h"
#include "register/Register.h"
#include "settings/Portfolio.h"
#include "settings/Session.h"
#include "lots/SaleExecution.h"
#include "transactions/TradeTables.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <functional>

namespace {

QTextStream out(stdout);

// Measures clock time only, unlike the other benchmarks, which also take processor time from
// std::clock.
void timed(const QString &what, const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    out << what << ": " << timer.elapsed() << " ms\n";
    out.flush();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    SilentPrompter prompter;
    QTemporaryDir dir;
    Session session(dir.path(), prompter);
    StartSession(session);
    // 10,000 securities with ten lots each, half of them partly sold; one symbol gets 5,000 lots.
    GenerateSyntheticPortfolio(session, {10000, 10, 5, 0, 0});
    {
        // Adds 5,000 open lots of 10 shares to SYN00000, with numbers B0 to B4999 and dates one
        // day apart from 1 January 1990. All are inserted inside one transaction and committed
        // once.
        Database &db = *session.MainDatabase;
        Transaction transaction(db);
        LotTable lots(db);
        Lot lot;
        lot.Ticker = QStringLiteral("SYN00000");
        lot.Antall = lot.Rest = 10;
        lot.Kurs = 100;
        lot.Type = QStringLiteral("Kjøp");
        for (int i = 0; i < 5000; ++i) {
            lot.Transnummer = QStringLiteral("B%1").arg(i);
            lot.Dato = QDate(1990, 1, 1).addDays(i);
            lots.insert(lot);
        }
        transaction.commit();
    }
    Database &db = *session.MainDatabase;

    // The argument true asks for the sorted browse that the label names.
    timed(QStringLiteral("browse the register of 10000 (sorted)"), [&] { LoadRegister(db, true); });
    timed(QStringLiteral("seek a name in the register"), [&] { SeekRegister(db, QStringLiteral("selskap 9999")); });

    LotList list;
    // A quantity of 0 lists the symbol's open lots without drawing a sale over them.
    timed(QStringLiteral("lot list of 5000 open lots"), [&] { list = VisKjøpsliste(db, QStringLiteral("SYN00000"), 0); });
    // Summing the rest of every listed lot makes the sale take every open share. The 5,000
    // inserted lots alone give 50,000.
    const QString quantity = GeneralNumber(SumLotList(list).rest);
    SaleForm form;
    form.Transnummer = QStringLiteral("BENCH");
    form.Ticker = QStringLiteral("SYN00000");
    form.Dato = QStringLiteral("01.01.2010");
    form.Antall = quantity;
    form.Kurs = QStringLiteral("120");
    form.Kurtasje = QStringLiteral("95");
    // Lists the lots again for the sale's quantity, read back from the form's text, so the list
    // passed to LagreSalg matches what the form sells.
    list = VisKjøpsliste(db, form.Ticker, NumberOrZero(form.Antall));
    timed(QStringLiteral("sale over every open lot (") + QString::number(list.size()) + QStringLiteral(" lots)"),
          [&] { out << LagreSalg(session, form, list, nullptr, true, {}, false).message << '\n'; });
    timed(QStringLiteral("open that sale for change and list its lots"),
          [&] { list = VisKjøpsliste(db, form.Ticker, NumberOrZero(form.Antall), form.Transnummer); });
    timed(QStringLiteral("replace it by the same sale"),
          [&] { LagreSalg(session, form, list, nullptr, false, form.Transnummer, false); });
    // Runs last because it removes the sale the two steps above depend on.
    timed(QStringLiteral("delete that sale"), [&] { DeleteSale(session, form.Transnummer); });
    return 0;
}
