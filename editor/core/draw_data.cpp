/*
 * Writes a page's view state as the body of its view file and reads it back. Nothing in the body
 * names a field, so both functions must walk the fields in the same order, and a body laid out
 * differently needs a new kVersion.
 */
#include "editor/core/draw_data.h"

#include "editor/core/byte_stream.h"

std::string SDrawData::Serialize() const {
  CByteWriter w;
  w.U32(kVersion);
  w.I32(fontSize);
  w.I32(columnUnit);
  w.I32(margin);
  w.I32(rowHeight);
  w.I32(scrollColumn);
  w.I32(scrollRow);
  w.I32(anchorColumn);
  w.I32(anchorRow);
  w.I32(extentColumns);
  w.I32(extentRows);
  w.IntVector(columnWidths);
  w.IntVector(rowHeights);
  for (int v : otherModePosition) w.I32(v);
  w.Bool(chartMode);
  w.IntVector(sortOrder);
  w.StrVector(captions);
  for (int k = 0; k < 3; ++k) {
    w.I32(sortKeys[k]);
    w.Bool(sortAscending[k]);
  }
  return w.bytes();
}

int SDrawData::Deserialize(const std::string& body) {
  CByteReader r(body);
  // A body too short for the version also fails this comparison; the reader's state then tells it
  // (4) from another version (3).
  if (r.U32() != static_cast<uint32_t>(kVersion)) return r.ok() ? 3 : 4;
  // Filling a copy keeps the live view untouched when a later field is malformed.
  SDrawData v = *this;  // the sort range is not stored and keeps its value
  v.fontSize = r.I32();
  v.columnUnit = r.I32();
  v.margin = r.I32();
  v.rowHeight = r.I32();
  v.scrollColumn = r.I32();
  v.scrollRow = r.I32();
  v.anchorColumn = r.I32();
  v.anchorRow = r.I32();
  v.extentColumns = r.I32();
  v.extentRows = r.I32();
  v.columnWidths = r.IntVector();
  v.rowHeights = r.IntVector();
  for (int& x : v.otherModePosition) x = r.I32();
  v.chartMode = r.Bool();
  v.sortOrder = r.IntVector();
  v.captions = r.StrVector();
  for (int k = 0; k < 3; ++k) {
    v.sortKeys[k] = r.I32();
    v.sortAscending[k] = r.Bool();
  }
  if (!r.ok()) return 4;
  // A font size of 0 or less means the sizes were never computed for a font.
  if (v.fontSize <= 0) v.fontSize = -1;
  *this = std::move(v);
  return 0;
}
