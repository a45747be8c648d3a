#include "demo/DemoPortfolio.h"

#include "data/Conversions.h"
#include "data/DatabaseFiles.h"
#include "data/Schema.h"
#include "graphs/Graphs.h"
#include "lots/ActionExecution.h"
#include "lots/SaleExecution.h"
#include "prices/PriceSheet.h"
#include "register/Links.h"
#include "register/Register.h"
#include "register/RiskHistory.h"
#include "settings/Portfolio.h"
#include "settings/Session.h"
#include "settings/Settings.h"
#include "transactions/CashLedger.h"
#include "transactions/Dividends.h"
#include "transactions/Lots.h"

#include <QRandomGenerator>
#include <cmath>
#include <map>
#include <stdexcept>

namespace {

// A step that did not go through: the fill stops with its message.
struct StepFailed : std::runtime_error {
    explicit StepFailed(const QString &message) : std::runtime_error(message.toStdString()) {}
};

void require(bool done, const QString &step, const QString &message)
{
    if (!done)
        throw StepFailed(step + QStringLiteral(": ") + message);
}

struct DemoSecurity {
    const char *ticker;
    const char *name;
    const char *taxCode;  // the share type, by its tax code
    double firstRate;     // the rate the weekly walk starts from
    double nominal;       // the face value per share
};

const std::vector<DemoSecurity> &demoSecurities()
{
    static const std::vector<DemoSecurity> securities = {
        {"EQNR", "Equinor", "A7", 180, 2.5},           {"DNB", "DNB Bank", "A2", 165, 12.5},
        {"NHY", "Norsk Hydro", "A4", 46, 1.1},         {"TEL", "Telenor", "A5", 142, 6},
        {"ORK", "Orkla", "A3", 84, 1.25},              {"MOWI", "Mowi", "A10", 172, 7.5},
        {"YAR", "Yara International", "A4", 410, 1.7}, {"SCHA", "Schibsted A", "A6", 310, 0.5},
        {"FRO", "Frontline", "A8", 58, 1},             {"KOG", "Kongsberg Gruppen", "A4", 176, 1.25},
        {"ENTRA", "Entra", "A1", 186, 1},              {"NAS", "Norwegian Air Shuttle", "A9", 12, 0.1},
        {"FJVEST", "Fjordbank Vest", "A2", 120, 20},   {"FJNORD", "Fjordbank Nord", "A2", 64, 10},
        // The tax report knows a foreign share by the country code its ticker begins with.
        {"SE-VOLVB", "Volvo B", "C", 205, 1.2},        {"SE-ERICB", "Ericsson B", "C", 104, 5},
    };
    return securities;
}

// A made-up organisation number, nine digits, one per security of the demo.
QString organisationNumber(int index)
{
    return QString::number(990000101 + 1001 * index);
}

const QString kMerged = QStringLiteral("FJORD");
// Two indices of the market, kept in the price history only, for the graph that compares the
// portfolio's return with one: the one the graph window offers first, and another.
const QString kIndex = QStringLiteral("OSEBX");
const QString &kWindowIndex = kDefaultIndexSymbol;

// The demo's three years end with the year before today, so that the tax reports' last year
// holds its sales; a date is given by the demo's year (1 to 3, and 4 for today's year), month
// and day.
struct DemoCalendar {
    int firstYear;
    QDate on(int year, int month, int day) const { return QDate(firstYear + year - 1, month, day); }
    QDate bonus() const { return on(2, 6, 14); }   // ORK: ten shares give one new
    QDate merger() const { return on(2, 10, 11); } // FJVEST and FJNORD become FJORD
    QDate split() const { return on(3, 5, 9); }    // KOG: one share becomes five
};

QDate mondayOf(QDate date)
{
    return date.addDays(1 - date.dayOfWeek());
}

// The weekly rates: a random walk per security from a fixed seed, the Monday of each week,
// from the week of the first year's New Year's Day (so that every day of the demo has a rate at
// or before it) to the end of today's year (so that the walk is the same all year; the price
// history keeps the weeks up to today). The merged bank's rates start at the merger; the split
// and the bonus issue lower the rates after them as they lower the price per share.
class RateWalk {
public:
    explicit RateWalk(const DemoCalendar &calendar) : m_calendar(calendar)
    {
        QRandomGenerator random(20210104);
        const QDate start = mondayOf(calendar.on(1, 1, 1));
        for (const DemoSecurity &security : demoSecurities())
            walk(random, QString::fromLatin1(security.ticker), security.firstRate, start);
        walk(random, kMerged, 150, mondayOf(calendar.merger()));
        walk(random, kIndex, 1000, start);
        walk(random, kWindowIndex, 800, start);
    }

