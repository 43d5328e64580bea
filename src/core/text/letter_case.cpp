/*
 * Applies one of four letter cases to text, with None returning it unchanged.
 */
#include "core/text/letter_case.h"

namespace nimbral::text {

QString properCase(const QString& text) {
    // Lowering everything first lets the loop touch only word starts; a digit or sign also uses up
    // the word start, so "1st" stays "1st".
    QString out = text.toLower();
    bool wordStart = true;
    for (QChar& c : out) {
        if (c.isSpace()) {
            wordStart = true;
        } else if (wordStart) {
            c = c.toUpper();
            wordStart = false;
        }
    }
    return out;
}

QString applyCase(const QString& text, LetterCase c) {
    switch (c) {
    case LetterCase::Upper:
        return text.toUpper();
    case LetterCase::Lower:
        return text.toLower();
    case LetterCase::Proper:
        return properCase(text);
    case LetterCase::None:
        break;
    }
    return text;
}

} // namespace nimbral::text
