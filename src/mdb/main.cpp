// fyrval-mdb: reads an old Access (Jet 3 or Jet 4) database file through libmdb and writes
// what it holds to standard output in a small line protocol that the program parses.
//
//   fyrval-mdb tables FILE        the file's format, its tables and their fields
//   fyrval-mdb rows FILE TABLE    the table's fields, then its rows in stored order
//
// Every line is one record of tab-separated items; the first item names the record:
//   format <TAB> jet3|jet4
//   table <TAB> name <TAB> catalog flags (unsigned decimal)
//   field <TAB> name <TAB> type <TAB> size (text sizes in characters)
//   row <TAB> value <TAB> value ...        one value per field, in field order
//   end                                    the output is complete
// Inside an item a backslash, tab, line feed and carriage return are written \\, \t, \n and \r;
// a null value is \N, so it differs from empty text. Numbers are written in the C notation,
// money exactly, doubles in their shortest exact form, dates as YYYY-MM-DDTHH:MM:SS, binary
// values in hexadecimal. The file is opened read-only and never locked. Failures go to
// standard error with exit status 1; usage errors give status 2.

// libmdb's header needs glib's declarations first.
#include <glib.h>
#include <mdbtools.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Bigger than any Jet page, and than libmdb's chunk for long binary values.
constexpr size_t kBindSize = 1 << 20;
constexpr int kOffsetMask = 0x1fff;

std::string escaped(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
    return out;
}

const char *typeName(int colType)
{
    switch (colType) {
    case MDB_BOOL: return "bool";
    case MDB_BYTE: return "byte";
    case MDB_INT: return "int";
    case MDB_LONGINT: return "long";
    case MDB_MONEY: return "money";
    case MDB_FLOAT: return "single";
    case MDB_DOUBLE: return "double";
    case MDB_DATETIME: return "datetime";
    case MDB_BINARY: return "binary";
    case MDB_TEXT: return "text";
    case MDB_OLE: return "ole";
    case MDB_MEMO: return "memo";
    case MDB_REPID: return "guid";
    case MDB_NUMERIC: return "numeric";
    default: return "unknown";
    }
}

bool isJet3(const MdbHandle *mdb) { return mdb->f->jet_version == MDB_VER_JET3; }

int fieldSize(const MdbHandle *mdb, const MdbColumn *col)
{
    // Jet 4 stores text in two bytes a character and reports the size in bytes.
    if (col->col_type == MDB_TEXT && !isJet3(mdb))
        return col->col_size / 2;
    return col->col_size;
}

uint64_t littleEndian(const unsigned char *bytes, int count)
{
    uint64_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | bytes[i];
    return value;
}

template <typename Number>
std::string shortest(Number value)
{
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Money is a 64-bit integer of ten-thousandths.
std::string moneyText(int64_t tenThousandths)
{
    const bool negative = tenThousandths < 0;
    const uint64_t raw = static_cast<uint64_t>(tenThousandths);
    const uint64_t magnitude = negative ? 0 - raw : raw;
    std::string text = (negative ? "-" : "") + std::to_string(magnitude / 10000);
    std::string fraction = std::to_string(magnitude % 10000);
    fraction.insert(0, 4 - fraction.size(), '0');
    while (!fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    if (!fraction.empty())
        text += "." + fraction;
    return text;
}

// The civil date of a day count from 1970-01-01 (proleptic Gregorian).
void civilFromDays(int64_t days, int64_t &year, unsigned &month, unsigned &day)
{
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned dayOfEra = static_cast<unsigned>(days - era * 146097);
    const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned monthIndex = (5 * dayOfYear + 2) / 153;
    day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    year = static_cast<int64_t>(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0);
}

// An Access date is a count of days from 1899-12-30; its fraction is the time of day, which
// counts forward from midnight also for dates before 1899-12-30.
std::string dateText(double stored)
{
    int64_t wholeDays = static_cast<int64_t>(std::trunc(stored));
    int64_t seconds = std::llround(std::fabs(stored - static_cast<double>(wholeDays)) * 86400.0);
    if (seconds >= 86400) {
        ++wholeDays;
        seconds -= 86400;
    }
    int64_t year = 0;
    unsigned month = 0;
    unsigned day = 0;
    civilFromDays(wholeDays - 25569, year, month, day);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04lld-%02u-%02uT%02lld:%02lld:%02lld", static_cast<long long>(year), month,
                  day, static_cast<long long>(seconds / 3600), static_cast<long long>(seconds / 60 % 60),
                  static_cast<long long>(seconds % 60));
    return buffer;
}

std::string hexText(const unsigned char *bytes, size_t count)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(count * 2);
    for (size_t i = 0; i < count; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0xf];
    }
    return text;
}