    // The rate of the week the date falls in.
    double rate(const QString &ticker, QDate date) const
    {
        return m_rates.at(ticker).at(mondayOf(date));
    }

    const std::map<QString, std::map<QDate, double>> &rates() const { return m_rates; }

private:
    void walk(QRandomGenerator &random, const QString &ticker, double first, QDate from)
    {
        const bool merging = ticker == QLatin1String("FJVEST") || ticker == QLatin1String("FJNORD");
        double level = first;
        for (QDate week = from; week <= m_calendar.on(4, 12, 31); week = week.addDays(7)) {
            if (merging && week > m_calendar.merger())
                break;
            double rate = level;
            if (ticker == QLatin1String("KOG") && week >= mondayOf(m_calendar.split()))
                rate /= 5;
            if (ticker == QLatin1String("ORK") && week >= mondayOf(m_calendar.bonus()))
                rate *= 10.0 / 11.0;
            m_rates[ticker][week] = std::round(rate * 100) / 100;
            // A slight upward drift with weekly moves of up to four per cent either way.
            level *= 1 + (random.generateDouble() - 0.48) * 0.08;
        }
    }

    DemoCalendar m_calendar;
    std::map<QString, std::map<QDate, double>> m_rates;
};

class DemoWriter {
public:
    DemoWriter(Session &session, const DemoCalendar &calendar)
        : m_session(session), m_n(session.notation), m_calendar(calendar), m_walk(calendar)
    {
    }

    void securities()
    {
        int index = 0;
        for (const DemoSecurity &security : demoSecurities()) {
            const QString ticker = QString::fromLatin1(security.ticker);
            RegisterRecord record = NewRegisterRecord();
            record.Ticker = ticker;
            describe(record, security, index++);
            if (record.SkattKode != QLatin1String("C"))
                addRisk(record, security.firstRate);
            const SaveResult saved = SaveSecurity(m_session, record, nullptr, false);
            require(saved.step == SaveStep::Saved, QStringLiteral("Verdipapir ") + ticker, saved.message);
        }
    }

    // The merger makes the new bank a bare record; it is given a name, share type, face value
    // and link as a user would give them.
    void describeMerged()
    {
        const DemoSecurity merged{"FJORD", "Fjordbank", "A2", 0, 20};
        ResultSet records = FindSecurity(*m_session.MainDatabase, kMerged);
        RegisterRecord record = ReadRegisterRecord(records, m_session);
        describe(record, merged, int(demoSecurities().size()));
        const SaveResult saved = SaveSecurity(m_session, record, &records, false);
        require(saved.step == SaveStep::Saved, QStringLiteral("Verdipapir ") + kMerged, saved.message);
    }

    void buy(const QString &ticker, QDate date, double antall)
    {
        const QString number = QStringLiteral("K%1").arg(++m_lots, 3, 10, QLatin1Char('0'));
        LotForm form = NewLotForm();
        form.Transnummer = number;
        form.Ticker = ticker;
        form.Dato = DateText(date, m_n);
        form.Antall = GeneralNumber(antall, m_n);
        const double kurs = m_walk.rate(ticker, date);
        form.Kurs = LotPriceAsLeft(kurs, m_n);
        form.Kurtasje = brokerage(antall, kurs);
        const LotSaveResult saved = SaveLot(m_session, form, nullptr, false);
        require(saved.done(), QStringLiteral("Kjøp ") + number, saved.message);
    }

