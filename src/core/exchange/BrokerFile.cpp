/*
 * Reads broker transaction files into BrokerFile values for the import. ReadBrokerFile decodes the
 * file and hands its lines to ReadBrokerLines. ReadBrokerLines converts the bracket letters on
 * each line, follows the section tags, and cuts each record with HentLinje using the width list
 * from BrokerSectionLayouts. It keeps Sec records as securities and passes Trans records to
 * readTrade, which fills a BrokerTrade and records the first field that is wrong. LinkDate and
 * WholeAndDecimals are the field parsers it relies on, and both are also public.
 */
#include "exchange/BrokerFile.h"

#include "data/Codec1252.h"

#include <QFile>
#include <QRegularExpression>

namespace {

// A trade line must reach the end of the price (column 155): the fields after it may be
// blank, and a file whose trailing blanks were cut then still reads the same.
constexpr int kTradeMinimumLength = 155;

// Positions (from 1) of the Trans fields the import uses.
enum TransField {
    Reference = 1,
    Code = 4,
    Cancel = 6,
    Side = 8,
    TradeDate = 9,
    // Each Decimals position directly follows its Whole position, because readPair reads the pair
    // at wholeAt and wholeAt + 1.
    QuantityWhole = 12,
    QuantityDecimals = 13,
    PriceWhole = 14,
    PriceDecimals = 15,
    Currency = 16,
    RateWhole = 17,
    RateDecimals = 18,
    AmountWhole = 19,
    AmountDecimals = 20,
    Suffix = 23,
    BrokerageWhole = 24,
    BrokerageDecimals = 25,
};

// Positions count from 1. A position past the last field gives an empty string, so a record cut
// short reads as blank fields instead of failing.
QString field(const QStringList &fields, int position)
{
    return position <= fields.size() ? fields.at(position - 1) : QString();
}

// Only spaces are stripped, and only at the end. Leading blanks and other whitespace stay, which
// is why callers still trim the fields they compare.
QString withoutTrailingBlanks(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.left(end);
}

// Reads one number pair into *value; on failure sets the trade's error naming the field.
void readPair(BrokerTrade &trade, const QStringList &fields, int wholeAt, const QString &what, double *value)
{
    const QString whole = field(fields, wholeAt);
    const QString decimals = field(fields, wholeAt + 1);
    const std::optional<double> number = WholeAndDecimals(whole, decimals);
    // The first failing field's message is kept and later ones are dropped, so the error names the
    // earliest bad field. On failure *value is left as it was (0 for a new trade).
    if (!number) {
        if (trade.error.isEmpty())
            trade.error = QStringLiteral("%1 er ikke et tall: '%2' '%3'").arg(what, whole.trimmed(), decimals.trimmed());
        return;
    }
    *value = *number;
}

// Checks run in a fixed order: missing reference, then cancellation (which needs nothing more),
// then line length, then code or date, then the number pairs, then a zero quantity. A trade whose
// error is set is still returned, so the import can list it as a failure with its line.
BrokerTrade readTrade(int line, const QString &text, const QStringList &fields)
{
    BrokerTrade trade;
    trade.line = line;
    trade.reference = field(fields, Reference).trimmed();
    trade.code = field(fields, Code).trimmed();
    trade.cancel = field(fields, Cancel) == QLatin1String("D");
    trade.side = field(fields, Side);
    trade.dateText = field(fields, TradeDate);
    trade.date = LinkDate(trade.dateText);
    // For the failure list only. The two parts are joined with a space, e.g. "100" and "5" give
    // "100 5", and a blank decimals part gives just "100".
    trade.quantityText = (field(fields, QuantityWhole).trimmed() + QLatin1Char(' ') +
                          field(fields, QuantityDecimals).trimmed()).trimmed();
    trade.suffix = field(fields, Suffix).trimmed();
    trade.currency = field(fields, Currency).trimmed();
    if (trade.currency.isEmpty())
        trade.currency = QStringLiteral("NOK");

    if (trade.reference.isEmpty()) {
        trade.error = QStringLiteral("Referanse mangler");
        return trade;
    }
    // A cancellation names its trade by the reference alone.
    if (trade.cancel)
        return trade;
    // The length is that of the whole record line after the bracket letters are converted. Because
    // of this check, a short line can never have a missing price read as zero.
    if (text.size() < kTradeMinimumLength) {
        trade.error = QStringLiteral("Linjen er for kort (%1 tegn)").arg(text.size());
        return trade;
    }
    // The error set here does not stop the number pairs from being read. readPair leaves an
    // existing error in place, so the code or date message is the one that is kept.
    if (trade.code.isEmpty())
        trade.error = QStringLiteral("Verdipapirkode mangler");
    else if (!trade.date.isValid())
        trade.error = QStringLiteral("Ugyldig dato: '%1'").arg(trade.dateText);
    readPair(trade, fields, QuantityWhole, QStringLiteral("Antall"), &trade.quantity);
    readPair(trade, fields, PriceWhole, QStringLiteral("Kurs"), &trade.price);
    readPair(trade, fields, RateWhole, QStringLiteral("Valutakurs"), &trade.rate);
    readPair(trade, fields, AmountWhole, QStringLiteral("Beløp"), &trade.amount);
    readPair(trade, fields, BrokerageWhole, QStringLiteral("Kurtasje"), &trade.brokerage);
    // A zero quantity is reported only when nothing else is wrong. For example, "0" and "" parse
    // to 0 and give "Antall mangler".
    if (trade.error.isEmpty() && trade.quantity == 0)
        trade.error = QStringLiteral("Antall mangler");
    // A blank rate pair parses to 0 and becomes 1, so a trade without a currency rate is taken at
    // face value.
    if (trade.rate == 0)
        trade.rate = 1;
    return trade;
}

} // namespace

