#pragma once
// Sizes for the masters' lists: columns wide enough for their longest cell, and a view
// that asks for room to show its rows whole.
class QTableView;

namespace nimbral::ui::masters {

// Widens each column to its title and its longest cell, up to maxChars characters.
void fitColumns(QTableView* view, int maxChars = 80);
// The width that shows every column whole beside a vertical scroll bar.
int widthFor(const QTableView* view);
// Asks for room to show `rows` rows and every column whole; fewer rows, with a scroll
// bar, when the screen is too short (otherRoom is what the rest of the screen takes).
void askRoomFor(QTableView* view, int rows, int otherRoom = 160);

} // namespace nimbral::ui::masters
