/*
 * Checks the rules that tie a master's rate choice, status and PAN to the rates that are stored,
 * and the patterns for typed codes and rates. The rate tests share one category row and walk
 * through tables of cases. The first looks at what each choice opens and sets; the second follows
 * an entry through choiceRates, then masterRates, then putRates. Rates are compared in thousandths
 * of a per cent, so 1000 is 1 per cent.
 */
#include "core/masters/master_rules.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace nimbral;
using namespace nimbral::masters;

namespace {
// The three parts differ from one another, so a mix-up between them shows, and the total is their
// sum: 1000 + 100 + 40 = 1140.
RateRow category() {
    return {4,
            QStringLiteral("Others"),
            Rate::fromPercent(1),
            Rate::fromThousandths(100),
            Rate::fromThousandths(40),
            Rate::fromThousandths(1140)};
}
// Anchoring makes the pattern cover the whole text. A plain search could accept "A-1" on the
// strength of its "A".
bool whole(const QString& pattern, const QString& text) {
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(text).hasMatch();
}
} // namespace

TEST(MasterRules, eachRateChoiceOpensItsBoxesAndSetsTheRates) {
    const Rate low = Rate::fromThousandths(500);
    const RateRow cat = category();
    struct Case {
        RateChoice choice;
        int status;
        // The first flag is set for a HUF at full rate alone, the second for lower rate alone, and
        // the third for both lower rate and no collection.
        RateBoxes boxes;
        EntryRates rates;
        int certificate;
        bool clears;
    };
    const Case cases[] = {
        // Full rate takes the category's rates; only a HUF types them.
        {RateChoice::Full,
         1,
         {false, false, false},
         {cat.trate, cat.surcharge, cat.cess, cat.total, {}},
         16,
         true},
        {RateChoice::Full,
         kHufStatus,
         {true, false, false},
         {cat.trate, cat.surcharge, cat.cess, cat.total, {}},
         16,
         true},
        // Lower rate keeps the low rate alone, whatever the status; it is the total too.
        {RateChoice::Lower, 1, {false, true, true}, {{}, {}, {}, low, low}, 10, false},
        {RateChoice::Lower, kHufStatus, {false, true, true}, {{}, {}, {}, low, low}, 10, false},
        {RateChoice::NoCollection, kHufStatus, {false, false, true}, {}, 16, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "choice " << int(c.choice) << " status " << c.status);
        EXPECT_EQ(rateBoxes(c.choice, c.status), c.boxes);
        EXPECT_EQ(ratesForChoice(c.choice, cat, low), c.rates);
        EXPECT_EQ(certificateLength(c.choice), c.certificate);
        EXPECT_EQ(choiceClearsCertificate(c.choice), c.clears);
    }
    // Runs through the statuses 1 to 10 so that a second status allowed to type its rates would be
    // noticed.
    for (int status = 1; status <= 10; ++status)
        EXPECT_EQ(ratesTypedFor(status), status == kHufStatus) << status;
}

