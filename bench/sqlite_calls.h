#pragma once
// The two SQLite calls every benchmark's peer makes, failing loudly with the
// statement and SQLite's own message instead of timing an error.
#include <sqlite3.h>

#include <stdexcept>
#include <string>

namespace velt::bench {

inline void liteExec(sqlite3* db, const char* sql)
{
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::string e = err ? err : "?";
        sqlite3_free(err);
        throw std::runtime_error(std::string(sql) + ": " + e);
    }
}

inline sqlite3_stmt* litePrepare(sqlite3* db, const char* sql)
{
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK)
        throw std::runtime_error(std::string(sql) + ": " + sqlite3_errmsg(db));
    return s;
}

} // namespace velt::bench
