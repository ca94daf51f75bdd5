#include "editor/core/table_text.h"

#include "editor/core/table_data.h"
#include "platform/sjis.h"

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
  bool quote = !cell.empty() && cell[0] == '"';
  for (size_t i = 0; i < cell.size() && !quote; ++i) {
    unsigned char c = static_cast<unsigned char>(cell[i]);
    if (sjis::IsLeadByte(c)) {
      ++i;  // the trail byte is never a TAB, LF or quote
      continue;
    }
    if (c == '\t' || c == '\n') quote = true;
  }
  if (!quote) return std::string(cell);
  std::string out;
  out.reserve(cell.size() + 2);
  out.push_back('"');
  for (size_t i = 0; i < cell.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(cell[i]);
    if (sjis::IsLeadByte(c) && i + 1 < cell.size()) {
      out.push_back(cell[i]);
      out.push_back(cell[++i]);
      continue;
    }
    if (c == '"') out.push_back('"');
    out.push_back(cell[i]);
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