    // A sale over the symbol's lots, oldest first.
    void sell(const QString &ticker, QDate date, double antall)
    {
        const SaleOrder order = saleOrder(ticker, date, antall);
        execute(order, VisKjøpsliste(*m_session.MainDatabase, ticker, antall));
    }

    // A sale that takes its shares from the lot bought on lotDate, as typed into its "Solgt".
    void sellFromLot(const QString &ticker, QDate date, QDate lotDate, double antall)
    {
        SaleOrder order = saleOrder(ticker, date, antall);
        LotList list = VisKjøpsliste(*m_session.MainDatabase, ticker, 0);
        std::size_t row = 0;
        while (row < list.size() && list[row].Dato != lotDate)
            ++row;
        require(row < list.size(), QStringLiteral("Salg ") + order.number, QStringLiteral("no lot of that date"));
        std::optional<HandAllocation> hand = TypeIntoSolgt(list, row, antall, 0);
        require(hand.has_value(), QStringLiteral("Salg ") + order.number, HandAllocationPrompt(list[row], m_n));
        order.antall = hand->antall;
        execute(order, hand->list);
    }

    // A cash dividend per share on the shares held on the date.
    void dividend(const QString &ticker, QDate date, double perShare)
    {
        const qint64 held = BeholdningFørDato(m_session, ticker, date);
        payDividend(ticker, date, double(held), perShare, true);
    }

    // A dividend paid in new shares, a share of the holding, valued at the week's rate.
    void dividendInShares(const QString &ticker, QDate date, double shareOfHolding)
    {
        const qint64 held = BeholdningFørDato(m_session, ticker, date);
        payDividend(ticker, date, std::round(double(held) * shareOfHolding), m_walk.rate(ticker, date), false);
    }

    void action(ActionKind kind, QDate date, const QString &ticker1, const QString &ticker2, double faktor1,
                double faktor2, const QString &newTicker)
    {
        ActionForm form;
        form.kind = kind;
        form.Dato = DateText(date, m_n);
        form.Ticker1 = ticker1;
        form.Ticker2 = ticker2;
        form.Faktor1 = GeneralNumber(faktor1, m_n);
        form.Faktor2 = GeneralNumber(faktor2, m_n);
        form.NyTicker1 = newTicker;
        const ActionResult result = UtførHendelse(m_session, form);
        require(result.done(), QStringLiteral("Hendelse ") + ticker1, result.message);
    }

    // A deposit (positive) or a withdrawal (negative) on the cash account.
    void cash(QDate date, double amount)
    {
        CashEntryForm form;
        form.Transnummer = QStringLiteral("B%1").arg(++m_cash, 3, 10, QLatin1Char('0'));
        form.Dato = DateText(date, m_n);
        form.Beløp = GeneralNumber(amount, m_n);
        const QString refusal = SaveCashEntry(m_session, form, nullptr, false);
        require(refusal.isEmpty(), QStringLiteral("Kontopost ") + form.Transnummer, refusal);
    }

    // The weekly rates up to today into the price history; each security takes its last rate.
    void prices()
    {
        if (!m_session.HistoryDatabase)
            m_session.HistoryDatabase = OpenWithRepair(m_session.historyDatabasePath(), PortfolioFile::History);
        QVector<PriceSheetRow> sheet;
        for (const auto &[ticker, weeks] : m_walk.rates())
            for (const auto &[week, rate] : weeks)
                if (week <= m_session.today())
                    sheet.append({DateText(week, m_n), GeneralNumber(rate, m_n), ticker});
        const PriceSaveResult saved = SaveRecords(m_session, sheet, RegisterUpdate::WithRegister);
        require(saved.outcome == PriceSaveResult::Outcome::Saved && saved.registerFailure.isEmpty(),
                QStringLiteral("Kurser"), saved.registerFailure);
    }

