#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

class Database;
class Session;

// Kinds of cash entries. The first three are written automatically by purchases, sales and
// dividends; code that looks for them matches by prefix ("Kjøp", "Salg", "Utbytte").
inline const QString kKjøpAvAksjer = QStringLiteral("Kjøp av aksjer");
inline const QString kSalgAvAksjer = QStringLiteral("Salg av aksjer");
inline const QString kUtbytteAvAksjer = QStringLiteral("Utbytte av aksjer");
inline const QString kEkstraordinærEndring = QStringLiteral("Ekstraordinær endring");

// The sum of all cash entries dated strictly before the date; an empty or invalid date
// counts every entry. 0 when there are none.
double BalanseFørDato(Database &db, const QVariant &date, const Session &session);

// The brokerage for a trade as the settings give it, formatted "Standard"; the stored minimum
// when the computed value does not exceed it; "" when that minimum is empty.
QString BeregnKurtasje(Session &session, qint32 antall, double kurs);

// The automatic cash entries. Each runs inside the caller's transaction; none asks anything.

// A purchase saved: its "Kjøp av aksjer" entry is written (moved from oldNumber when the
// lot's number changed). Lots made by dividends in shares and corporate actions
// ("Utbytte", "Fisjon", "Fusjon", "Emisjon", "Justering") write none.
void WritePurchaseCashEntry(Database &db, const QString &number, const QString &oldNumber, const QString &ticker,
                            QDate date, double antall, double kurs, double kurtasje, const QString &lotType);
// A purchase deleted: its entry goes too.
void DeletePurchaseCashEntry(Database &db, const QString &number);
// A sale executed: one "Salg av aksjer" entry with the sale's totals (moved from oldNumber
// when a changed sale got a new number).
void WriteSaleCashEntry(Database &db, const QString &number, const QString &oldNumber, const QString &ticker,
                        QDate date, double antall, double kurs, double kurtasje);
// A sale opened for change: every sale and dividend entry with its number is removed.
void DeleteSaleCashEntries(Database &db, const QString &number);
// A dividend registered (in cash or in shares): a new "Utbytte av aksjer" entry of antall × kurs.
void AddDividendCashEntry(Database &db, const QString &number, const QString &ticker, QDate date, double antall,
                          double kurs);
// A dividend row changed in the sales window: its entry becomes antall × kurs − kurtasje.
void WriteDividendRowCashEntry(Database &db, const QString &number, const QString &oldNumber, const QString &ticker,
                               QDate date, double antall, double kurs, double kurtasje);
