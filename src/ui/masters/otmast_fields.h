#pragma once
// The master screen's field table: every box of a collectee master, in the order shown,
// with its caption, case, allowed characters and status-bar text.
#include "core/store/table.h"
#include "ui/common/entry_form.h"

namespace nimbral::ui::masters {

// states are the state rows the State list offers.
QList<FieldSpec> masterFieldTable(const QList<store::Row>& states);

} // namespace nimbral::ui::masters