    // The year-end rates of the last two years and the tax value the "100%" button makes of the
    // last, for the wealth in the tax summary; the rate of the year before is where last year's
    // latent result starts for the lots bought before it.
    void yearEndRates()
    {
        const QDate yearEnd = m_calendar.on(3, 12, 31);
        const QDate yearBefore = mondayOf(m_calendar.on(2, 12, 31));
        for (const auto &[ticker, weeks] : m_walk.rates()) {
            if (ticker == kIndex || ticker == kWindowIndex || weeks.rbegin()->first < mondayOf(yearEnd))
                continue;
            ResultSet records = FindSecurity(*m_session.MainDatabase, ticker);
            RegisterRecord form = ReadRegisterRecord(records, m_session);
            form.Årskurs = GeneralNumber(m_walk.rate(ticker, yearEnd), m_n);
            form.Fjor = GeneralNumber(m_walk.rate(ticker, yearBefore), m_n);
            form.Omregnet = TaxValueFromYearPrice(form.Årskurs, 1, m_session);
            const SaveResult saved = SaveSecurity(m_session, form, &records, false);
            require(saved.step == SaveStep::Saved, QStringLiteral("Verdipapir ") + ticker, saved.message);
        }
    }

    // The last of the demo's years as the settings' period, a brokerage for every trade, and the
    // investor's name, tax rates and Akelius code for the tax summary and the Akelius export.
    void settings(int lastYear)
    {
        SettingsForm form = ReadSettingsForm(m_session);
        form.Start_Dato = DateText(QDate(lastYear, 1, 1), m_n);
        form.Slutt_Dato = DateText(QDate(lastYear, 12, 31), m_n);
        form.Min_Kurtasje = GeneralNumber(95, m_n);
        form.Kurtasje_Prosent = GeneralNumber(0.05, m_n);
        form.Firmanavn = QStringLiteral("Kari Nordmann");
        form.InntektProsent = GeneralNumber(37.84, m_n);
        form.FormueProsent = GeneralNumber(1, m_n);
        form.AkeliusKode = QStringLiteral("DEMO-0001");
        const QString refusal = SaveSettingsForm(m_session, form);
        require(refusal.isEmpty(), QStringLiteral("Faste data"), refusal);
    }

private:
    void describe(RegisterRecord &record, const DemoSecurity &security, int index)
    {
        record.Beskrivelse = QString::fromUtf8(security.name);
        for (const ShareType &type : ShareTypes())
            if (type.taxCode == QLatin1String(security.taxCode)) {
                record.Aksjetype = type.text;
                record.SkattKode = type.taxCode;
            }
        record.Foretagsnummer = organisationNumber(index);
        record.Pålydende = GeneralNumber(security.nominal, m_n);
        record.LinkType = kUserDefinedLink;
        record.LinkString = QStringLiteral("https://www.example.no/kurs/") + record.Ticker;
    }

    // Two yearly RISK amounts, a small share of the security's first rate.
    void addRisk(RegisterRecord &record, double firstRate)
    {
        RiskHistory history;
        for (int year : {1, 2}) {
            record.Riskdato = DateText(m_calendar.on(year, 12, 31), m_n);
            record.Riskbeløp = GeneralNumber(std::round(firstRate * year * 2) / 100, m_n);
            history.insert(record.Riskdato, record.Riskbeløp, m_session.today(), m_n);
        }
        record.RiskHistorie = history.text();
    }

    QString brokerage(double antall, double kurs)
    {
        const QString computed = ComputedBrokerage(m_session, antall, kurs);
        return computed.isEmpty() ? QStringLiteral("0") : computed;
    }

    SaleOrder saleOrder(const QString &ticker, QDate date, double antall)
    {
        SaleOrder order;
        order.number = QStringLiteral("S%1").arg(++m_sales, 3, 10, QLatin1Char('0'));
        order.ticker = ticker;
        order.dato = date;
        order.antall = antall;
        order.kurs = m_walk.rate(ticker, date);
        order.kurtasje = NumberOrZero(brokerage(antall, order.kurs), m_n);
        return order;
    }

