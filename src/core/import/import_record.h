#pragma once
// The record of each quarter file imported, kept in the company's table imp_file and written
// in the import's own unit of work: a file left in place by a crash or a failed delete after
// the commit is then known again by its digest, rather than imported a second time unasked.
#include "core/store/table.h"

#include <QByteArray>
#include <QDate>
#include <optional>

namespace nimbral::import {

struct ImportRecord {
    QByteArray digest; // SHA-256 of the file's bytes, in hex
    QString fileName;
    QDate date;
    int deposits = 0, collections = 0, masters = 0;
};

QByteArray fileDigest(const QByteArray& bytes);

// The latest import of the file with this digest into the year; none for an empty digest.
std::optional<ImportRecord> earlierImport(store::Tables& company, const QString& year,
                                          const QByteArray& digest);

// Appends the record, inside the import's unit of work.
void recordImport(store::Tables& company, const QString& ccode, const QString& year,
                  const ImportRecord& record);
// Makes the table where it is missing; outside any unit of work, as a layout change.
void ensureImportRecords(store::Tables& company);

// "This file was imported on 10/06/2025 (3 collections, 1 deposits); importing it again
// adds them a second time."
QString reimportMessage(const ImportRecord& earlier);

} // namespace nimbral::import
