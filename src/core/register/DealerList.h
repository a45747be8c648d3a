#pragma once

// The dealer's list of securities, SYMBOL.MDB in the portfolio folder: once a year it brings
// the year-end prices, tax values and RISK amounts of the securities it lists into the register,
// and can add those the register lacks. The file is read, never written.

#include "data/Prompter.h"

#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>
#include <optional>

class Session;

inline const Question kDealerListConfirm{
    .id = "dealerlist.update",
    .kind = QuestionKind::Confirmation,
    .text = QStringLiteral("Denne funksjonen oppdaterer verdipapir verdiene fra en ekstern database ved navn SYMBOL.MDB.\n"
                           "Denne filen blir tilsendt fra forhandler minst en gang i året, og vil oppdatere Årskurs, "
                           "Årskurs forrige år, Ticker koder, Beskrivelse og Risk verdier.\n"
                           "Vil du oppdatere databasen nå?")};
inline const Question kDealerListAddNew{.id = "dealerlist.addnew",
                                        .kind = QuestionKind::Choice,
                                        .text = QStringLiteral("Vil du legge til nye verdipapirer?"),
                                        .buttons = Buttons::YesNoCancel,
                                        .defaultAnswer = Answer::No};
inline const QString kDealerListMissing = QStringLiteral("Kan ikke finne filen SYMBOL.MDB på portefølje katalogen.");
inline const QString kDealerListWorking = QStringLiteral("Oppdaterer verdipapirer...");
inline const QString kDealerListFinished = QStringLiteral("Oppdateringen er ferdig!");

// One row of the list's table Aksjer; a null field is a null QVariant and changes nothing.
struct DealerSecurity {
    QVariant Ticker;
    QVariant Name;
    QVariant YearRate;
    QVariant Asset;
    QVariant Recalced;
    QVariant CompanyNumber;
    QVariant StockType;
    QVariant RiskHistory;
    QVariant AssetNumber;
};

// The rows of the table Aksjer in table order: from a SQLite file, or from an old Access file
// through the Access reader. Throws DbError naming the file when it cannot be read.
QVector<DealerSecurity> ReadDealerList(const QString &path);

// "Oppdaterer verdipapirer (" + the whole percentage + "%) for Ticker " + the row's symbol.
QString DealerListProgressText(int index, int count, const QString &ticker);

struct DealerListResult {
    bool done = false;   // false: declined, cancelled, no file, or aborted (nothing written)
    int updated = 0;
    int added = 0;
    QString message;     // the closing message when done
};

// Where the list is looked for: SYMBOL.MDB in the portfolio folder.
QString DealerListPath(const Session &session);

// The update as one command: the two questions (addNew answers the second without asking),
// the file at path looked for (kDealerListMissing when it is not there), then every listed row applied in one
// transaction. A row whose symbol is empty or 11 characters or longer is passed over; a symbol
// is matched as the register writes symbols (trimmed, upper case). A failure asks
// Abort/Retry/Ignore for its row; Abort writes nothing.
DealerListResult UpdateRegisterFromDealerList(Session &session, const QString &path,
                                              std::optional<bool> addNew = std::nullopt);
