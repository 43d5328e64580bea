#include "core/text/pan_tan.h"

namespace nimbral::text {

namespace {

// Walks places 1..10: places firstDigit..lastDigit must not hold a letter,
// the others must not hold a digit. Blanks, signs and missing places pass.
bool shapeOk(const QString& text, int firstDigit, int lastDigit) {
    for (int pos = 1; pos <= 10 && pos <= text.size(); ++pos) {
        const QChar c = text[pos - 1];
        const bool digitPlace = pos >= firstDigit && pos <= lastDigit;
        if (digitPlace ? c.isLetter() : c.isDigit()) return false;
    }
    return true;
}

ShapeCheck result(bool ok, const char* message) {
    return {ok, ok ? QString() : QString::fromLatin1(message)};
}

} // namespace

bool npanchk(const QString& pan) {
    return shapeOk(pan, 6, 9);
}

ShapeCheck panchk(const QString& pan) {
    return result(npanchk(pan), " PAN is not in Proper Format XXXXX1111X");
}

ShapeCheck tanchk(const QString& tan) {
    return result(shapeOk(tan, 5, 9), " TAN is not in Proper Format XXXX11111X");
}

} // namespace nimbral::text
