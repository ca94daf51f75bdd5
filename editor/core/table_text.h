// Cell syntax shared by table files and the clipboard: cells separated by TAB, rows by LF
// (CR LF in files); a cell holding TAB or LF, or starting with a double quote, is written in
// double quotes with inner quotes doubled.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

struct STableData;

// Reads one cell at `pos` and advances `pos` past it (onto the following separator).
std::string ParseCellText(std::string_view text, size_t& pos);
// Empties the table and fills it from a block of clipboard text (rows separated by LF).
void ParseTableText(std::string_view text, STableData& table);
// Escapes one cell for writing.
std::string QuoteCellText(std::string_view cell);
// Stored cell text <-> text of a multi-line edit control (CR LF line breaks).
std::string ToEditText(std::string_view text);
std::string FromEditText(std::string_view text);
