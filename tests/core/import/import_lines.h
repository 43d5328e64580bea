#pragma once
// Lines of the workbook's export file for the import tests.
#include <QByteArray>

namespace nimbral::test {

inline const QByteArray kImportHeading = "^MAST^CODE^PAN^NAME^DATE^AMOUNT^RATE^TAX\r\n";

// One collection row: code letter, collectee code, PAN, name, date, amount, rate, tax.
inline QByteArray collectionLine(const char* letter, const char* code, const char* pan,
                                 const char* name, const char* date, const char* amount,
                                 const char* rate, const char* tax) {
    return QByteArray("^") + letter + "^" + code + "^" + pan + "^\"" + name + "\"^" + date + "^" +
           amount + "^" + rate + "^" + tax + "\r\n";
}

// One deposit row of a code and month, at State Bank, Pune.
inline QByteArray depositLine(const char* code, const char* month, const char* date,
                              const char* tax) {
    return QByteArray("^DEPS^") + code + "^" + month + "^" + date +
           "^State Bank^Pune^0510001^00042^" + tax + "\r\n";
}

} // namespace nimbral::test
