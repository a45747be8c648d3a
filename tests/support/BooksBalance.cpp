/*
 * Gathers every fault LotIntegrity reports and fails the current test once, listing them all.
 */
#include "BooksBalance.h"

#include "lots/LotIntegrity.h"

#include <QStringList>
#include <gtest/gtest.h>

void ExpectBooksBalance(Database &db, std::source_location where)
{
    QStringList lines;
    for (const LotFault &fault : LotIntegrity(db))
        lines << fault.text;
    if (!lines.isEmpty())
        ADD_FAILURE_AT(where.file_name(), int(where.line()))
            << "the books do not balance:\n" << lines.join(QLatin1Char('\n')).toStdString();
}
