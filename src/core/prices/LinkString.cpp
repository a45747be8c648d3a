/*
 * Takes a link's text apart and reads a value from its reply. LinkCandidates expands a "{a,b}"
 * group into the links to try. LinkRequestOf splits each candidate at its first "!" into topic and
 * item, and for an INDEX(...) link reads a table cell's row and column. LinkValueOf then takes
 * that cell through LinkReplyCell, or the reply from its first number character through
 * LinkValueFromReply, and trims it. No function keeps state.
 */
#include "prices/LinkString.h"

#include "data/Conversions.h"

namespace {

const QString kIndex = QStringLiteral("INDEX(");
const QChar kCarriageReturn = QLatin1Char('\r');
const QChar kLineFeed = QLatin1Char('\n');

// A row number of an INDEX link: empty means 1; otherwise a whole number from 1.
std::optional<int> rowOf(const QString &text)
{
    // Any text that is not a plain integer of at least 1, such as "0", "-2" or "3a", gives
    // nullopt, and LinkRequestOf then rejects the whole link.
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return 1;
    bool ok = false;
    const int row = trimmed.toInt(&ok);
    return ok && row >= 1 ? std::optional<int>(row) : std::nullopt;
}

// A column number of an INDEX link, read from the digits that start the text (the ")" that
// closes the link may follow them); nothing, or only the ")", means the whole line.
std::optional<int> columnOf(const QString &text)
{
    // The text may end with the link's ")" because LinkRequestOf cuts it from the candidate, not
    // from the INDEX contents: "2)" gives 2, ")" gives 0, and "2x" gives nullopt.
    const QString trimmed = text.trimmed();
    qsizetype digits = 0;
    while (digits < trimmed.size() && trimmed.at(digits).isDigit())
        ++digits;
    const QString rest = trimmed.mid(digits).trimmed();
    if (!rest.isEmpty() && !rest.startsWith(QLatin1Char(')')))
        return std::nullopt;
    return digits == 0 ? 0 : trimmed.left(digits).toInt();
}

QString withoutTrailingBlanks(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return text.left(end);
}

} // namespace

std::optional<QStringList> LinkCandidates(const QString &link)
{
    const qsizetype open = link.indexOf(QLatin1Char('{'));
    const qsizetype close = link.indexOf(QLatin1Char('}'));
    if (open < 0 || close < 0)
        return QStringList{link};
    // A "," before the group's end is taken as the group's own separator; one only after it
    // belongs to the link, which then has no alternatives.
    const qsizetype comma = link.indexOf(QLatin1Char(','));
    if (comma > close)
        return QStringList{link};
    // Reached only when a "," stands before "}" or there is none. "NHY{.Last,.Close}" gives the
    // group "{.Last,.Close}" and the candidates NHY.Last and NHY.Close, each made by ReplaceFirst
    // of the group with one alternative; a group without "," gives one candidate.
    if (close < open)
        return std::nullopt;
    const QString group = link.mid(open, close - open + 1);
    QStringList candidates;
    for (const QString &alternative : link.mid(open + 1, close - open - 1).split(QLatin1Char(',')))
        candidates << ReplaceFirst(link, group, alternative);
    return candidates;
}

std::optional<LinkRequest> LinkRequestOf(const QString &candidate)
{
    LinkRequest request;
    QString source = candidate;
    const qsizetype index = candidate.indexOf(kIndex);
    const qsizetype close = candidate.lastIndexOf(QLatin1Char(')'));
    // Only a candidate holding both "INDEX(" and a ")" selects a cell, and the last ")" is used.
    // For INDEX(Excel|Stocks.Xls!R1C1:R9C9;3;2) the source is Excel|Stocks.Xls!R1C1:R9C9, the row
    // text "3" and the column text "2)", so row 3 and column 2. Without any ";" the link takes row
    // 1 and column 0, the reply's first line.
    if (index >= 0 && close >= 0) {
        const qsizetype start = index + kIndex.size();
        if (close < start)
            return std::nullopt;
        const QString inner = candidate.mid(start, close - start);
        const qsizetype firstSemicolon = inner.indexOf(QLatin1Char(';'));
        const qsizetype secondSemicolon = firstSemicolon < 0 ? -1 : inner.indexOf(QLatin1Char(';'), firstSemicolon + 1);
        source = firstSemicolon < 0 ? inner : inner.left(firstSemicolon);
        const QString rowText = firstSemicolon < 0 ? QString()
                                : secondSemicolon < 0 ? inner.mid(firstSemicolon + 1)
                                                      : inner.mid(firstSemicolon + 1, secondSemicolon - firstSemicolon - 1);
        // The column is read from at most five characters after the second ";".
        const QString columnText = secondSemicolon < 0 ? QString() : candidate.mid(start + secondSemicolon + 1, 5);
        const std::optional<int> row = rowOf(rowText);
        const std::optional<int> column = columnOf(columnText);
        if (!row || !column)
            return std::nullopt;
        request.row = *row;
        request.column = *column;
    }
    const qsizetype bang = source.indexOf(QLatin1Char('!'));
    if (source.size() >= 3 && bang >= 0) {
        request.topic = source.left(bang);
        request.item = source.mid(bang + 1);
    }
    return request;
}

QString LinkApplication(const QString &topic)
{
    const qsizetype bar = topic.indexOf(QLatin1Char('|'));
    return bar < 0 ? topic : topic.left(bar);
}

QString LinkTopicName(const QString &topic)
{
    const qsizetype bar = topic.indexOf(QLatin1Char('|'));
    return bar < 0 ? QString() : topic.mid(bar + 1);
}

QString LinkValueFromReply(const QString &reply)
{
    static const QString kNumberCharacters = QStringLiteral("01234567890.,-");
    qsizetype start = 0;
    while (start < reply.size() && !kNumberCharacters.contains(reply.at(start)))
        ++start;
    return reply.mid(start, 200);
}

QString LinkReplyCell(const QString &reply, int row, int column)
{
    QString text = reply;
    // The added carriage return makes the last piece of the split always the text after the final
    // line end, which is then dropped. For "1\t2\r\n3\t4\r\n", row 2 and column 2, the line
    // "\n3\t4" loses its line feed and gives "4".
    if (!text.endsWith(kCarriageReturn) && !text.endsWith(QLatin1String("\r\n")))
        text += kCarriageReturn;
    QStringList lines = text.split(kCarriageReturn);
    lines.removeLast();  // what follows the last line's end
    if (row < 1 || row > lines.size())
        return {};
    QString line = lines.at(row - 1);
    if (line.startsWith(kLineFeed))
        line.remove(0, 1);
    if (column == 0)
        return line;
    const QStringList cells = line.split(QLatin1Char('\t'));
    return column <= cells.size() ? cells.at(column - 1) : QString();
}

QString LinkValueOf(const QString &reply, const LinkRequest &request)
{
    QString value = request.selectsCell() ? LinkReplyCell(reply, request.row, request.column) : LinkValueFromReply(reply);
    value = withoutTrailingBlanks(value);
    // For "123,50 | " the trailing blank goes first, then the "|", then the blank before it,
    // giving "123,50".
    while (value.endsWith(QLatin1Char('|')))
        value.chop(1);
    return withoutTrailingBlanks(value);
}
