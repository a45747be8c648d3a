#pragma once

#include <source_location>

class Database;

// Fails the current test, at the caller's line, with one line per fault LotIntegrity finds.
void ExpectBooksBalance(Database &db, std::source_location where = std::source_location::current());
