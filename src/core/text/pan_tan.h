#pragma once
// Shape checks for PAN (XXXXX1111X) and TAN (XXXX11111X). Only which places
// must not hold letters or digits is checked; length and the allowed letters
// are the callers' business, so a short or empty text passes.
#include <QString>

namespace nimbral::text {

struct ShapeCheck {
    bool ok;
    QString message; // empty when ok; the screen shows it once, titled "NIMBRAL", question icon
};

ShapeCheck panchk(const QString& pan);
// As panchk, for callers that show no message.
bool npanchk(const QString& pan);
ShapeCheck tanchk(const QString& tan);

} // namespace nimbral::text
