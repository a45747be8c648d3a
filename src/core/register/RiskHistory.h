#pragma once

#include "data/Notation.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

// The dated RISK amounts of a security, kept as one text in the register: entries
// "dd.mm.yyyy : amount;" in the order they were inserted, the amount written as the system
// writes a number (no grouping, the notation's decimal mark). The window's RISK list shows
// listLines(); its two buttons are insert() and removeLines(); the tax reports read entries().
class RiskHistory {
public:
    struct Entry {
        QString text;               // the entry without its ";"
        std::optional<QDate> date;  // none when the date part is not a valid date
        double amount = 0;
    };

    RiskHistory() = default;
    explicit RiskHistory(QString text) : m_text(std::move(text)) {}

    // The stored text, as the register's save writes it.
    QString text() const { return m_text; }

    // The entries by the reading rules: leading ";" skipped, the text cut at each ";", text
    // after the last ";" and empty pieces are no entries. An amount written with the other
    // decimal mark reads as well.
    QVector<Entry> entries(const Notation &n = Notation::norwegian()) const;

    // One line per entry for the RISK list: "Risk Dato : " + date + "   Risk Beløp : " + amount.
    QStringList listLines() const;

    // "Sett inn RISK" with the texts of Riskdato and Riskbeløp: the message when one is missing
    // (or is no date, no number), else "" and the entry is appended unless the history holds it
    // already.
    QString insert(const QString &riskdato, const QString &riskbeløp, QDate today,
                   const Notation &n = Notation::norwegian());

    // "Slett RISK beløp": the history is rebuilt from the list lines not selected (0-based
    // positions in listLines()), in list order.
    void removeLines(const QList<int> &selected);

    // The positions in listLines() of the entries dated on this date.
    QList<int> linesDated(QDate date) const;

    // The entry text "dd.mm.yyyy : amount;" of a date and an amount.
    static QString entryText(QDate date, double amount, const Notation &n = Notation::norwegian());

private:
    QStringList pieces() const;

    QString m_text;
};

inline const QString kRiskDateMissingMessage = QStringLiteral("Du må angi en Risk Dato");
inline const QString kRiskAmountMissingMessage = QStringLiteral("Du må angi et Risk Beløp");
