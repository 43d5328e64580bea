#pragma once
// --json: one JSON document on standard output holding the facts the text prints. Amounts are
// strings of rupees with two decimals, exact as kept (never a floating number).
#include "core/base/money.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <QTextStream>

namespace nimbral::cli {

QJsonValue jsonMoney(Money m);
QJsonArray jsonLines(const QStringList& lines);
// The document, indented, then a new line.
void writeJson(QTextStream& out, const QJsonObject& document);

} // namespace nimbral::cli
