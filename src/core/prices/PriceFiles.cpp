#include "prices/PriceFiles.h"

#include "data/Codec1252.h"
#include "data/Conversions.h"

#include <QFile>
#include <QByteArrayView>
#include <QHash>
#include <algorithm>
#include <initializer_list>

namespace {

const QChar kSpace = QLatin1Char(' ');

QStringView withoutTrailingSpaces(QStringView text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == kSpace)
        --end;
    return text.left(end);
}

// The lines of a text: a line feed ends a line and carriage returns are dropped wherever they
// stand; the empty piece after the last line feed is no line. Files run to millions of lines.
template <typename View, typename Newline, typename ToLine>
QStringList linesOf(View text, Newline newline, ToLine toLine)
{
    QStringList lines;
    lines.reserve(text.count(newline) + 1);
    for (qsizetype start = 0;;) {
        const qsizetype end = text.indexOf(newline, start);
        QString line = toLine(text.sliced(start, (end < 0 ? text.size() : end) - start));
        if (line.contains(QLatin1Char('\r')))
            line.remove(QLatin1Char('\r'));
        lines.append(line);
        if (end < 0)
            break;
        start = end + 1;
    }
    if (lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

// The first rate text, in the layout's order, that reads as a number other than zero.
std::optional<double> firstRate(std::initializer_list<QStringView> texts)
{
    for (const QStringView text : texts) {
        const double rate = DecimalTextToNumber(text.toString());
        if (rate != 0)
            return rate;
    }
    return std::nullopt;
}

// The positions in force for a file: those of the chosen layout; the Vikingen layout reads its
// rates at the comma positions, which are only in force when the comma layout was chosen.
struct Positions {
    PriceFileLayout layout = PriceFileLayout::None;
    int symbol = 0;
    int last = 0;
    int high = 0;
    int low = 0;
};

Positions positionsOf(const FileFormat &f)
{
    Positions p;
    if (f.SpaceSeparated != 0)
        p = {PriceFileLayout::SpaceSeparated, f.Space0, f.Space1, f.Space2, f.Space3};
    if (f.CommaSeparated != 0)
        p = {PriceFileLayout::CommaSeparated, 1, f.Comma0, f.Comma1, f.Comma2};
    if (f.TABSeparated != 0)
        p = {PriceFileLayout::TabSeparated, f.TAB0, f.TAB1, f.TAB2, f.TAB3};
    if (f.RatesFromVikingen) {
        if (p.layout != PriceFileLayout::CommaSeparated)
            p = {};
        p.layout = PriceFileLayout::Vikingen;
    }
    return p;
}

// A two-digit year below 30 is in this century.
int fullYear(int twoDigits)
{
    return twoDigits < 30 ? 2000 + twoDigits : 1900 + twoDigits;
}

// The date of a Vikingen date line, "#YYMMDD" or "#YYYYMMDD"; invalid when it is no date.
QDate vikingenDate(const QString &line)
{
    const QString s = line.trimmed();
    bool yearOk = false, monthOk = false, dayOk = false;
    int year = 0, month = 0, day = 0;
    if (s.size() == 7) {
        year = fullYear(s.mid(1, 2).toInt(&yearOk));
        month = s.mid(3, 2).toInt(&monthOk);
        day = s.mid(5, 2).toInt(&dayOk);
    } else {
        year = s.mid(1, 4).toInt(&yearOk);
        month = s.mid(5, 2).toInt(&monthOk);
        day = s.mid(7, 2).toInt(&dayOk);
    }
    if (!yearOk || !monthOk || !dayOk)
        return {};
    return QDate(year, month, day);
}

} // namespace

FileFormat FileFormat::withoutRecord()
{
    FileFormat f;
    f.CommaSeparated = -1;
    f.Comma0 = 0;
    f.Comma1 = 1;
    f.Comma2 = 2;
    return f;
}

PriceFileLayout LayoutOf(const FileFormat &format)
{
    return positionsOf(format).layout;
}

QStringList PriceFileLines(const QString &text)
{
    return linesOf(QStringView(text), QLatin1Char('\n'), [](QStringView line) { return line.toString(); });
}

QStringList ReadPriceFileLines(const QString &path, QString *error)
{
    QFile file(path.trimmed());
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return {};
    }
    const QByteArray bytes = file.readAll();
    // Plain ASCII, as price files mostly are, reads the same in every encoding the files come in;
    // its lines are made straight from the bytes, without the whole text in between.
    if (std::none_of(bytes.cbegin(), bytes.cend(), [](char b) { return (uchar(b) & 0x80) != 0; }))
        return linesOf(QByteArrayView(bytes), '\n', [](QByteArrayView line) { return QString::fromLatin1(line); });
    return PriceFileLines(decodeLegacyText(bytes));
}