const std::vector<BrokerSectionLayout> &BrokerSectionLayouts()
{
    static const std::vector<BrokerSectionLayout> layouts{
        {BrokerSection::Investor, QStringLiteral("<INVESTOR>"), QStringLiteral("15;50;50;50;50;30;1;13;")},
        {BrokerSection::Sec, QStringLiteral("<SEC>"),
         QStringLiteral("12;50;12;12;3;1;9;8;9;9;8;3;8;8;8;2;8;8;1;1;8;1;12;12;12;")},
        {BrokerSection::Port, QStringLiteral("<PORT>"), QStringLiteral("12;50;")},
        {BrokerSection::Trans, QStringLiteral("<TRANS>"),
         QStringLiteral("20;20;20;20;1;1;1;1;8;8;20;12;6;12;5;3;12;5;15;4;9;2;20;15;4;15;4;15;4;2;4;8;8;1;12;5;20;")},
        {BrokerSection::Pay, QStringLiteral("<PAY>"),
         QStringLiteral("12;12;8;3;12;1;50;12;3;12;12;50;12;12;8;12;1;12;50;12;12;8;8;12;12;12;12;12;")},
    };
    return layouts;
}

// A section with no layout, such as None, gets an empty width list. HentLinje then returns an
// empty field list for any non-blank line.
const QString &WidthsOf(BrokerSection section)
{
    static const QString none;
    for (const BrokerSectionLayout &layout : BrokerSectionLayouts())
        if (layout.section == section)
            return layout.widths;
    return none;
}

std::optional<QStringList> HentLinje(const QString &line, const QString &widths)
{
    if (withoutTrailingBlanks(line).isEmpty())
        return std::nullopt;
    // The trailing ";" makes the last split part empty, and the loop stops before that part. For
    // example, "2;3" becomes "2;3;", which splits into "2", "3", "", and the line "ABCDE" is cut
    // into "AB" and "CDE".
    QString list = widths;
    if (!list.endsWith(QLatin1Char(';')))
        list += QLatin1Char(';');
    QStringList fields;
    qsizetype position = 0;
    const QStringList parts = list.split(QLatin1Char(';'));
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        const int width = parts.at(i).trimmed().toInt();
        // Widths that are not numbers parse to 0 and are skipped like a width of 0. They do not
        // move the position.
        if (width <= 0)
            continue;
        // When the line ends early, mid gives the remaining characters or an empty string, so the
        // field count always matches the positive widths.
        fields << withoutTrailingBlanks(line.mid(position, width));
        position += width;
    }
    return fields;
}

