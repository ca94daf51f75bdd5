// Small Shift-JIS text helpers of the item and monster cell parsers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace spectext {

// The text before its last "の" (the whole text when it has none or only at its start).
std::string TextBeforeLastNo(std::string_view text);
// Every occurrence of `from` (on character boundaries) replaced by `to`.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);
// The non-empty ";"-separated parts of every cell of an options text, in order.
std::vector<std::string> OptionParts(std::string_view options);

}  // namespace spectext
