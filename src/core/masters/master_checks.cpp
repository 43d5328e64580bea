#include "core/masters/master_checks.h"

#include "core/text/pan_tan.h"

namespace nimbral::masters {

namespace {

void fail(Checks& c, const QString& line, const QString& field) {
    c.lines << line;
    if (c.firstField.isEmpty()) c.firstField = field;
}

void checkName(Checks& c, const MasterEntry& e) {
    if (e.name.trimmed().isEmpty())
        fail(c, QStringLiteral("=> Name can't be Blank"), QStringLiteral("name"));
}

void checkPan(Checks& c, const MasterEntry& e, const QString& companyPan) {
    const QString pan = e.panno.trimmed().toUpper();
    if (pan.isEmpty()) {
        fail(c, QStringLiteral("=> PAN Number is Blank"), QStringLiteral("panno"));
        return;
    }
    if (pan == kPanNotAvailable) return;
    // The format check runs (and speaks) only when the cheaper tests pass.
    bool bad = pan.size() < 10 || pan == companyPan.trimmed().toUpper();
    if (!bad) {
        const text::ShapeCheck shape = text::panchk(pan);
        if (!shape.ok) {
            c.panMessage = shape.message;
            bad = true;
        }
    }
    if (bad) fail(c, QStringLiteral("=> Enter proper PAN Number"), QStringLiteral("panno"));
}

void checkCertificate(Checks& c, const MasterEntry& e) {
    if (e.tdsRAt == RateChoice::Lower && e.certNo.trimmed().size() < 10)
        fail(c, QStringLiteral("=> Enter proper Certificate Number issued by A.O."),
             QStringLiteral("cert_no"));
}

} // namespace

Checks checkSave(const MasterEntry& e, const QString& companyPan,
                 const std::optional<QString>& codeUsedIn) {
    Checks c;
    if (e.ocode.trimmed().isEmpty()) {
        fail(c, QStringLiteral("=> Code can't be Blank "), QStringLiteral("ocode"));
    } else if (codeUsedIn) {
        fail(c, QStringLiteral("=> This Code already entered in Category ") + codeUsedIn->trimmed(),
             QStringLiteral("ocode"));
        c.clearCode = true;
    }
    checkName(c, e);
    checkPan(c, e, companyPan);
    checkCertificate(c, e);
    return c;
}

Checks checkModify(const MasterEntry& e, const QString& companyPan) {
    Checks c;
    checkName(c, e);
    checkCertificate(c, e);
    checkPan(c, e, companyPan);
    return c;
}

NoPanRule noPanRule(const MasterEntry& e) {
    const QString pan = e.panno.trimmed();
    if (e.tdsRAt != RateChoice::Full || (!pan.isEmpty() && text::npanchk(pan))) return {};
    if (e.section.trimmed() == u"R")
        return {true, Rate::fromPercent(1),
                QStringLiteral("Please note this deductee having no PAN rate of TDS will be 1%")};
    return {true, Rate::fromPercent(5),
            QStringLiteral("Please note this deductee having no PAN rate of TDS will be 5%")};
}

bool applyNoPanRule(MasterEntry& e) {
    const NoPanRule r = noPanRule(e);
    if (r.applies) e.trate = r.rate;
    return r.applies;
}

} // namespace nimbral::masters