struct OpenFile {
    MdbHandle *mdb = nullptr;
    ~OpenFile()
    {
        if (mdb)
            mdb_close(mdb);
    }
};

// Tables stored in the file (system tables included; their flags tell them apart). False when
// the catalogue cannot be read, which every Access file has.
bool storedTables(MdbHandle *mdb, std::vector<MdbCatalogEntry *> &tables)
{
    if (!mdb_read_catalog(mdb, MDB_TABLE)) {
        std::fprintf(stderr, "the list of tables cannot be read\n");
        return false;
    }
    for (unsigned i = 0; i < mdb->num_catalog; ++i) {
        auto *entry = static_cast<MdbCatalogEntry *>(g_ptr_array_index(mdb->catalog, i));
        if (entry->object_type == MDB_TABLE)
            tables.push_back(entry);
    }
    return true;
}

void printFields(MdbHandle *mdb, MdbTableDef *table)
{
    for (unsigned i = 0; i < table->num_cols; ++i) {
        auto *col = static_cast<MdbColumn *>(g_ptr_array_index(table->columns, i));
        std::printf("field\t%s\t%s\t%d\n", escaped(col->name).c_str(), typeName(col->col_type), fieldSize(mdb, col));
    }
}

int listTables(MdbHandle *mdb)
{
    std::vector<MdbCatalogEntry *> tables;
    if (!storedTables(mdb, tables))
        return 1;
    std::printf("format\t%s\n", isJet3(mdb) ? "jet3" : "jet4");
    for (MdbCatalogEntry *entry : tables) {
        MdbTableDef *table = mdb_read_table(entry);
        if (!table || !mdb_read_columns(table)) {
            std::fprintf(stderr, "cannot read the table %s\n", entry->object_name);
            return 1;
        }
        std::printf("table\t%s\t%u\n", escaped(entry->object_name).c_str(), static_cast<unsigned>(entry->flags));
        printFields(mdb, table);
        mdb_free_tabledef(table);
    }
    std::printf("end\n");
    return 0;
}

struct FieldValue {
    bool isNull = true;
    int start = 0;
    int size = 0;
};

std::string valueText(MdbHandle *mdb, MdbColumn *col, const FieldValue &field, char *bound)
{
    const unsigned char *bytes = mdb->pg_buf + field.start;
    switch (col->col_type) {
    case MDB_BOOL:
        // A yes/no value lives in the null bit: set means yes.
        return field.isNull ? "0" : "1";
    case MDB_BYTE: return std::to_string(bytes[0]);
    case MDB_INT: return std::to_string(static_cast<int16_t>(littleEndian(bytes, 2)));
    case MDB_LONGINT: return std::to_string(static_cast<int32_t>(littleEndian(bytes, 4)));
    case MDB_MONEY: return moneyText(static_cast<int64_t>(littleEndian(bytes, 8)));
    case MDB_FLOAT: {
        float value;
        const uint32_t raw = static_cast<uint32_t>(littleEndian(bytes, 4));
        std::memcpy(&value, &raw, sizeof value);
        return shortest(value);
    }
    case MDB_DOUBLE:
    case MDB_DATETIME: {
        double value;
        const uint64_t raw = littleEndian(bytes, 8);
        std::memcpy(&value, &raw, sizeof value);
        return col->col_type == MDB_DOUBLE ? shortest(value) : dateText(value);
    }
    case MDB_BINARY: return hexText(bytes, static_cast<size_t>(field.size));
    case MDB_OLE: {
        size_t size = 0;
        void *data = mdb_ole_read_full(mdb, col, &size);
        std::string text = hexText(static_cast<const unsigned char *>(data), size);
        std::free(data);
        return text;
    }
    default:
        // Text, memo, numeric and GUID values: libmdb's own conversion, in the C locale.
        return bound;
    }
}