QString WithNorwegianLetters(QString line)
{
    line.replace(QLatin1Char('['), QStringLiteral("Æ"));
    line.replace(QLatin1Char('\\'), QStringLiteral("Ø"));
    line.replace(QLatin1Char(']'), QStringLiteral("Å"));
    return line;
}

QString QPSTicker(const QString &code)
{
    const qsizetype dot = code.indexOf(QLatin1Char('.'));
    return dot < 0 ? code : code.mid(dot + 1);
}

QDate LinkDate(const QString &text)
{
    static const QRegularExpression eightDigits(QStringLiteral("^\\d{8}"));
    if (!eightDigits.match(text).hasMatch())
        return {};
    // Digits that form no real date, such as month 13, give an invalid QDate, which readTrade
    // reports as an invalid date.
    return QDate(text.left(4).toInt(), text.mid(4, 2).toInt(), text.mid(6, 2).toInt());
}

std::optional<double> WholeAndDecimals(const QString &whole, const QString &decimals)
{
    static const QRegularExpression wholePart(QStringLiteral("^[+-]?\\d*$"));
    static const QRegularExpression digits(QStringLiteral("^\\d*$"));
    const QString w = whole.trimmed();
    const QString d = decimals.trimmed();
    // Both parts are checked before any conversion, so a stray letter or a decimal point in either
    // part gives nullopt rather than a partial number.
    if (!wholePart.match(w).hasMatch() || !digits.match(d).hasMatch())
        return std::nullopt;
    const bool negative = w.startsWith(QLatin1Char('-'));
    QString unsignedWhole = w;
    if (w.startsWith(QLatin1Char('-')) || w.startsWith(QLatin1Char('+')))
        unsignedWhole = w.mid(1);
    // The sign is taken off before the text is built and put back afterwards. For example, "-3"
    // and "25" build "3.25", which gives -3.25, and "+" with "" builds "0.0", which gives 0.
    const QString text = (unsignedWhole.isEmpty() ? QStringLiteral("0") : unsignedWhole) + QLatin1Char('.') +
                         (d.isEmpty() ? QStringLiteral("0") : d);
    const double value = text.toDouble();
    return negative ? -value : value;
}

QString LagTransNr(const BrokerTrade &trade)
{
    return trade.suffix.isEmpty() ? trade.reference : trade.reference + QLatin1Char('-') + trade.suffix;
}

BrokerFile ReadBrokerLines(const QStringList &lines)
{
    BrokerFile file;
    file.lines = int(lines.size());
    BrokerSection section = BrokerSection::None;
    for (int i = 0; i < lines.size(); ++i) {
        // The bracket letters are converted before the tag check. A tag only has to begin the
        // line, so text after it on the same line is ignored.
        const QString line = WithNorwegianLetters(lines.at(i));
        bool isTag = false;
        for (const BrokerSectionLayout &layout : BrokerSectionLayouts()) {
            if (line.startsWith(layout.tag)) {
                section = layout.section;
                isTag = true;
                break;
            }
        }
        // Tag lines and any lines before the first tag are not records and are skipped.
        if (isTag || section == BrokerSection::None)
            continue;
        const std::optional<QStringList> fields = HentLinje(line, WidthsOf(section));
        if (!fields)
            continue;
        const int lineNumber = i + 1;
        // Only Sec and Trans records are kept. Investor, Port and Pay lines are cut into fields
        // but then dropped.
        if (section == BrokerSection::Sec) {
            file.securities.push_back({lineNumber, field(*fields, 1).trimmed(), field(*fields, 2).trimmed(),
                                       field(*fields, 3).trimmed()});
        } else if (section == BrokerSection::Trans) {
            BrokerTrade trade = readTrade(lineNumber, line, *fields);
            // Trades with any other side are dropped here even if they carry an error, so they
            // never appear in the failure list.
            if (trade.isBuy() || trade.isSell())
                file.trades.push_back(std::move(trade));
        }
    }
    return file;
}

std::optional<BrokerFile> ReadBrokerFile(const QString &path, QString *error)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
        if (error)
            *error = in.errorString();
        return std::nullopt;
    }
    // file.path is set only here. ReadBrokerLines leaves it empty for lines supplied by a caller.
    BrokerFile file = ReadBrokerLines(splitLegacyLines(decodeLegacyText(in.readAll())));
    file.path = path;
    return file;
}
