#pragma once
// A company whose details pass every check of the company form, for tests that need one
// to create or open.
#include "core/company/company_register.h"

namespace nimbral::test {

inline company::CompanyDetails completeCompany(const QString& code, const QString& name) {
    company::CompanyDetails d;
    d.ccode = code;
    d.cname = name;
    d.ccity = QStringLiteral("Pune");
    d.cpin = QStringLiteral("411001");
    d.cstate = QStringLiteral("MAHARASHTRA");
    d.cstatecode = QStringLiteral("19");
    d.cfax = QStringLiteral("020");
    d.ctele = QStringLiteral("24445555");
    d.c_r_tele = QStringLiteral("9800000000");
    d.c1 = QStringLiteral("tax@acme.example");
    d.tan_no = QStringLiteral("PNEA12345B");
    d.cpan_no = QStringLiteral("AAACA1234F");
    d.c_r_pan = QStringLiteral("ABCPD1234E");
    d.userid = QStringLiteral("CPCID");
    d.password = QStringLiteral("Cpc#Secret1");
    d.itpassword = QStringLiteral("It#Secret2");
    return d;
}

} // namespace nimbral::test
