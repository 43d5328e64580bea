#pragma once
// The embedded backend: one SQLite file (or a private in-memory database). Private to
// core/store; see connection.h.
#include "core/store/connection.h"

struct sqlite3;
struct sqlite3_stmt;

namespace nimbral::store::detail {

// The file's handle, for benchmarks that compare the store with SQLite alone; null on a server.
sqlite3* sqliteHandle(Connection& c);

} // namespace nimbral::store::detail
