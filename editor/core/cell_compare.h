// Ordering of two cell texts for the sort: numbers by value, everything else (and equal
// numbers such as "007" and "7") by a text comparison.
#pragma once

#include <string_view>



// Results of CompareCells.
enum : int { kCompareFirst = 1, kCompareEqual = 2, kCompareSecond = 3 };

// Reads a leading integer: blanks (TAB, LF, CR, space) skipped, an optional sign, then at
// least one digit; the rest of the text is ignored. Gives false when there is no digit.
// Very long digit runs saturate instead of overflowing.
bool ReadLeadingNumber(std::string_view text, long long& value);

// Text comparison used when the cells are not both numbers: letters compare without case
// first (a before B), then lower case before upper case, then by bytes. Two-byte
// characters compare by their code. Gives <0, 0 or >0.
int CompareCellText(std::string_view a, std::string_view b);

// 1 when a comes first, 2 when equal, 3 when b comes first, for the given direction.
int CompareCells(std::string_view a, std::string_view b, bool ascending);