    void execute(const SaleOrder &order, const LotList &list)
    {
        const SaleResult result = SaveSale(m_session, order, list, {});
        require(result.done(), QStringLiteral("Salg ") + order.number, result.message);
    }

    void payDividend(const QString &ticker, QDate date, double antall, double kurs, bool kontant)
    {
        const QString number = QStringLiteral("U%1").arg(++m_dividends, 3, 10, QLatin1Char('0'));
        const DividendForm form{number, ticker, DateText(date, m_n), GeneralNumber(antall, m_n),
                                GeneralNumber(kurs, m_n), kontant};
        const TradeResult result = UtførUtbytte(m_session, form);
        require(result.done(), QStringLiteral("Utbytte ") + number, result.message);
    }

    Session &m_session;
    const Notation &m_n;
    DemoCalendar m_calendar;
    RateWalk m_walk;
    int m_lots = 0;
    int m_sales = 0;
    int m_dividends = 0;
    int m_cash = 0;
};

int dataRows(Database &db, const QString &table)
{
    QStringList fields;
    for (const FieldInfo &field : db.catalog().fields(table))
        fields << field.name;
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(quoted(table), NotBlankRow(fields)))
        .toInt();
}

// The demo's three years, in date order, so that every sale and action meets the lots as
// they stood on its date.
void writeDemo(Session &session)
{
    const DemoCalendar calendar{session.today().year() - 3};
    const auto on = [&](int year, int month, int day) { return calendar.on(year, month, day); };
    DemoWriter demo(session, calendar);
    demo.settings(calendar.firstYear + 2);
    demo.securities();
    demo.cash(on(1, 1, 4), 600000);

    const QDate start = on(1, 1, 12);
    for (const char *ticker : {"EQNR", "DNB", "NHY", "TEL", "ORK", "MOWI", "FJVEST", "FJNORD", "SE-VOLVB"})
        demo.buy(QString::fromLatin1(ticker), start, 100);
    demo.buy(QStringLiteral("NHY"), start, 400);
    demo.buy(QStringLiteral("YAR"), on(1, 3, 16), 40);
    demo.buy(QStringLiteral("SCHA"), on(1, 3, 16), 60);
    demo.buy(QStringLiteral("KOG"), on(1, 3, 16), 80);
    demo.buy(QStringLiteral("EQNR"), on(1, 5, 11), 100);
    demo.buy(QStringLiteral("NHY"), on(1, 5, 11), 300);
    demo.buy(QStringLiteral("FRO"), on(1, 5, 11), 500);
    demo.buy(QStringLiteral("ENTRA"), on(1, 5, 11), 100);
    demo.buy(QStringLiteral("NAS"), on(1, 5, 11), 2000);
    demo.buy(QStringLiteral("SE-ERICB"), on(1, 5, 11), 200);
    demo.dividend(QStringLiteral("EQNR"), on(1, 5, 18), 2.1);
    demo.dividend(QStringLiteral("ORK"), on(1, 4, 20), 2.75);
    demo.buy(QStringLiteral("DNB"), on(1, 9, 14), 100);
    demo.buy(QStringLiteral("TEL"), on(1, 9, 14), 80);
    demo.buy(QStringLiteral("MOWI"), on(1, 9, 14), 50);
    demo.sell(QStringLiteral("NHY"), on(1, 11, 16), 600);

    demo.cash(on(2, 1, 3), 100000);
    demo.buy(QStringLiteral("EQNR"), on(2, 2, 15), 100);
    demo.buy(QStringLiteral("KOG"), on(2, 2, 15), 40);
    demo.buy(QStringLiteral("SE-VOLVB"), on(2, 2, 15), 50);
    demo.dividend(QStringLiteral("DNB"), on(2, 5, 3), 9);
    demo.dividend(QStringLiteral("TEL"), on(2, 5, 10), 9.3);
    demo.dividend(QStringLiteral("YAR"), on(2, 5, 10), 30);
    demo.dividendInShares(QStringLiteral("FRO"), on(2, 5, 24), 0.05);
    demo.action(ActionKind::Fondsemisjon, calendar.bonus(), QStringLiteral("ORK"), {}, 10, 1, {});
    demo.sell(QStringLiteral("EQNR"), on(2, 8, 16), 150);
    demo.action(ActionKind::Fusjon, calendar.merger(), QStringLiteral("FJVEST"), QStringLiteral("FJNORD"), 1, 0.5,
                kMerged);
    demo.describeMerged();
    demo.buy(QStringLiteral("NHY"), on(2, 11, 15), 200);
    demo.buy(QStringLiteral("ENTRA"), on(2, 11, 15), 100);

    demo.buy(QStringLiteral("DNB"), on(3, 2, 14), 50);
    demo.buy(QStringLiteral("SE-ERICB"), on(3, 2, 14), 300);
    demo.buy(QStringLiteral("YAR"), on(3, 2, 14), 20);
    // The later Telenor lot is sold first, chosen by hand.
    demo.sellFromLot(QStringLiteral("TEL"), on(3, 3, 14), on(1, 9, 14), 80);
    // Sold before this year's dividend, which then corrects the Swedish shares' cost.
    demo.sell(QStringLiteral("SE-VOLVB"), on(3, 3, 14), 100);
    demo.action(ActionKind::Justering, calendar.split(), QStringLiteral("KOG"), {}, 1, 5, {});
    demo.dividend(QStringLiteral("DNB"), on(3, 4, 25), 12.5);
    demo.dividend(QStringLiteral("EQNR"), on(3, 5, 16), 6.5);
    demo.dividend(QStringLiteral("SE-VOLVB"), on(3, 4, 11), 14);
    demo.dividend(kMerged, on(3, 5, 16), 5);
    demo.sell(QStringLiteral("DNB"), on(3, 6, 13), 150);
    demo.cash(on(3, 6, 30), -50000);
    demo.sell(QStringLiteral("KOG"), on(3, 8, 15), 300);
    demo.sell(kMerged, on(3, 9, 12), 80);
    demo.buy(QStringLiteral("MOWI"), on(3, 10, 10), 50);
    demo.buy(QStringLiteral("SCHA"), on(3, 10, 10), 30);
    demo.sell(QStringLiteral("NAS"), on(3, 11, 14), 2000);
    demo.sell(QStringLiteral("ORK"), on(3, 12, 12), 60);

    demo.prices();
    demo.yearEndRates();
}

