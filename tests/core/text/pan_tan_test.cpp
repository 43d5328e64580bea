#include "core/text/pan_tan.h"

#include <gtest/gtest.h>

using namespace nimbral::text;

namespace {
const QString kPanMessage = QStringLiteral(" PAN is not in Proper Format XXXXX1111X");
const QString kTanMessage = QStringLiteral(" TAN is not in Proper Format XXXX11111X");
} // namespace

TEST(PanTan, panShape) {
    struct Case {
        const char* pan;
        bool ok;
    };
    const Case cases[] = {
        {"ABCDE1234F", true},   {"abcde1234f", true},
        {"ABCDE-234F", true},               // neither letter nor digit
        {"ABCD 1234F", true},   {"", true}, // length is the caller's check
        {"ABCDE", true},        {"ABCDE1234", true},
        {"ABCDE1234FZ9", true},                        // past place 10 nothing is looked at
        {"ABCD11234F", false},                         // digit at place 5
        {"1BCDE1234F", false},  {"ABCDE12A4F", false}, // letter at place 8
        {"ABCDEA", false},      {"ABCDE12345", false}, // digit at place 10
        {"PANNOTAVBL", false},                         // letter at place 6
        {"ABCDE1234é", true},   {"ABCDE123éF", false},
    };
    for (const auto& c : cases) {
        const QString pan = QString::fromUtf8(c.pan);
        const ShapeCheck r = panchk(pan);
        EXPECT_EQ(r.ok, c.ok) << c.pan;
        EXPECT_EQ(r.message, c.ok ? QString() : kPanMessage) << c.pan;
        EXPECT_EQ(npanchk(pan), c.ok) << c.pan;
    }
}

TEST(PanTan, tanShape) {
    struct Case {
        const char* tan;
        bool ok;
    };
    const Case cases[] = {
        {"DELA12345B", true},  {"dela12345b", true},  {"DELA", true}, {"", true},
        {"DELA-2345/", true},  {"DEL123456B", false}, // digit at place 4
        {"DELAB2345B", false},                        // letter at place 5
        {"DELA1234BB", false},                        // letter at place 9
        {"DELA123456", false},                        // digit at place 10
        {"ABCDE1234F", false},                        // a PAN is not a TAN
    };
    for (const auto& c : cases) {
        const ShapeCheck r = tanchk(QString::fromUtf8(c.tan));
        EXPECT_EQ(r.ok, c.ok) << c.tan;
        EXPECT_EQ(r.message, c.ok ? QString() : kTanMessage) << c.tan;
    }
}
