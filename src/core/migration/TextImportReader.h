#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

// Reading EXPORT.TXT: a section header line "[module,table]", a line of quoted field names,
// then one line of quoted values per row. A value holds a double quote as the byte 0xF0 and a
// CR LF as the byte 0xF1; a lone CR or LF stays in the value, so a row may still run over
// several physical lines, which the record reader joins again.

// The values of a line of the file: the text is cut at every `separator`, one leading and one
// trailing double quote is taken off each piece, and 0xF0 and 0xF1 become a double quote and
// CR LF again.
QStringList StringToArray(const QString &text, const QString &separator);

// The separator between the quoted values of a line: double quote, comma, double quote.
inline const QString kValueSeparator = QStringLiteral("\",\"");

// The lines of an export file, ended by CR LF as the export writes them. A file without any
// CR LF (written on a system that ends lines with LF) is cut at LF instead.
QStringList ExportFileLines(const QByteArray &bytes);

// One item of the file: a section header or a whole data line.
struct ExportRecord {
    enum class Kind { SectionHeader, DataLine };
    Kind kind = Kind::DataLine;
    QString text;
};

// Walks the physical lines of an export file.
class ExportRecordReader {
public:
    explicit ExportRecordReader(QStringList lines) : m_lines(std::move(lines)) {}

    bool atEnd() const { return m_next >= m_lines.size(); }
    // The next physical line as it stands; nullopt at the end of the file.
    std::optional<QString> nextLine();
    // Gives the last line read back, so that the next read returns it again.
    void putBack() { --m_next; }
    // The next record: a header line, or the lines up to one that ends with a double quote,
    // joined by CR LF (a header met on the way drops what was gathered and is returned); blank
    // lines before a record are passed over.
    // At the end of the file, what was gathered; nullopt when nothing was.
    std::optional<ExportRecord> nextRecord();
    // The 1-based number of the last physical line read.
    int lineNumber() const { return m_next; }

private:
    QStringList m_lines;
    int m_next = 0;
};

bool IsSectionHeader(const QString &line);

struct SectionName {
    QString module;
    QString table;
};
// The module (between "[" and the first ",") and table (up to the first "]") of a header line.
SectionName ReadSectionHeader(const QString &line);

// One section of the file as the first pass finds it.
struct ExportSection {
    QString module;
    QString table;
    QStringList fieldNames;
    struct Row {
        QStringList values;
        int line = 0;  // the physical line the row starts on
    };
    QVector<Row> rows;
};

// Every section of the file, in file order, each with its field names and data lines.
QVector<ExportSection> ReadExportSections(const QStringList &lines);
