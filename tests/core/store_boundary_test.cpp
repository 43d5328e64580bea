// Only core/store speaks SQL: the rest of src asks the store (Tables, Where, the store's
// functions), so the two backends stay one interface and no subsystem grows a dialect of its own.
// Filters (Where conditions) are the store's language and may be written outside; statements
// may not.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

std::string s(const QString& q) {
    return q.toStdString();
}

// One string literal of a source text: where it starts and what it holds.
struct Literal {
    int line = 0;
    QString text;
    bool joinsPrevious = false; // nothing but an expression between it and the one before
};

// A source text taken apart: its string literals (raw strings read whole) and its code, with
// comments and the literals' contents left out, line for line.
struct Lexed {
    QList<Literal> literals;
    QStringList code;
};

Lexed lex(const QString& src) {
    Lexed out;
    QString code;
    int line = 1;
    bool statementEnded = true; // a ';' or '{' or '}' since the last literal
    const qsizetype n = src.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = src[i];
        if (c == u'\n') {
            ++line;
            code += c;
        } else if (c == u'/' && i + 1 < n && src[i + 1] == u'/') {
            while (i < n && src[i] != u'\n')
                ++i;
            --i;
        } else if (c == u'/' && i + 1 < n && src[i + 1] == u'*') {
            i += 2;
            while (i + 1 < n && !(src[i] == u'*' && src[i + 1] == u'/')) {
                if (src[i] == u'\n') ++line, code += u'\n';
                ++i;
            }
            ++i;
        } else if (c == u'\'' && !(i > 0 && src[i - 1].isDigit())) { // not 1'000
            for (++i; i < n && src[i] != u'\''; ++i)
                if (src[i] == u'\\') ++i;
            code += QStringLiteral("' '");
        } else if (c == u'"') {
            Literal lit{line, {}, !statementEnded};
            statementEnded = false;
            if (i > 0 && src[i - 1] == u'R') { // R"delim( ... )delim"
                const qsizetype open = src.indexOf(u'(', i);
                const QString close = u')' + src.mid(i + 1, open - i - 1) + u'"';
                const qsizetype end = src.indexOf(close, open);
                lit.text = src.mid(open + 1, end - open - 1);
                line += int(lit.text.count(u'\n'));
                code += QStringLiteral("\"\"") + QString(lit.text.count(u'\n'), u'\n');
                i = end + close.size() - 1;
            } else {
                for (++i; i < n && src[i] != u'"'; ++i) {
                    if (src[i] == u'\\' && i + 1 < n) ++i;
                    lit.text += src[i];
                }
                code += QStringLiteral("\"\"");
            }
            out.literals.append(lit);
        } else {
            if (c == u';' || c == u'{' || c == u'}') statementEnded = true;
            code += c;
        }
    }
    out.code = code.split(u'\n');
    return out;
}

// SQL statements in the literals: each finding is "line: text". Literals of one expression
// (the parts of a statement pasted together) are read as one text.
QStringList sqlIn(const QString& src) {
    static const QList<QRegularExpression> statements = {
        QRegularExpression(QStringLiteral(R"(\bSELECT\b[\s\S]*\bFROM\b)")),
        QRegularExpression(QStringLiteral(R"(\bUPDATE\s+\S+\s+SET\b)"),
                           QRegularExpression::CaseInsensitiveOption),
        QRegularExpression(QStringLiteral(R"(\bINSERT\s+(OR\s+\w+\s+)?INTO\b)"),
                           QRegularExpression::CaseInsensitiveOption),
        QRegularExpression(QStringLiteral(R"(\bDELETE\s+FROM\b)"),
                           QRegularExpression::CaseInsensitiveOption),
        QRegularExpression(QStringLiteral(R"(\bPRAGMA\s+\w)"),
                           QRegularExpression::CaseInsensitiveOption),
        QRegularExpression(
            QStringLiteral(
                R"(\b(CREATE|DROP|ALTER)\s+(TEMP\s+|TEMPORARY\s+|UNIQUE\s+)?(TABLE|INDEX|VIEW|SCHEMA|SEQUENCE)\b)"),
            QRegularExpression::CaseInsensitiveOption),
    };
    // Statements run directly on a database, whatever text they are given.
    static const QRegularExpression direct(QStringLiteral(
        R"(\bstore::Statement\b|\bexec(Script|Cached)\s*\(|\.\s*db\s*\(\s*\)\s*\.\s*(prepare|cached|stream|exec)\s*\()"));
    const Lexed lexed = lex(src);
    const QList<Literal>& lits = lexed.literals;
    QStringList found;
    for (qsizetype i = 0; i < lexed.code.size(); ++i)
        if (direct.match(lexed.code[i]).hasMatch())
            found << QStringLiteral("%1: %2").arg(i + 1).arg(lexed.code[i].simplified().left(80));
    for (qsizetype i = 0; i < lits.size();) {
        qsizetype j = i + 1;
        QString text = lits[i].text;
        while (j < lits.size() && lits[j].joinsPrevious)
            text += u' ' + lits[j++].text;
        for (const QRegularExpression& re : statements)
            if (re.match(text).hasMatch()) {
                found << QStringLiteral("%1: %2").arg(lits[i].line).arg(text.simplified().left(80));
                break;
            }
        i = j;
    }
    return found;
}

