#pragma once

#include "transactions/Dividends.h"
#include "transactions/Lots.h"
#include "lots/SaleExecution.h"

#include <QString>

class Session;

enum class DividendPaid { InCash, InShares };

// Sets up a portfolio for a test through the core's own operations, saved as the windows save
// them: PortfolioBuilder(session).security("NHY").buy("K1", "NHY", "01.01.2003", "100", "10").
// Numbers and dates are texts as a user types them (Norwegian notation). A step that does not
// go through stops the test with the step and the core's message.
class PortfolioBuilder {
public:
    explicit PortfolioBuilder(Session &session) : m_session(session) {}

    // Registers the security, with its name and price when given.
    PortfolioBuilder &security(const QString &ticker, const QString &name = {}, const QString &kurs = {});
    PortfolioBuilder &buy(const QString &number, const QString &ticker, const QString &dato, const QString &antall,
                          const QString &kurs, const QString &kurtasje = QStringLiteral("0"),
                          const QString &type = kTypeKjøp);
    // A new sale over the symbol's lots, first in, first out.
    PortfolioBuilder &sell(const QString &number, const QString &ticker, const QString &dato, const QString &antall,
                           const QString &kurs, const QString &kurtasje = QStringLiteral("0"));
    PortfolioBuilder &dividend(const QString &number, const QString &ticker, const QString &dato,
                               const QString &antall, const QString &kurs, DividendPaid paid = DividendPaid::InCash);

    // The forms the steps save, for tests that save a form themselves and look at the result.
    static LotForm lotForm(const QString &number, const QString &ticker, const QString &dato, const QString &antall,
                           const QString &kurs, const QString &kurtasje = QStringLiteral("0"),
                           const QString &type = kTypeKjøp);
    static SaleForm saleForm(const QString &number, const QString &ticker, const QString &dato,
                             const QString &antall, const QString &kurs,
                             const QString &kurtasje = QStringLiteral("0"));
    // Saves the form as a new sale allocated first in, first out, as the sale window saves it.
    SaleResult saveSale(const SaleForm &form);

private:
    Session &m_session;
};
