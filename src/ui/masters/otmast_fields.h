#pragma once
// The master screen's field table: every box of a collectee master, in the order shown,
// with its caption, case, allowed characters and status-bar text.
#include "core/store/table.h"
#include "ui/common/entry_form.h"

namespace nimbral::ui::masters {

// states are the state rows the State list offers.
// The boxes of the master screen; the year names the option the collectee may take (the
// 1961 Act's s.115BAC(1A), the 2025 Act's s.202(1)).
QList<FieldSpec> masterFieldTable(const QList<store::Row>& states, const QString& year);

} // namespace nimbral::ui::masters
