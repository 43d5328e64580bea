#include "core/store/pg_sql.h"

#include <QStringList>

namespace nimbral::store::pg {

namespace {

bool startsWithWrite(const QString& sql) {
    static const QStringList kWrites = {QStringLiteral("INSERT"),  QStringLiteral("UPDATE"),
                                        QStringLiteral("DELETE"),  QStringLiteral("CREATE"),
                                        QStringLiteral("ALTER"),   QStringLiteral("DROP"),
                                        QStringLiteral("TRUNCATE")};
    const QString t = sql.simplified();
    // A database is made or dropped outside any transaction, so it takes no write lock.
    if (t.section(u' ', 1, 1).compare(u"DATABASE", Qt::CaseInsensitive) == 0) return false;
    return kWrites.contains(t.section(u' ', 0, 0).toUpper());
}

// Whether the SQL so far ends with the keyword COLLATE (and spaces).
bool afterCollate(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && text[end - 1].isSpace())
        --end;
    static const QString keyword = QStringLiteral("COLLATE");
    return end >= keyword.size() && QStringView(text)
                                            .mid(end - keyword.size(), keyword.size())
                                            .compare(keyword, Qt::CaseInsensitive) == 0;
}

} // namespace

Translated translate(const QString& sql) {
    Translated out;
    out.write = startsWithWrite(sql);
    QString text;
    text.reserve(sql.size() + 16);
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql[i];
        if (c == u'\'') { // a literal, '' inside it
            qsizetype j = i + 1;
            while (j < n && !(sql[j] == u'\'' && (j + 1 >= n || sql[j + 1] != u'\'')))
                j += sql[j] == u'\'' ? 2 : 1;
            text += QStringView(sql).mid(i, j - i + 1);
            i = j;
        } else if (c == u'"') { // a name, "" inside it
            qsizetype j = i + 1;
            while (j < n && !(sql[j] == u'"' && (j + 1 >= n || sql[j + 1] != u'"')))
                j += sql[j] == u'"' ? 2 : 1;
            // Field names fold to the server's lower case; a collation keeps its own ("C").
            const QString name = QStringView(sql).mid(i, j - i + 1).toString();
            text += afterCollate(text) ? name : name.toLower();
            i = j;
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            qsizetype j = sql.indexOf(u'\n', i);
            if (j < 0) j = n - 1;
            text += QStringView(sql).mid(i, j - i + 1);
            i = j;
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            qsizetype j = sql.indexOf(QStringLiteral("*/"), i + 2);
            j = j < 0 ? n - 1 : j + 1;
            text += QStringView(sql).mid(i, j - i + 1);
            i = j;
        } else if (c == u'?') {
            text += u'$' + QString::number(++out.params);
        } else {
            text += c;
        }
    }
    out.sql = text.toUtf8();
    return out;
}

QString schemaName(const QString& name) {
    return name.trimmed().toLower();
}

} // namespace nimbral::store::pg