// Confirms every question and keeps no messages: the demo is written without a user to ask.
class ConfirmingPrompter : public Prompter {
public:
    void inform(const QString &, const QString &) override {}
    Answer ask(const Question &) override { return Answer::Yes; }
    std::optional<QString> input(const Question &question) override { return question.defaultText; }
    FailureChoice failure(const QString &) override { return FailureChoice::Abort; }
    void status(const QString &) override {}
    void progress(qint64, qint64) override {}
    void letEventsRun(bool &) override {}
};

} // namespace

bool PortfolioHoldsData(Session &session)
{
    Database &db = *session.MainDatabase;
    for (const QString &table :
         {db::Verdipapir2::table, db::Aksjekjøp::table, db::Aksjesalg::table, db::Transaksjon::table})
        if (dataRows(db, table) > 0)
            return true;
    return session.HistoryDatabase && dataRows(*session.HistoryDatabase, db::History::table) > 0;
}

QString FillDemoPortfolio(Session &session)
{
    if (PortfolioHoldsData(session))
        return kDemoNeedsEmptyPortfolioMessage;
    try {
        writeDemo(session);
    } catch (const StepFailed &failed) {
        return QString::fromStdString(failed.what());
    }
    return {};
}

QString CreateDemoPortfolio(const QString &folder, QDate today)
{
    ConfirmingPrompter prompter;
    Session session(folder, prompter);
    session.setToday(today);
    try {
        StartSession(session, {.createMissingHistory = true});
        return FillDemoPortfolio(session);
    } catch (const DbError &error) {
        return error.message();
    }
}
