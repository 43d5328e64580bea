#pragma once
// The printed challan ITNS 281 (layout `tcs`): the bank's form drawn on one A4 page from
// the challan record, previewed, printed and saved as PDF like every report.
#include "core/returns/challan281.h"
#include "ui/common/report_preview.h"

class QPainter;
class QRectF;

namespace nimbral::ui::returns {

// Draws the challan and its counterfoil to fit the page rectangle.
void paintChallan(QPainter& p, const QRectF& page, const nimbral::returns::Challan& c);
// The challan as a report whose page is drawn.
Report tcsReport(const nimbral::returns::Challan& c);

} // namespace nimbral::ui::returns
