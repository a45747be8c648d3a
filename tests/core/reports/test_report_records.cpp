#include "reports/ReportQueries.h"

#include <gtest/gtest.h>

// The records read back as they were added, over more records than one block holds, whether a
// text repeats the one above it, follows a value of another type, or is followed by a null.
TEST(ReportRecords, ReadBackAsAdded)
{
    ReportRecords records({QStringLiteral("Ticker"), QStringLiteral("Antall"), QStringLiteral("Dato")});
    const int count = 1000;
    const auto ticker = [](int r) { return QVariant(QStringLiteral("T%1").arg(r / 7)); };
    const auto antall = [](int r) { return r % 5 == 0 ? QVariant() : QVariant(double(r)); };
    const auto dato = [](int r) {
        return r % 3 == 0 ? QVariant(qlonglong(r)) : QVariant(QStringLiteral("2003-01-%1").arg(r % 3));
    };
    for (int r = 0; r < count; ++r) {
        records.append(ticker(r));
        records.append(antall(r));
        records.append(dato(r));
    }
    ASSERT_EQ(records.count(), count);
    EXPECT_FALSE(records.isEmpty());
    for (int r = 0; r < count; ++r) {
        EXPECT_EQ(records.value(r, 0), ticker(r)) << r;
        EXPECT_EQ(records.value(r, 1), antall(r)) << r;
        EXPECT_EQ(records.value(r, 2), dato(r)) << r;
    }
    EXPECT_TRUE(ReportRecords({QStringLiteral("Ticker")}).isEmpty());
}
