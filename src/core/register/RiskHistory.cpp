/*
 * Reads and rewrites the ";"-separated RISK entries held in m_text. Every reader goes through
 * pieces(), so entries(), listLines(), linesDated() and removeLines() count the same entries in
 * the same order, and positions taken from the list can be handed back. Entries are cut by fixed
 * positions, the date in characters 0 to 9 and the amount from character 13, which is the layout
 * entryText() writes.
 */
#include "register/RiskHistory.h"

#include "data/Conversions.h"

#include <QSet>

namespace {

const QString kLineDate = QStringLiteral("Risk Dato : ");
const QString kLineAmount = QStringLiteral("   Risk Beløp : ");
const QString kEntrySeparator = QStringLiteral(" : ");

// The leading digits of a text as a number, 0 when there are none.
int leadingNumber(const QString &text)
{
    int value = 0;
    // A part with no leading digit gives 0, which fails the date check in entries().
    for (const QChar c : text.trimmed()) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

} // namespace

QStringList RiskHistory::pieces() const
{
    qsizetype start = 0;
    // Leading ";" are skipped, so ";;a;b;c" gives start 2, end 5 and the pieces "a" and "b"; a
    // text with no ";" gives end -1 and no entries.
    while (start < m_text.size() && m_text.at(start) == QLatin1Char(';'))
        ++start;
    QStringList result;
    // Text after the last ";" is not an entry.
    const qsizetype end = m_text.lastIndexOf(QLatin1Char(';'));
    if (end < start)
        return result;
    for (const QString &piece : m_text.mid(start, end - start).split(QLatin1Char(';')))
        if (!piece.isEmpty())
            result << piece;
    return result;
}

QVector<RiskHistory::Entry> RiskHistory::entries(const Notation &n) const
{
    QVector<Entry> result;
    const bool decimalComma = DecimalCommaOf(n);
    for (const QString &piece : pieces()) {
        Entry entry;
        entry.text = piece;
        // For example "31.02.2020" passes the check below and becomes 1 February 2020 plus 30
        // days, which is 2 March 2020.
        const int day = leadingNumber(piece.mid(0, 2));
        const int month = leadingNumber(piece.mid(3, 2));
        const int year = leadingNumber(piece.mid(6, 4));
        // The date is built from its numbers, so a day beyond the month runs into the next.
        if (year > 1900 && month > 0 && month < 13 && day > 0 && day < 32)
            entry.date = QDate(year, month, 1).addDays(day - 1);
        QString amount = piece.mid(13);
        // Under a comma notation only the first "." is swapped, so "12.5" reads as "12,5".
        const qsizetype mark = amount.indexOf(decimalComma ? QLatin1Char('.') : QLatin1Char(','));
        if (mark >= 0)
            amount[mark] = decimalComma ? QLatin1Char(',') : QLatin1Char('.');
        entry.amount = NumberOrZero(amount, n);
        result.append(entry);
    }
    return result;
}

QStringList RiskHistory::listLines() const
{
    QStringList lines;
    for (const QString &piece : pieces())
        lines << kLineDate + piece.left(10) + kLineAmount + piece.mid(13);
    return lines;
}

QList<int> RiskHistory::linesDated(QDate date) const
{
    const QString datePart = entryText(date, 0).left(10);
    const QStringList entries = pieces();
    QList<int> positions;
    for (int i = 0; i < entries.size(); ++i)
        if (entries.at(i).left(10) == datePart)
            positions << i;
    return positions;
}

QString RiskHistory::entryText(QDate date, double amount, const Notation &n)
{
    return QStringLiteral("%1.%2.%3")
               .arg(date.day(), 2, 10, QLatin1Char('0'))
               .arg(date.month(), 2, 10, QLatin1Char('0'))
               .arg(date.year(), 4, 10, QLatin1Char('0')) +
           kEntrySeparator + GeneralNumber(amount, n) + QLatin1Char(';');
}

QString RiskHistory::insert(const QString &riskdato, const QString &riskbeløp, QDate today, const Notation &n)
{
    const QDate date = DateValueFromText(riskdato, today, n);
    if (riskdato.isEmpty() || !date.isValid())
        return kRiskDateMissingMessage;
    // An amount that is no number would enter the history as 0.
    if (riskbeløp.isEmpty() || !ReadsAsNumber(riskbeløp, n))
        return kRiskAmountMissingMessage;
    const QString entry = entryText(date, NumberOrZero(riskbeløp, n), n);
    // The test looks for the whole entry text as a substring, so the same date with the same
    // written amount is not added twice.
    if (!m_text.contains(entry))
        m_text += entry;
    return {};
}

void RiskHistory::removeLines(const QList<int> &selected)
{
    const QSet<int> chosen(selected.cbegin(), selected.cend());
    const QStringList lines = listLines();
    QString rebuilt;
    for (int i = 0; i < lines.size(); ++i) {
        if (chosen.contains(i))
            continue;
        const QString &line = lines.at(i);
        // The amount starts at 12 + 10 + 16 = 38, after the date label, the date and the amount
        // label.
        const qsizetype amountStart = kLineDate.size() + 10 + kLineAmount.size();
        // Rebuilding through listLines() also drops leading ";", empty pieces and any text after
        // the last ";".
        rebuilt += line.mid(kLineDate.size(), 10) + kEntrySeparator + line.mid(amountStart) + QLatin1Char(';');
    }
    m_text = rebuilt;
}
