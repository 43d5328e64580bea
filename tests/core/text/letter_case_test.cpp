/*
 * Fixes how text is recased: properCase word by word, and applyCase as the switch that picks one
 * of four treatments.
 */
#include "core/text/letter_case.h"

#include <gtest/gtest.h>

namespace nimbral::text {

TEST(LetterCase, properCaseStartsEveryWordWithACapital) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Only a blank or tab starts a new word, so the c after the bracket and the n after the
    // apostrophe stay small. Letters after the first are lowered: DELHI becomes Delhi.
    const Case cases[] = {
        {"new DELHI  road", "New Delhi  Road"},
        {"  leading and\ttab", "  Leading And\tTab"},
        {"(care of) o'neil", "(care Of) O'neil"},
        {"12th main", "12th Main"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(properCase(QString::fromLatin1(c.in)), QString::fromLatin1(c.out));
    }
}

TEST(LetterCase, applyCaseFollowsTheChosenCase) {
    const QString t = QStringLiteral("aBc dEf");
    EXPECT_EQ(applyCase(t, LetterCase::None), t);
    EXPECT_EQ(applyCase(t, LetterCase::Upper), QStringLiteral("ABC DEF"));
    EXPECT_EQ(applyCase(t, LetterCase::Lower), QStringLiteral("abc def"));
    EXPECT_EQ(applyCase(t, LetterCase::Proper), QStringLiteral("Abc Def"));
}

} // namespace nimbral::text