// What is written comes from the category row, the choice and the PAN, never from rates an
// earlier master left in the entry.
TEST(MasterRules, writtenRatesComeFromTheCategoryTheChoiceAndThePan) {
    const RateRow cat = category(); // 1 + 0.100 + 0.040
    const auto r = [](qint64 t) { return Rate::fromThousandths(t); };
    struct Case {
        const char* what;
        RateChoice choice;
        int status;
        QString pan;
        bool hasCategory;
        EntryRates shown;   // before the no-PAN rule
        EntryRates written; // trate, surcharge, cess, total, lrate
    };
    const QString pan = QStringLiteral("ABCPE1234F");
    // Without a PAN the tax rate alone is raised: the category's 1 per cent becomes 5, surcharge
    // and cess stay, and the total is 5000 + 100 + 40 = 5140. Typed rates follow the category too,
    // so a typed 7 per cent becomes 5 and the total 5000 + 300 + 200 = 5500. With no category row
    // typed rates stay as they are, PAN or not. Lower rate and no collection are not raised.
    const Case cases[] = {
        {"full rate",
         RateChoice::Full,
         1,
         pan,
         true,
         {r(1000), r(100), r(40), r(1140), {}},
         {r(1000), r(100), r(40), r(1140), {}}},
        {"full rate without a PAN",
         RateChoice::Full,
         1,
         kPanNotAvailable,
         true,
         {r(1000), r(100), r(40), r(1140), {}},
         {r(5000), r(100), r(40), r(5140), {}}},
        // The status that types its rates keeps them.
        {"typed rates",
         RateChoice::Full,
         kHufStatus,
         pan,
         true,
         {r(7000), r(300), r(200), r(7500), {}},
         {r(7000), r(300), r(200), r(7500), {}}},
        {"typed rates without a PAN",
         RateChoice::Full,
         kHufStatus,
         QString(),
         true,
         {r(7000), r(300), r(200), r(7500), {}},
         {r(5000), r(300), r(200), r(5500), {}}},
        {"lower rate",
         RateChoice::Lower,
         1,
         kPanNotAvailable,
         true,
         {{}, {}, {}, r(500), r(500)},
         {{}, {}, {}, r(500), r(500)}},
        {"no collection", RateChoice::NoCollection, 1, kPanNotAvailable, true, {}, {}},
        {"no category row", RateChoice::Full, 1, kPanNotAvailable, false, {}, {}},
        {"typed rates, no category row",
         RateChoice::Full,
         kHufStatus,
         kPanNotAvailable,
         false,
         {r(7000), r(300), r(200), r(7500), {}},
         {r(7000), r(300), r(200), r(7500), {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets the same figures. For a HUF at full rate 7 + 0.3 + 0.2 are the typed
        // rates and must be kept; elsewhere they are leftovers that must vanish. The low rate of
        // 500 counts at lower rate alone.
        MasterEntry e;
        e.section = QStringLiteral("E");
        e.panno = c.pan;
        e.status = c.status;
        e.tdsRAt = c.choice;
        // Left in the boxes by the master before.
        e.trate = r(7000);
        e.surcharge = r(300);
        e.cess = r(200);
        e.lrate = r(500);
        const std::optional<RateRow> row =
            c.hasCategory ? std::optional<RateRow>(cat) : std::nullopt;
        EXPECT_EQ(choiceRates(e, row), c.shown);
        EXPECT_EQ(masterRates(e, row), c.written);
        // The total worked out again from an entry holding the written rates must equal the stored
        // total, or screen and table would disagree.
        MasterEntry written = e;
        putRates(written, masterRates(e, row));
        EXPECT_EQ(totalRate(written), c.written.total);
    }
}

TEST(MasterRules, codesHoldLettersAndDigitsOnly) {
    // The accented letter and the Devanagari digit are a letter and a digit in Unicode, so a
    // general letter-or-digit test would wrongly pass them. Empty text passes both checks, so a
    // required code needs a check of its own.
    const std::pair<const char16_t*, bool> cases[] =
        {
            {u"AB12", true}, {u"ab12", true},      {u"", true},
            {u"A B", false}, {u"A-1", false},      {u"A_1", false},
            {u"A.1", false}, {u"\u00C9T1", false}, {u"\u0967", false}, // a Devanagari digit
        };
    for (const auto& [text, ok] : cases) {
        const QString code = QString::fromUtf16(text);
        SCOPED_TRACE(code.toStdString());
        EXPECT_EQ(whole(codePattern(), code), ok);
        // The pattern and the test for single characters state the same rule twice; this keeps
        // them in step.
        EXPECT_EQ(std::all_of(code.begin(), code.end(), isCodeCharacter), ok);
    }
}

TEST(MasterRules, ratesArePercentagesBelowAHundred) {
    // At most two digits may stand before the point and three after it, which matches the
    // thousandths a Rate holds. The digit before the point may be missing.
    const std::pair<const char*, bool> cases[] = {
        {"99.999", true}, {"0.5", true},     {"5", true},   {".75", true},
        {"100", false},   {"1.2345", false}, {"-1", false}, {"1,5", false},
    };
    for (const auto& [text, ok] : cases)
        EXPECT_EQ(whole(ratePattern(), QString::fromLatin1(text)), ok) << text;
}
