/*
 * Builds portfolios for tests: each step fills a form the way a window would, hands it to the
 * core's save operation with the builder's session, and turns any result that did not go through
 * into a thrown std::runtime_error naming the step. Steps return the builder so calls can chain.
 * Their order matters, because a sale reads the lots already saved for its ticker. The form
 * helpers are static and save nothing, so tests can also save a form themselves and inspect the
 * result.
 */
#include "PortfolioBuilder.h"

#include "data/Conversions.h"
#include "register/Register.h"
#include "settings/Session.h"

#include <stdexcept>

namespace {

// Stops the test: a portfolio that could not be built makes every later check meaningless.
[[noreturn]] void stop(const QString &step, const QString &message)
{
    // Throwing leaves any call depth at once, and gtest reports the uncaught exception as a failed
    // test; step "buy K1" with message m gives "buy K1 did not go through: m".
    throw std::runtime_error((step + QStringLiteral(" did not go through: ") + message).toStdString());
}

void require(const TradeResult &result, const QString &step)
{
    // Only done() counts as success; any other outcome stops with the result's own message.
    if (!result.done())
        stop(step, result.message);
}

} // namespace

PortfolioBuilder &PortfolioBuilder::security(const QString &ticker, const QString &name, const QString &kurs)
{
    // Starting from NewRegisterRecord keeps its defaults for every field not set here; an empty
    // name or price is stored as given.
    RegisterRecord record = NewRegisterRecord();
    record.Ticker = ticker;
    record.Beskrivelse = name;
    record.Kurs = kurs;
    // Anything but SaveStep::Saved, including steps short of saving, is treated as a failure.
    const SaveResult saved = SaveSecurity(m_session, record, nullptr, false);
    if (saved.step != SaveStep::Saved)
        stop(QStringLiteral("security ") + ticker, saved.message);
    return *this;
}

PortfolioBuilder &PortfolioBuilder::buy(const QString &number, const QString &ticker, const QString &dato,
                                        const QString &antall, const QString &kurs, const QString &kurtasje,
                                        const QString &type)
{
    // The step name carries the transaction number, so a failure shows which buy in a chain went
    // wrong.
    require(SaveLot(m_session, lotForm(number, ticker, dato, antall, kurs, kurtasje, type), nullptr, false),
            QStringLiteral("buy ") + number);
    return *this;
}

PortfolioBuilder &PortfolioBuilder::sell(const QString &number, const QString &ticker, const QString &dato,
                                         const QString &antall, const QString &kurs, const QString &kurtasje)
{
    require(saveSale(saleForm(number, ticker, dato, antall, kurs, kurtasje)), QStringLiteral("sell ") + number);
    return *this;
}

PortfolioBuilder &PortfolioBuilder::dividend(const QString &number, const QString &ticker, const QString &dato,
                                             const QString &antall, const QString &kurs, DividendPaid paid)
{
    // The last field is true only for DividendPaid::InCash; InShares gives false.
    const DividendForm form{number, ticker, dato, antall, kurs, paid == DividendPaid::InCash};
    require(UtførUtbytte(m_session, form), QStringLiteral("dividend ") + number);
    return *this;
}

LotForm PortfolioBuilder::lotForm(const QString &number, const QString &ticker, const QString &dato,
                                  const QString &antall, const QString &kurs, const QString &kurtasje,
                                  const QString &type)
{
    // NewLotForm provides the defaults for the fields left unset, unlike saleForm, which starts
    // from a default-constructed SaleForm.
    LotForm form = NewLotForm();
    form.Transnummer = number;
    form.Ticker = ticker;
    form.Dato = dato;
    form.Antall = antall;
    form.Kurs = kurs;
    form.Kurtasje = kurtasje;
    form.Type = type;
    return form;
}

SaleForm PortfolioBuilder::saleForm(const QString &number, const QString &ticker, const QString &dato,
                                    const QString &antall, const QString &kurs, const QString &kurtasje)
{
    SaleForm form;
    form.Transnummer = number;
    form.Ticker = ticker;
    form.Dato = dato;
    form.Antall = antall;
    form.Kurs = kurs;
    form.Kurtasje = kurtasje;
    return form;
}

SaleResult PortfolioBuilder::saveSale(const SaleForm &form)
{
    // Reads the ticker's lots for the quantity typed, parsed in the session's notation through
    // NumberOrZero, before the sale is saved.
    const LotList list =
        VisKjøpsliste(*m_session.MainDatabase, form.Ticker, NumberOrZero(form.Antall, m_session.notation));
    // The list just read is passed in with the form, so the sale is allocated over the lots that
    // exist at this moment.
    return LagreSalg(m_session, form, list, nullptr, true, {}, false);
}
