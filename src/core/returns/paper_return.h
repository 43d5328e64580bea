#pragma once
// The quarterly statement of collections as a line-printed document, in the form of its year
// (Form 27EQ under the 1961 Act, Form 143 under the 2025 Act): the main page in the shape of
// the form, the challan annexure when there are many deposits, and a party-wise annexure for
// every deposit, each closed by its verification. Lines end in CR LF; a page break is a form
// feed (12) written where the next page's first line begins.
#include "core/base/money.h"

#include <QDate>
#include <QIODevice>
#include <QString>
#include <optional>

namespace nimbral::store {
class Tables;
}

namespace nimbral::returns {

inline constexpr char kPaperPageBreak = '\f';
inline constexpr char kPaperLineEnd[] = "\r\n";

struct PaperReturnRequest {
    QString ccode;
    QString year; // assessment year "2026-27"
    int quarter = 1;
    // Printed in place of the company record's responsible person, designation and date of
    // return when given (the command line prints without storing).
    std::optional<QString> person;
    std::optional<QString> designation;
    std::optional<QDate> returnDate;
};

struct PaperReturnResult {
    int pages = 0;       // pages written, numbered or not
    int deposits = 0;    // deposits of the quarter, zero amounts included
    int collections = 0; // collectee rows of the annexures
    Money tax;           // their tax collected
};

// Writes the whole statement of one quarter. Reads the company record from `global` and the
// quarter from `company` through the statement reader, one challan's collections at a time.
// Throws StoreError when the company record is missing or a read fails.
PaperReturnResult writePaperReturn(store::Tables& global, store::Tables& company,
                                   const PaperReturnRequest& request, QIODevice& out);

} // namespace nimbral::returns