// The files outside core/store whose job is SQL of their own, with the reason; keep it short.
const QString kJoinedRead =
    QStringLiteral("a report's or the statement's joined read, written for the planner of each "
                   "backend (the database gives the fragments that differ)");
const QList<std::pair<QString, QString>> kAllowed = {
    {QStringLiteral("core/returns/statement.cpp"), kJoinedRead},
    {QStringLiteral("core/reports/late.cpp"), kJoinedRead},
    {QStringLiteral("core/reports/pending.cpp"), kJoinedRead},
    {QStringLiteral("core/reports/register.cpp"), kJoinedRead},
    {QStringLiteral("core/reports/register.h"), kJoinedRead},
    {QStringLiteral("core/reports/summary.cpp"), kJoinedRead},
};

} // namespace

TEST(StoreBoundary, theScannerFindsStatementsAndLeavesTextsAlone) {
    struct Case {
        const char* what;
        QString src;
        bool sql;
    };
    const Case cases[] = {
        {"a select in one literal", QStringLiteral(R"c(q("SELECT a FROM t");)c"), true},
        {"a select pasted over lines",
         QStringLiteral("QString x = QStringLiteral(\"SELECT %1, %2 \"\n  \"FROM %3\").arg(a);"),
         true},
        {"a select around a variable", QStringLiteral(R"c(x = "SELECT " + cols + " FROM " + t;)c"),
         true},
        {"a sub-select in a filter",
         QStringLiteral(R"c(Where("recno = (SELECT max(recno) FROM \"payment\")");)c"), true},
        {"an update", QStringLiteral(R"c(db.exec("update \"payment\" set a = ?");)c"), true},
        {"an insert", QStringLiteral(R"c(db.exec("INSERT INTO %1 (a) VALUES (?)");)c"), true},
        {"a delete", QStringLiteral(R"c(db.exec("DELETE FROM t");)c"), true},
        {"a pragma", QStringLiteral(R"c(db.execScript("PRAGMA journal_mode=DELETE");)c"), true},
        {"a table made", QStringLiteral(R"c(db.execScript("CREATE TABLE IF NOT EXISTS t (a)");)c"),
         true},
        {"a raw string", QStringLiteral("x = R\"(DROP TABLE t)\";"), true},
        {"a filter",
         QStringLiteral(R"c(Where("\"year\" = ? AND upper(trim(\"panno\")) IN (?)");)c"), false},
        {"a caption", QStringLiteral(R"c(label("Select State"); label("from the list");)c"), false},
        {"words of two statements",
         QStringLiteral(R"c(a("SELECT the rows"); b("FROM the bank");)c"), false},
        {"a comment", QStringLiteral("// SELECT a FROM t\n/* DELETE FROM t */ x = 1;"), false},
        {"a quote in a character", QStringLiteral(R"c(c = '"'; t("SELECT"); u("FROM");)c"), false},
        {"a statement of text made elsewhere",
         QStringLiteral("store::Statement st = db.prepare(sql, params);"), true},
        {"a prepare through the tables", QStringLiteral("auto st = company.db().prepare(sql);"),
         true},
        {"a script", QStringLiteral("db->execScript(text);"), true},
        {"a program's and a dialog's loop", QStringLiteral("app.exec(); box.exec();"), false},
        {"the calls named in a comment and a text",
         QStringLiteral("// store::Statement, execScript(\nlabel(\"execScript(x)\");"), false},
        {"an address", QStringLiteral(R"c(a.startsWith(u"postgres://"); b("UPDATE"); c("SET");)c"),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(!sqlIn(c.src).isEmpty(), c.sql) << s(sqlIn(c.src).join(u'\n'));
    }
    // Lines are counted through comments and raw strings.
    EXPECT_EQ(sqlIn(QStringLiteral("/* a\nb */\nx = R\"(\n)\";\ny(\"DELETE FROM t\");")),
              QStringList{QStringLiteral("5: DELETE FROM t")});
}

TEST(StoreBoundary, noSqlStatementOutsideTheStore) {
    const QString src = QStringLiteral(NIMBRAL_SOURCE_DIR);
    QStringList found;
    int files = 0;
    QDirIterator it(src, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = QDir(src).relativeFilePath(path);
        if (rel.startsWith(QStringLiteral("core/store/"))) continue;
        if (std::any_of(kAllowed.begin(), kAllowed.end(),
                        [&](const auto& a) { return a.first == rel; }))
            continue;
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << s(path);
        ++files;
        for (const QString& hit : sqlIn(QString::fromUtf8(f.readAll())))
            found << QStringLiteral("src/%1:%2").arg(rel, hit);
    }
    EXPECT_GT(files, 100);
    EXPECT_TRUE(found.isEmpty()) << "SQL outside core/store (give the store a function):\n"
                                 << s(found.join(u'\n'));
}
