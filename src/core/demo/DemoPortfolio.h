#pragma once
// The demo portfolio: a small made-up portfolio written into an empty portfolio through the
// same operations the windows and fyrval-cli use, so that every window and report has data to
// show. Its trades cover the three years before today's and are the same for every today in
// one year: fixed days, quantities and a seeded price walk; the weekly rates run on to today.
//
// Fourteen Norwegian securities (two of them merge into a fifteenth) and two Swedish ones, with
// share types, organisation numbers, face values, RISK entries and a link text; purchases in
// each of the three years; sales over several lots and one sale allocated by hand; dividends in
// cash and in shares; a split, a merger and a bonus issue; deposits and a withdrawal; a weekly
// rate per security and the last two year-end rates; a brokerage rule, tax rates and an Akelius
// code; and the last of the years as the settings' period, the tax reports' last year.

#include <QDate>
#include <QString>

class Session;

inline const QString kDemoNeedsEmptyPortfolioMessage = QStringLiteral(
    "Demoporteføljen kan bare legges i en tom portefølje, og denne har allerede verdipapirer, kjøp, salg, "
    "kontoposter eller kurser. Velg en tom mappe.");

// Whether the portfolio holds anything beyond the blank rows a new file is seeded with: a
// security, lot, sale row, cash entry or stored rate.
bool PortfolioHoldsData(Session &session);

// Fills the session's empty portfolio with the demo portfolio. The session's prompter must
// confirm the questions a corporate action asks. Returns "" when done, else the message of
// the step that did not go through (kDemoNeedsEmptyPortfolioMessage for a portfolio with data,
// which is left untouched).
QString FillDemoPortfolio(Session &session);

// Opens the portfolio in the folder (creating its files when missing) in a session of its
// own, which confirms every question, and fills it as FillDemoPortfolio does; a storage failure
// gives its message too. For the main window, whose own session stays on the portfolio it has
// open.
QString CreateDemoPortfolio(const QString &folder, QDate today);
