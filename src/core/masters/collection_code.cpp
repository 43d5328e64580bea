#include "core/masters/collection_code.h"

#include "core/base/release_calendar.h"
#include "core/store/fields.h"
#include "core/store/table.h"

namespace nimbral::masters {

CollectionCode collectionCodeOf(const store::Row& r) {
    namespace S = fld::section;
    CollectionCode c;
    c.code = r.text(S::code).trimmed();
    c.desc = r.text(S::desc).trimmed();
    c.section = r.text(S::section).trimmed();
    // A folder whose section table predates the Form 143 fields reads them as empty.
    if (r.has(S::code143)) {
        c.code143 = r.text(S::code143).trimmed();
        c.sl394 = r.text(S::sl394).trimmed();
        c.desc394 = r.text(S::desc394).trimmed();
        c.act2025Only = r.text(S::law).trimmed() == u"2025";
    }
    return c;
}

CollectionCodes CollectionCodes::load(store::Tables& global) {
    CollectionCodes out;
    global.forEach(QStringLiteral("section"), {}, {}, [&](const store::Row& r) {
        CollectionCode c = collectionCodeOf(r);
        if (!c.code.isEmpty()) out.codes_.append(std::move(c));
    });
    return out;
}

const CollectionCode* CollectionCodes::find(const QString& code) const {
    const QString key = code.trimmed();
    for (const CollectionCode& c : codes_)
        if (c.code.compare(key, Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

QString CollectionCodes::code143(const QString& code) const {
    const CollectionCode* c = find(code);
    return c ? c->code143 : QString();
}

QString CollectionCodes::letterOf(const QString& letterOrCode) const {
    const QString key = letterOrCode.trimmed();
    if (key.isEmpty()) return {};
    for (const CollectionCode& c : codes_)
        if (!c.code143.isEmpty() && c.code143 == key) return c.code;
    const CollectionCode* c = find(key);
    return c ? c->code : QString();
}

QString CollectionCodes::label(const QString& year, const QString& letter) const {
    const CollectionCode* c = find(letter);
    return c ? codeLabel(year, *c) : letter.trimmed();
}

bool CollectionCodes::openIn(const QString& year, const QString& letter) const {
    const CollectionCode* c = find(letter);
    return c ? codeOpenIn(year, *c) : !calendar::sectionWithdrawn(year, letter.trimmed());
}

bool codeOpenIn(const QString& year, const CollectionCode& code) {
    if (calendar::sectionWithdrawn(year, code.code)) return false;
    if (calendar::formIs143(year)) return !code.code143.isEmpty();
    return !code.act2025Only;
}

QString codeLabel(const QString& year, const CollectionCode& code) {
    if (!calendar::underAct2025(year) || code.code143.isEmpty()) return code.code;
    return QStringLiteral("%1 %2 %3")
        .arg(code.code, code.code143, calendar::rules(year).codeSection);
}

QString codeLabelOf(store::Tables& global, const QString& year, const QString& letter) {
    return CollectionCodes::load(global).label(year, letter);
}

} // namespace nimbral::masters
