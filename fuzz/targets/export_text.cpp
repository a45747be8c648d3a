// The EXPORT.TXT text dump: its lines, records and sections as the text import reads them.
//
// Input: the file's bytes.

#include "FuzzInput.h"

#include "migration/TextImportReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const QStringList lines = ExportFileLines(input.rest());
    const QVector<ExportSection> sections = ReadExportSections(lines);

    for (const ExportSection &section : sections) {
        for (const ExportSection::Row &row : section.rows) {
            FUZZ_CHECK(row.line >= 1 && row.line <= lines.size());
            FUZZ_CHECK(!row.values.isEmpty());
        }
    }
    return 0;
}
