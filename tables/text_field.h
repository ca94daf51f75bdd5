// Cells of the tab-separated table texts: one reader shared by every table parser, the
// system-table readers and the formula evaluator's directive handling.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Reads one cell at `cursor` and moves the cursor past it.
// - A cell beginning with a double quote is quoted: it ends at the next double quote (no
//   escape; TABs and line feeds inside belong to the cell) and the character right after
//   the closing quote is skipped whatever it is. Without a closing quote it runs to the end.
//   With `keepQuotes` the opening quote and a closing quote are part of the result.
// - Any other cell ends at a TAB, a line feed or the end; the cursor moves past the TAB or
//   line feed.
// - "//" anywhere in the cell, quoted or not, starts a comment: nothing from its first "/"
//   on reaches the result, but reading still goes on to the cell's end.
// A NUL byte counts as the end of the text: after it the cursor is empty.
std::string ReadTextField(std::string_view& cursor, bool keepQuotes = false);
// The same cell (quotes removed) as a view into the cursor's text: a cell's text is always
// one piece of it, so readers that only compare or convert it need no copy.
std::string_view ReadTextCell(std::string_view& cursor);

// Splits `text` at every `delimiter` into `out` (cleared first). Empty pieces are kept,
// except that a text ending in the delimiter gives no empty last piece and an empty text
// gives no piece at all.
void SplitString(std::string_view text, char delimiter, std::vector<std::string>& out);

// True when nothing but TABs is left at the cursor.
bool OnlyTabsLeft(std::string_view cursor);
