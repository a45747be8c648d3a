#include "prices/PriceFiles.h"

#include "data/Codec1252.h"
#include "data/Conversions.h"

#include <QFile>
#include <QSet>
#include <initializer_list>

namespace {

const QChar kSpace = QLatin1Char(' ');

QString withoutTrailingSpaces(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == kSpace)
        --end;
    return text.left(end);
}

// The first rate text, in the layout's order, that reads as a number other than zero.
std::optional<double> firstRate(std::initializer_list<QString> texts)
{
    for (const QString &text : texts) {
        const double rate = DecimalTextToNumber(text);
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
    QString s = text;
    s.remove(QLatin1Char('\r'));
    if (s.isEmpty())
        return {};
    QStringList lines = s.split(QLatin1Char('\n'));
    if (s.endsWith(QLatin1Char('\n')))
        lines.removeLast();
    return lines;
}

QStringList ReadPriceFileLines(const QString &path, QString *error)
{
    QFile file(path.trimmed());
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return {};
    }
    return PriceFileLines(decodeLegacyText(file.readAll()));
}

QStringList SplitToFields(const QString &text, QChar separator)
{
    QStringList fields = text.split(separator);
    // A separator ends each field; the piece after the last one is a field only when it is
    // not empty.
    if (text.endsWith(separator))
        fields.removeLast();
    return fields;
}

QString FieldAt(const QStringList &fields, int position)
{
    return position >= 1 && position <= fields.size() ? fields.at(position - 1) : QString();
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
    // A file of many lines is matched against a list of many symbols.
    const QSet<QString> listed(listedSymbols.cbegin(), listedSymbols.cend());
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
            const QStringList fields = SplitToFields(line, QLatin1Char(','));
            rows.append({today,
                         firstRate({FieldAt(fields, p.last), FieldAt(fields, p.high), FieldAt(fields, p.low)}),
                         withoutTrailingSpaces(FieldAt(fields, 1)).toUpper()});
            break;
        }
        case PriceFileLayout::TabSeparated: {
            const QStringList fields = SplitToFields(line, QLatin1Char('\t'));
            // Low before high in this layout, and a line without any rate shows 0.
            rows.append({today,
                         firstRate({FieldAt(fields, p.last), FieldAt(fields, p.low), FieldAt(fields, p.high)})
                             .value_or(0),
                         withoutTrailingSpaces(FieldAt(fields, p.symbol)).toUpper()});
            break;
        }
        case PriceFileLayout::Vikingen: {
            if (line.startsWith(QLatin1Char('#'))) {
                currentDate = vikingenDate(line);
                break;
            }
            const QStringList fields = SplitToFields(line, QLatin1Char(','));
            const QString code = withoutTrailingSpaces(FieldAt(fields, 1));
            if (!code.startsWith(QLatin1String("NO")))
                break;
            const QString symbol = code.mid(2);
            if (!listed.contains(symbol))
                break;
            rows.append({currentDate,
                         firstRate({FieldAt(fields, p.last), FieldAt(fields, p.high), FieldAt(fields, p.low)}),
                         symbol.toUpper()});
            break;
        }
        }
    }
    return rows;
}
