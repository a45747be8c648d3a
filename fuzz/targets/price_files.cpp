// Price files in every layout, read as the program reads a file from disk.
//
// Input: one byte choosing the layout, four bytes giving the positions of the symbol and of
// the last, high and low rates, then the file's bytes.

#include "FuzzInput.h"

#include "data/Codec1252.h"
#include "prices/PriceFiles.h"

#include <cmath>

namespace {

FileFormat formatOf(uint8_t layout, const int positions[4])
{
    FileFormat f;
    switch (layout % 5) {
    case 0:
        f.SpaceSeparated = -1;
        f.Space0 = positions[0];
        f.Space1 = positions[1];
        f.Space2 = positions[2];
        f.Space3 = positions[3];
        break;
    case 1:
        f.CommaSeparated = -1;
        f.Comma0 = positions[1];
        f.Comma1 = positions[2];
        f.Comma2 = positions[3];
        break;
    case 2:
        f.TABSeparated = -1;
        f.TAB0 = positions[0];
        f.TAB1 = positions[1];
        f.TAB2 = positions[2];
        f.TAB3 = positions[3];
        break;
    case 3:
        f.CommaSeparated = -1;
        f.Comma0 = positions[1];
        f.Comma1 = positions[2];
        f.Comma2 = positions[3];
        f.RatesFromVikingen = true;
        break;
    default:
        f = FileFormat::withoutRecord();
        break;
    }
    return f;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const uint8_t layout = input.byte();
    int positions[4];
    for (int &position : positions)
        // Mostly small columns and fields, now and then one far beyond any line.
        position = int(int8_t(input.byte()));
    const FileFormat format = formatOf(layout, positions);

    const QStringList lines = PriceFileLines(decodeLegacyText(input.rest()));
    const QStringList listed = {QStringLiteral("NHY"), QStringLiteral("EQNR"), QStringLiteral("DNB"),
                                QStringLiteral("")};
    const QVector<PriceFileRow> rows = ReadPriceFile(lines, format, FuzzToday(), listed);

    if (LayoutOf(format) == PriceFileLayout::Vikingen)
        FUZZ_CHECK(rows.size() <= lines.size());
    else
        FUZZ_CHECK(rows.size() == lines.size());
    for (const PriceFileRow &row : rows)
        FUZZ_CHECK(!row.rate || std::isfinite(*row.rate));
    return 0;
}
