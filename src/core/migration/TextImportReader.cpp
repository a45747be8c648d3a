#include "migration/TextImportReader.h"

#include "data/Codec1252.h"

namespace {

const QChar kQuote = QLatin1Char('"');
// The bytes the export writes for a double quote and for CR LF inside a value, as Windows-1252
// (or Latin-1) decodes them.
const QChar kQuoteByte = QChar(0xF0);
const QChar kLineBreakByte = QChar(0xF1);
const QString kCrLf = QStringLiteral("\r\n");

} // namespace

QStringList StringToArray(const QString &text, const QString &separator)
{
    const QString whole = text.endsWith(separator) ? text : text + separator;
    QStringList pieces;
    qsizetype start = 0;
    for (qsizetype found = whole.indexOf(separator, start); found >= 0; found = whole.indexOf(separator, start)) {
        QString piece = whole.mid(start, found - start);
        if (piece.startsWith(kQuote))
            piece.remove(0, 1);
        if (piece.endsWith(kQuote))
            piece.chop(1);
        piece.replace(kQuoteByte, kQuote);
        piece.replace(kLineBreakByte, kCrLf);
        pieces << piece;
        start = found + separator.size();
    }
    return pieces;
}

QStringList ExportFileLines(const QByteArray &bytes)
{
    const QString text = decodeLegacyText(bytes);
    const QString lineEnd = text.contains(kCrLf) ? kCrLf : QStringLiteral("\n");
    QStringList lines = text.split(lineEnd);
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

std::optional<QString> ExportRecordReader::nextLine()
{
    if (atEnd())
        return std::nullopt;
    return m_lines.at(m_next++);
}

std::optional<ExportRecord> ExportRecordReader::nextRecord()
{
    std::optional<QString> gathered;
    while (const std::optional<QString> line = nextLine()) {
        if (IsSectionHeader(*line))
            return ExportRecord{ExportRecord::Kind::SectionHeader, *line};
        // A blank line between rows (a file edited by hand) is no row.
        if (!gathered && line->isEmpty())
            continue;
        // Appended in place: a value left open runs to the end of the file, which must not cost
        // a copy of all gathered so far for every line.
        if (gathered)
            gathered->append(kCrLf).append(*line);
        else
            gathered = *line;
        if (line->endsWith(kQuote))
            break;
    }
    if (!gathered)
        return std::nullopt;
    return ExportRecord{ExportRecord::Kind::DataLine, *gathered};
}

bool IsSectionHeader(const QString &line)
{
    return line.startsWith(QLatin1Char('[')) && line.contains(QLatin1Char(',')) && line.endsWith(QLatin1Char(']'));
}

SectionName ReadSectionHeader(const QString &line)
{
    const qsizetype comma = line.indexOf(QLatin1Char(','));
    const qsizetype close = line.indexOf(QLatin1Char(']'), comma);
    return {line.mid(1, comma - 1), line.mid(comma + 1, close - comma - 1)};
}

QVector<ExportSection> ReadExportSections(const QStringList &lines)
{
    QVector<ExportSection> sections;
    ExportRecordReader reader(lines);
    while (const std::optional<ExportRecord> record = reader.nextRecord()) {
        if (record->kind == ExportRecord::Kind::SectionHeader) {
            const SectionName name = ReadSectionHeader(record->text);
            ExportSection section{name.module, name.table, {}, {}};
            // The field names are always the one line after the header.
            const QString names = reader.nextLine().value_or(QString());
            if (IsSectionHeader(names))
                // A header with no field-name line: the next section begins at once.
                reader.putBack();
            else if (!names.isEmpty())
                section.fieldNames = StringToArray(names, kValueSeparator);
            sections << section;
            continue;
        }
        if (sections.isEmpty())
            continue;
        const int firstLine = reader.lineNumber() - int(record->text.count(kCrLf));
        sections.last().rows << ExportSection::Row{StringToArray(record->text, kValueSeparator), firstLine};
    }
    return sections;
}