QStringView FieldAt(QStringView line, QChar separator, int position)
{
    // Without making the list of fields: files of a million lines pass here.
    if (position < 1)
        return {};
    qsizetype start = 0;
    for (int field = 1; field < position; ++field) {
        const qsizetype end = line.indexOf(separator, start);
        if (end < 0)
            return {};
        start = end + 1;
    }
    const qsizetype end = line.indexOf(separator, start);
    return end < 0 ? line.sliced(start) : line.sliced(start, end - start);
}

QString WordFromColumn(const QString &line, int column)
{
    if (column < 1)
        return {};
    qsizetype start = column - 1;
    while (start < line.size() && line.at(start) == kSpace)
        ++start;
    if (start >= line.size())
        return {};
    qsizetype end = line.indexOf(kSpace, start);
    if (end < 0)
        end = line.size();
    return line.mid(start, end - start);
}

QVector<PriceFileRow> ReadPriceFile(const QStringList &lines, const FileFormat &format, QDate today,
                                    const QStringList &listedSymbols)
{
    const Positions p = positionsOf(format);
    // A file of many lines is matched against a list of many symbols; a row takes the listed
    // symbol's own text, so that a million rows hold no copies of it.
    QHash<QStringView, QString> listed;
    listed.reserve(listedSymbols.size());
    for (const QString &symbol : listedSymbols)
        listed.insert(symbol, symbol);
    QVector<PriceFileRow> rows;
    rows.reserve(lines.size());
    QDate currentDate;
    for (const QString &line : lines) {
        switch (p.layout) {
        case PriceFileLayout::None:
            break;
        case PriceFileLayout::SpaceSeparated:
            rows.append({today,
                         firstRate({WordFromColumn(line, p.last), WordFromColumn(line, p.high),
                                    WordFromColumn(line, p.low)}),
                         WordFromColumn(line, p.symbol).toUpper()});
            break;
        case PriceFileLayout::CommaSeparated: {
            const QChar comma = QLatin1Char(',');
            rows.append({today,
                         firstRate({FieldAt(line, comma, p.last), FieldAt(line, comma, p.high),
                                    FieldAt(line, comma, p.low)}),
                         withoutTrailingSpaces(FieldAt(line, comma, 1)).toString().toUpper()});
            break;
        }
        case PriceFileLayout::TabSeparated: {
            const QChar tab = QLatin1Char('\t');
            // Low before high in this layout, and a line without any rate shows 0.
            rows.append({today,
                         firstRate({FieldAt(line, tab, p.last), FieldAt(line, tab, p.low), FieldAt(line, tab, p.high)})
                             .value_or(0),
                         withoutTrailingSpaces(FieldAt(line, tab, p.symbol)).toString().toUpper()});
            break;
        }
        case PriceFileLayout::Vikingen: {
            if (line.startsWith(QLatin1Char('#'))) {
                currentDate = vikingenDate(line);
                break;
            }
            const QChar comma = QLatin1Char(',');
            const QStringView code = withoutTrailingSpaces(FieldAt(line, comma, 1));
            if (!code.startsWith(QLatin1String("NO")))
                break;
            const auto symbol = listed.constFind(code.sliced(2));
            if (symbol == listed.constEnd())
                break;
            rows.append({currentDate,
                         firstRate({FieldAt(line, comma, p.last), FieldAt(line, comma, p.high),
                                    FieldAt(line, comma, p.low)}),
                         symbol->toUpper()});
            break;
        }
        }
    }
    return rows;
}
