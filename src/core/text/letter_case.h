#pragma once
// The letter cases boxes and stored values take, in one place.
#include <QString>

namespace nimbral::text {

enum class LetterCase { None, Upper, Lower, Proper };

// Each word (a run of characters between white space) starts with a capital and goes on
// in small letters: "new DELHI  road" -> "New Delhi  Road". Spacing is kept.
QString properCase(const QString& text);
QString applyCase(const QString& text, LetterCase c);

} // namespace nimbral::text
