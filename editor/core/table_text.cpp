#include "editor/core/table_text.h"

#include "editor/core/table_data.h"

std::string ParseCellText(std::string_view text, size_t& pos) {
  std::string cell;
  if (pos >= text.size()) return cell;
  if (text[pos] == '"') {
    ++pos;
    while (pos < text.size()) {
      char c = text[pos];
      if (c == '"') {
        if (pos + 1 >= text.size() || text[pos + 1] == '\t' || text[pos + 1] == '\n') {
          ++pos;  // leave the position on the separator (or the end)
          return cell;
        }
        // A quote stands for the byte after it: "" gives one quote, a lone quote is dropped.
        cell.push_back(text[pos + 1]);
        pos += 2;
        continue;
      }
      cell.push_back(c);
      ++pos;
    }
    return cell;
  }
  size_t end = pos;
  while (end < text.size() && text[end] != '\t' && text[end] != '\n') ++end;
  cell.assign(text.substr(pos, end - pos));
  pos = end;
  return cell;
}

void ParseTableText(std::string_view text, STableData& table) {
  table.rows.clear();
  size_t pos = 0;
  while (pos < text.size()) {
    STableData::Row row;
    for (;;) {
      row.push_back(ParseCellText(text, pos));
      if (pos >= text.size()) break;
      char sep = text[pos++];
      if (sep == '\n') break;
      if (sep == '\t' && pos >= text.size()) break;
    }
    table.rows.push_back(std::move(row));
  }
}

std::string QuoteCellText(std::string_view cell) {
  // The reader splits at every TAB and LF byte and takes every quote byte as a quote, so
  // the writer looks at bytes too. For valid Shift-JIS this is the same as stepping over
  // double-byte characters (their second byte is never TAB, LF or a quote); for a broken
  // pair such as a lead byte followed by TAB it keeps the cell in one piece.
  bool quote = !cell.empty() && cell[0] == '"';
  if (!quote) quote = cell.find_first_of("\t\n") != std::string_view::npos;
  if (!quote) return std::string(cell);
  std::string out;
  out.reserve(cell.size() + 2);
  out.push_back('"');
  for (char c : cell) {
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
  return out;
}

std::string ToEditText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out.push_back('\r');
    out.push_back(text[i]);
  }
  return out;
}

std::string FromEditText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (c != '\r') out.push_back(c);
  return out;
}
