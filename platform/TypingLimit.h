#pragma once

class QLineEdit;

// Limits what the user types into a line edit to a number of characters.
// Only typing is limited: text set by code stays whole (QLineEdit's own
// setMaxLength would cut it), and a longer text can still be shortened. An
// edit that would pass the limit is taken back.
void SetTypingLimit(QLineEdit *edit, int maxChars);
