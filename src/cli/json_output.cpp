#include "cli/json_output.h"

#include <QJsonDocument>

namespace nimbral::cli {

QJsonValue jsonMoney(Money m) {
    return formatScaled(m.paise(), 2);
}

QJsonArray jsonLines(const QStringList& lines) {
    return QJsonArray::fromStringList(lines);
}

void writeJson(QTextStream& out, const QJsonObject& document) {
    out << QString::fromUtf8(QJsonDocument(document).toJson(QJsonDocument::Indented)) << Qt::flush;
}

} // namespace nimbral::cli
