#pragma once
// The store's SQL as PostgreSQL takes it. The store writes one dialect with positional `?`
// parameters and double-quoted names; the server wants `$1, $2 ...` and, unlike SQLite,
// tells quoted names apart by case. Every name is kept in lower case on the server, so a
// quoted name in any case and an unquoted one both find it.
#include <QByteArray>
#include <QString>

namespace nimbral::store::pg {

struct Translated {
    QByteArray sql;
    int params = 0;     // how many `?` were numbered
    bool write = false; // starts with a statement that changes data or layout
};

// Numbers the `?` outside literals, names and comments, and lower-cases quoted names.
Translated translate(const QString& sql);

// A schema name for a company code or the global tables: lower case, quoted when used.
QString schemaName(const QString& name);

} // namespace nimbral::store::pg
