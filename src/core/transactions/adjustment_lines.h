#pragma once
// The fixed-pitch lines of the adjustment and cancel lists: one line per row, "|" between
// the columns, whole-rupee amounts in 10 characters, amounts with paise in 12, zero amounts
// blank. The values stay with the row; these are only its text.
#include "core/transactions/adjustment.h"

namespace nimbral::transactions {

// How the amounts with paise are shown: to the paisa, or in whole rupees as the mixed
// screens show them (the values compared and written stay exact).
enum class Paise { Shown, Rounded };

// Document No | Deposit Date | Deposit Amount | Unadjusted Deposit | Interest | Month
QString pendingDepositLine(const DepositState& d, Paise paise = Paise::Shown);
// Date of Deduction | Amount | Document No | Party Name
QString candidateLine(const CandidateLine& c, Paise paise = Paise::Shown);
// Deposit Document No | Deposit Date | Deposit Amount | Amount Adjusted
QString adjustedDepositLine(const DepositState& d, Paise paise = Paise::Shown);
// Payment Document No | Payment Date | Amount | Party Name
QString adjustedCollectionLine(const CandidateLine& c);

} // namespace nimbral::transactions
