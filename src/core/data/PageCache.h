#pragma once

// The page cache each connection keeps, in kibibytes: enough for the whole of a portfolio of
// some hundred thousand trades, so that a relink, an import or a report over all of it does not
// read the same pages from the file again and again. Memory is taken only as pages are read.
inline constexpr int kPageCacheKibibytes = 64 * 1024;
