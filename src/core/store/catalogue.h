#pragma once
// Every table of the program: its fields (type, width, decimals) and its index tags.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace nimbral::store {

enum class FieldType { Text, Number, Date, DateTime, Logical };

struct FieldDef {
    QString name;
    FieldType type = FieldType::Text;
    int width = 0;    // characters for text, digits (with the point) for numbers
    int decimals = 0; // numbers are kept as integers scaled by 10^decimals
    bool operator==(const FieldDef&) const = default;
};

struct TableDef {
    QString name;
    QList<FieldDef> fields;
    std::optional<FieldDef> field(const QString& name) const;
    // Position of a field named in any case; -1 when the layout lacks it.
    int indexOf(const QString& name) const;
};

struct TagDef {
    QString table;
    QString name;
    QString expression; // the key as written: "year+dtos(due_date)"
    QStringList fields; // the fields the key is built from, in order
};

// An index the store keeps for its own reads beside the tags: no rebuild names it and
// nimbral_tags does not list it; it is made wherever its table lacks it.
struct ReadIndex {
    QString table;
    QString name;       // the index's own name
    QStringList fields; // the key, in order
    QString where;      // the rows it holds, over the table's own fields
};

namespace catalogue {

// Global tables of the working folder, the reference tables and the kept tables.
TableDef company();
TableDef company2();
TableDef users();
TableDef bankmast();
TableDef version();
TableDef backdt();
TableDef state();
TableDef ministry();
TableDef section();
TableDef trate(const QString& name = QStringLiteral("trate")); // TTRATE shares the layout
// The tables of one company folder.
TableDef otMast();
TableDef payment();
TableDef dpTrans();
TableDef depAdj();
TableDef extrf();
TableDef reqcpc();
// The quarter files imported, by their SHA-256 digest, so that one is not imported twice.
TableDef impFile();

// All tables of the working folder's database, and the tables a new company receives.
QList<TableDef> globalTables();
QList<TableDef> companyTables();
std::optional<TableDef> find(const QString& name);

// The tags each rebuild makes, table by table, in the order the rebuild makes them.
QList<TagDef> quietRebuildTags();    // ncindex
QList<TagDef> indexingRebuildTags(); // trindex
// Tags that come with the shipped tables and that neither rebuild makes.
QList<TagDef> shippedTags();
// The company tables' read indexes.
QList<ReadIndex> readIndexes();
QList<TagDef> tagsOf(const QList<TagDef>& tags, const QString& table);
// A tag of a table by name, from the rebuilds' and the shipped tags (the indexing rebuild's
// key where the two rebuilds differ).
std::optional<TagDef> findTag(const QString& table, const QString& tag);

// Layouts written by earlier releases, for recognising and upgrading them.
TableDef legacyCompany54();
TableDef legacyPayment33();
TableDef legacyDepAdj15();
// A current layout without the fields added for the 2025 Act's statement (an earlier
// release's company2, dp_trans and ot_mast).
TableDef beforeForm143(TableDef def);
TableDef legacyOtMast29();
// The same table with its collection code one character wide.
TableDef withNarrowSection(TableDef def);

} // namespace catalogue
} // namespace nimbral::store
