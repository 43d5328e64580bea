#pragma once
// Every table's field names, spelt once. The catalogue builds its layouts from these, so
// code that names a field through them cannot misspell it without failing to compile.
#include <QString>

// One field: a constant whose value is its own name.
#define NIMBRAL_FIELD(name) inline const QString name = QStringLiteral(#name);

namespace nimbral::fld {

namespace company {
NIMBRAL_FIELD(year)
NIMBRAL_FIELD(ccode)
NIMBRAL_FIELD(cname)
NIMBRAL_FIELD(cbname)
NIMBRAL_FIELD(cadd1)
NIMBRAL_FIELD(cadd2)
NIMBRAL_FIELD(cadd3)
NIMBRAL_FIELD(cadd4)
NIMBRAL_FIELD(cadd5)
NIMBRAL_FIELD(ccity)
NIMBRAL_FIELD(cpin)
NIMBRAL_FIELD(cstate)
NIMBRAL_FIELD(cstatecode)
NIMBRAL_FIELD(caddchange)
NIMBRAL_FIELD(tan_no)
NIMBRAL_FIELD(tds_circle)
NIMBRAL_FIELD(cpan_no)
NIMBRAL_FIELD(ccircle)
NIMBRAL_FIELD(cat)
NIMBRAL_FIELD(l_date)
NIMBRAL_FIELD(userid)
NIMBRAL_FIELD(password)
NIMBRAL_FIELD(itpassword)
NIMBRAL_FIELD(c_r_person)
NIMBRAL_FIELD(c_r_design)
NIMBRAL_FIELD(c_r_add1)
NIMBRAL_FIELD(c_r_add2)
NIMBRAL_FIELD(c_r_add3)
NIMBRAL_FIELD(c_r_add4)
NIMBRAL_FIELD(c_r_add5)
NIMBRAL_FIELD(c_r_state)
NIMBRAL_FIELD(c_r_stcode)
NIMBRAL_FIELD(c_r_pin)
NIMBRAL_FIELD(c_r_pan)
NIMBRAL_FIELD(c_r_adchan)
NIMBRAL_FIELD(c_r_date)
// Return receipt numbers, one per form and quarter.
NIMBRAL_FIELD(P26Q1)
NIMBRAL_FIELD(P26Q2)
NIMBRAL_FIELD(P26Q3)
NIMBRAL_FIELD(P26Q4)
NIMBRAL_FIELD(P24Q1)
NIMBRAL_FIELD(P24Q2)
NIMBRAL_FIELD(P24Q3)
NIMBRAL_FIELD(P24Q4)
NIMBRAL_FIELD(P27Q1)
NIMBRAL_FIELD(P27Q2)
NIMBRAL_FIELD(P27Q3)
NIMBRAL_FIELD(P27Q4)
} // namespace company

namespace company2 {
NIMBRAL_FIELD(year)
NIMBRAL_FIELD(ccode)
NIMBRAL_FIELD(ctele)
NIMBRAL_FIELD(cfax)
NIMBRAL_FIELD(aocode)
NIMBRAL_FIELD(c_r_son)
NIMBRAL_FIELD(c_r_tele)
NIMBRAL_FIELD(c_r_fax)
NIMBRAL_FIELD(c1)
NIMBRAL_FIELD(c14)
NIMBRAL_FIELD(n2)
NIMBRAL_FIELD(c24)
NIMBRAL_FIELD(c18)
NIMBRAL_FIELD(c19)
NIMBRAL_FIELD(n1)
NIMBRAL_FIELD(c16)
NIMBRAL_FIELD(c20)
NIMBRAL_FIELD(c21)
NIMBRAL_FIELD(c22)
// The responsible person's e-mail (Form 143 asks for it beside the collector's).
NIMBRAL_FIELD(c_r_email)
NIMBRAL_FIELD(l1)
} // namespace company2

namespace users {
NIMBRAL_FIELD(user)
NIMBRAL_FIELD(password)
NIMBRAL_FIELD(date)
} // namespace users

namespace bankmast {
NIMBRAL_FIELD(bankcode)
NIMBRAL_FIELD(bank_name)
NIMBRAL_FIELD(bank_add1)
} // namespace bankmast

namespace version {
NIMBRAL_FIELD(version)
NIMBRAL_FIELD(date)
} // namespace version

namespace backdt {
NIMBRAL_FIELD(date)
} // namespace backdt

namespace state {
NIMBRAL_FIELD(name)
NIMBRAL_FIELD(code)
} // namespace state

namespace ministry {
NIMBRAL_FIELD(name)
NIMBRAL_FIELD(code)
} // namespace ministry

namespace section {
NIMBRAL_FIELD(code)
NIMBRAL_FIELD(desc)
NIMBRAL_FIELD(section)
// The code of the 2025 Act's statement, its s.394(1) Table serial and text, and "2025"
// for a code that exists only under that Act.
NIMBRAL_FIELD(code143)
NIMBRAL_FIELD(sl394)
NIMBRAL_FIELD(desc394)
NIMBRAL_FIELD(law)
} // namespace section

// trate and its working copy TTRATE.
namespace trate {
NIMBRAL_FIELD(year)
NIMBRAL_FIELD(section)
NIMBRAL_FIELD(no)
NIMBRAL_FIELD(sno)
NIMBRAL_FIELD(descript)
NIMBRAL_FIELD(trate)
NIMBRAL_FIELD(surcharge)
NIMBRAL_FIELD(cess)
NIMBRAL_FIELD(total_rat)
NIMBRAL_FIELD(from_date)
} // namespace trate

namespace ot_mast {
NIMBRAL_FIELD(ccode)
NIMBRAL_FIELD(year)
NIMBRAL_FIELD(ocode)
NIMBRAL_FIELD(name)
NIMBRAL_FIELD(add1)
NIMBRAL_FIELD(add2)
NIMBRAL_FIELD(add3)
NIMBRAL_FIELD(add4)
NIMBRAL_FIELD(add5)
NIMBRAL_FIELD(state)
NIMBRAL_FIELD(statecode)
NIMBRAL_FIELD(pinno)
NIMBRAL_FIELD(remark)
NIMBRAL_FIELD(panno)
NIMBRAL_FIELD(section)
NIMBRAL_FIELD(nri)
NIMBRAL_FIELD(bac)
NIMBRAL_FIELD(status)
NIMBRAL_FIELD(s_status)
NIMBRAL_FIELD(trate)
NIMBRAL_FIELD(surcharge)
NIMBRAL_FIELD(cess)
NIMBRAL_FIELD(lrate)
NIMBRAL_FIELD(total_rat)
NIMBRAL_FIELD(tds_r_at)
NIMBRAL_FIELD(cert_no)
NIMBRAL_FIELD(cdate)
// Y/N: a non-resident with a permanent establishment in India.
NIMBRAL_FIELD(pe)
} // namespace ot_mast

namespace payment {
NIMBRAL_FIELD(ccode)
NIMBRAL_FIELD(year)
NIMBRAL_FIELD(dno)
NIMBRAL_FIELD(ocode)
NIMBRAL_FIELD(oname)
NIMBRAL_FIELD(date)
NIMBRAL_FIELD(narr)
NIMBRAL_FIELD(amount)
NIMBRAL_FIELD(tax)
NIMBRAL_FIELD(sur)
NIMBRAL_FIELD(cess)
NIMBRAL_FIELD(total_tds)
NIMBRAL_FIELD(due_date)
NIMBRAL_FIELD(trate)
NIMBRAL_FIELD(surcharge)
NIMBRAL_FIELD(cessr)
NIMBRAL_FIELD(total_rat)
NIMBRAL_FIELD(section)
NIMBRAL_FIELD(ddno)
NIMBRAL_FIELD(adj_amt)
NIMBRAL_FIELD(dp_date)
NIMBRAL_FIELD(challan)
NIMBRAL_FIELD(bank_name)
NIMBRAL_FIELD(bankcode)
NIMBRAL_FIELD(bank_add1)
NIMBRAL_FIELD(bank_add2)
NIMBRAL_FIELD(chq)
NIMBRAL_FIELD(user)
} // namespace payment

namespace dp_trans {
NIMBRAL_FIELD(ccode)
NIMBRAL_FIELD(year)
NIMBRAL_FIELD(section)
NIMBRAL_FIELD(dno)
NIMBRAL_FIELD(month)
NIMBRAL_FIELD(dp_date)
NIMBRAL_FIELD(bank_name)
NIMBRAL_FIELD(bank_add1)
NIMBRAL_FIELD(bank_add2)
NIMBRAL_FIELD(bankcode)
NIMBRAL_FIELD(challan)
NIMBRAL_FIELD(cheque)
NIMBRAL_FIELD(tds)
NIMBRAL_FIELD(surcharge)
NIMBRAL_FIELD(cess)
NIMBRAL_FIELD(fee)
NIMBRAL_FIELD(interest)
NIMBRAL_FIELD(others)
NIMBRAL_FIELD(amount)
// True for a government collector's book entry (Form 24G): bankcode then holds the
// receipt number.
NIMBRAL_FIELD(book_entry)
} // namespace dp_trans

namespace dep_adj {
NIMBRAL_FIELD(ccode)
NIMBRAL_FIELD(year)
NIMBRAL_FIELD(section)
NIMBRAL_FIELD(ddno)
NIMBRAL_FIELD(pdno)
NIMBRAL_FIELD(adj_amt)
NIMBRAL_FIELD(dp_date)
NIMBRAL_FIELD(challan)
NIMBRAL_FIELD(bank_name)
NIMBRAL_FIELD(bankcode)
NIMBRAL_FIELD(bank_add1)
NIMBRAL_FIELD(bank_add2)
NIMBRAL_FIELD(user)
} // namespace dep_adj

// Ten free text columns named by letter.
namespace extrf {
NIMBRAL_FIELD(a)
NIMBRAL_FIELD(b)
NIMBRAL_FIELD(c)
NIMBRAL_FIELD(d)
NIMBRAL_FIELD(e)
NIMBRAL_FIELD(f)
NIMBRAL_FIELD(g)
NIMBRAL_FIELD(h)
NIMBRAL_FIELD(i)
NIMBRAL_FIELD(j)
} // namespace extrf

namespace reqcpc {
NIMBRAL_FIELD(finyr)
NIMBRAL_FIELD(formno)
NIMBRAL_FIELD(qrtr)
NIMBRAL_FIELD(requestty)
NIMBRAL_FIELD(requestno)
NIMBRAL_FIELD(requestdt)
NIMBRAL_FIELD(download)
NIMBRAL_FIELD(downloaddt)
} // namespace reqcpc

namespace imp_file {
NIMBRAL_FIELD(ccode)
NIMBRAL_FIELD(year)
NIMBRAL_FIELD(digest)
NIMBRAL_FIELD(file_name)
NIMBRAL_FIELD(date)
NIMBRAL_FIELD(deposits)
NIMBRAL_FIELD(collects)
NIMBRAL_FIELD(masters)
} // namespace imp_file

// Spare text fields that keep each current layout's field count apart from older ones.
namespace spare {
NIMBRAL_FIELD(spare1)
NIMBRAL_FIELD(spare2)
NIMBRAL_FIELD(spare3)
NIMBRAL_FIELD(spare4)
NIMBRAL_FIELD(spare5)
NIMBRAL_FIELD(spare6)
NIMBRAL_FIELD(spare7)
} // namespace spare

} // namespace nimbral::fld

#undef NIMBRAL_FIELD