int streamRows(MdbHandle *mdb, const char *tableName)
{
    std::vector<MdbCatalogEntry *> tables;
    if (!storedTables(mdb, tables))
        return 1;
    MdbCatalogEntry *found = nullptr;
    for (MdbCatalogEntry *entry : tables)
        if (std::strcmp(entry->object_name, tableName) == 0)
            found = entry;
    if (!found) {
        std::fprintf(stderr, "no table %s in the file\n", tableName);
        return 1;
    }
    MdbTableDef *table = mdb_read_table(found);
    if (!table || !mdb_read_columns(table)) {
        std::fprintf(stderr, "cannot read the table %s\n", tableName);
        return 1;
    }
    printFields(mdb, table);

    const unsigned columnCount = table->num_cols;
    std::vector<std::vector<char>> bound(columnCount, std::vector<char>(kBindSize));
    for (unsigned i = 0; i < columnCount; ++i)
        mdb_bind_column(table, static_cast<int>(i + 1), bound[i].data(), nullptr);

    std::vector<MdbField> cracked(columnCount);
    std::vector<FieldValue> values(columnCount);
    mdb_rewind_table(table);
    while (mdb_fetch_row(table)) {
        // The bound texts cannot tell a null from an empty text; the row's null bits can.
        int rowStart = 0;
        size_t rowSize = 0;
        if (mdb_find_row(mdb, static_cast<int>(table->cur_row) - 1, &rowStart, &rowSize) != 0) {
            std::fprintf(stderr, "a row of %s cannot be found\n", tableName);
            return 1;
        }
        const int count = mdb_crack_row(table, rowStart & kOffsetMask, rowSize, cracked.data());
        if (count < 0) {
            std::fprintf(stderr, "a row of %s cannot be read\n", tableName);
            return 1;
        }
        values.assign(columnCount, FieldValue{});
        for (int i = 0; i < count; ++i) {
            const MdbField &field = cracked[static_cast<size_t>(i)];
            if (field.colnum >= 0 && static_cast<unsigned>(field.colnum) < columnCount)
                values[static_cast<size_t>(field.colnum)] = {field.is_null != 0, field.start, field.siz};
        }
        std::string line = "row";
        for (unsigned i = 0; i < columnCount; ++i) {
            auto *col = static_cast<MdbColumn *>(g_ptr_array_index(table->columns, i));
            line += '\t';
            if (values[i].isNull && col->col_type != MDB_BOOL)
                line += "\\N";
            else
                line += escaped(valueText(mdb, col, values[i], bound[i].data()));
        }
        line += '\n';
        std::fputs(line.c_str(), stdout);
    }
    mdb_free_tabledef(table);
    std::printf("end\n");
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const std::string_view command = argc > 1 ? argv[1] : "";
    if (!((command == "tables" && argc == 3) || (command == "rows" && argc == 4))) {
        std::fprintf(stderr, "usage: fyrval-mdb tables FILE | fyrval-mdb rows FILE TABLE\n");
        return 2;
    }
    // libmdb writes numbers through the C library, which follows the locale.
    locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    if (cLocale)
        uselocale(cLocale);

    OpenFile file;
    file.mdb = mdb_open(argv[2], MDB_NOFLAGS);
    if (!file.mdb) {
        std::fprintf(stderr, "not an Access database\n");
        return 1;
    }
    mdb_set_bind_size(file.mdb, kBindSize);
    mdb_set_boolean_fmt_numbers(file.mdb);
    const int status = command == "tables" ? listTables(file.mdb) : streamRows(file.mdb, argv[3]);
    std::fflush(stdout);
    return status;
}
