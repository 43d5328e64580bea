#include "core/masters/master_checks.h"

#include "core/masters/master_rules.h"
#include "core/store/fields.h"
#include "core/text/pan_tan.h"

#include <algorithm>

namespace nimbral::masters {

namespace {

namespace F = fld::ot_mast;

void checkName(MasterChecks& c, const MasterEntry& e) {
    if (e.name.trimmed().isEmpty()) c.add(QStringLiteral("=> Name can't be Blank"), F::name);
}

void checkPan(MasterChecks& c, const MasterEntry& e, const QString& companyPan) {
    const QString pan = e.panno.trimmed().toUpper();
    if (pan.isEmpty()) {
        c.add(QStringLiteral("=> PAN Number is Blank"), F::panno);
        return;
    }
    // This placeholder is accepted before the comparison with the company's own PAN and before
    // panchk.
    if (pan == kPanNotAvailable) return;
    // The format check runs (and speaks) only when the cheaper tests pass. The shape check
    // lets blanks and signs through, so the characters are tested here.
    bool bad = pan.size() != 10 || !std::all_of(pan.begin(), pan.end(), isCodeCharacter) ||
               pan == companyPan.trimmed().toUpper();
    if (!bad) {
        const text::ShapeCheck shape = text::panchk(pan);
        if (!shape.ok) {
            c.panMessage = shape.message;
            bad = true;
        }
    }
    if (bad) c.add(QStringLiteral("=> Enter proper PAN Number"), F::panno);
}

void checkCertificate(MasterChecks& c, const MasterEntry& e) {
    // The length is only a minimum, 10 characters after trimming; other rate choices are not
    // tested here.
    if (e.tdsRAt == RateChoice::Lower &&
        e.certNo.trimmed().size() < certificateLength(RateChoice::Lower))
        c.add(QStringLiteral("=> Enter proper Certificate Number issued by A.O."), F::cert_no);
}

void checkDeclarationPan(MasterChecks& c, const MasterEntry& e, const QString& year) {
    if (declarationWithoutPan(e)) c.add(declarationNeedsPanMessage(year), F::panno);
}

} // namespace

bool declarationWithoutPan(const MasterEntry& e) {
    return e.tdsRAt != RateChoice::Full && isPanPlaceholder(e.panno.trimmed().toUpper());
}

QString declarationNeedsPanMessage(const QString& year) {
    return QStringLiteral("=> A lower rate certificate or a no collection declaration is not "
                          "valid without the PAN (s.%1): choose Full Rate or enter the PAN")
        .arg(calendar::rules(year).noPanSection);
}

QString codeUsedMessage(const QString& section) {
    return QStringLiteral("=> This Code already entered in Category ") + section.trimmed();
}

MasterChecks checkSave(const MasterEntry& e, const QString& companyPan,
                       const std::optional<QString>& codeUsedIn, const QString& year) {
    MasterChecks c;
    if (e.ocode.trimmed().isEmpty()) {
        c.add(QStringLiteral("=> Code can't be Blank "), F::ocode);
    } else if (codeUsedIn) {
        c.add(codeUsedMessage(*codeUsedIn), F::ocode);
        c.clearCode = true;
    }
    checkName(c, e);
    checkPan(c, e, companyPan);
    checkDeclarationPan(c, e, year);
    checkCertificate(c, e);
    return c;
}

MasterChecks checkModify(const MasterEntry& e, const QString& companyPan, const QString& year) {
    MasterChecks c;
    checkName(c, e);
    checkCertificate(c, e);
    checkPan(c, e, companyPan);
    checkDeclarationPan(c, e, year);
    return c;
}

// Doubles first, then raises to the floor, then caps. A category rate of 1 gives 2, raised to 5,
// or stays 2 under "R"; 12 gives 24, cut to 20.
Rate noPanRate(const QString& section, Rate categoryRate) {
    const Rate floor = Rate::fromPercent(section.trimmed() == u"R" ? 1 : 5);
    const Rate twice = categoryRate + categoryRate;
    return std::min(std::max(twice, floor), Rate::fromPercent(20));
}

bool outsideNoPanRule(bool nri, bool pe) {
    return nri && !pe;
}

bool noPanRuleApplies(const MasterEntry& e) {
    const QString pan = e.panno.trimmed();
    if (e.tdsRAt != RateChoice::Full || (!pan.isEmpty() && text::npanchk(pan))) return false;
    return !outsideNoPanRule(e.nri, e.pe);
}

NoPanRule noPanRule(const MasterEntry& e, Rate categoryRate) {
    if (!noPanRuleApplies(e)) return {};
    const Rate rate = noPanRate(e.section, categoryRate);
    // "5", "10", "2.5": the percentage without trailing zeros.
    QString percent = formatScaled(rate.thousandths(), 3);
    while (percent.endsWith(u'0'))
        percent.chop(1);
    if (percent.endsWith(u'.')) percent.chop(1);
    return {true, rate,
            QStringLiteral("Please note this deductee having no PAN rate of TDS will be ") +
                percent + QStringLiteral("%")};
}

} // namespace nimbral::masters
