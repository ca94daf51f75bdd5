// Clipboard text from other programs pasted into the grid and the monster chart, then
// copied, searched and sorted again: nothing may read out of bounds or loop for ever.
#include <cstddef>
#include <cstdint>
#include <string>

#include "editor/core/clipboard_text.h"
#include "editor/core/edit_history.h"

namespace {
class BytesClipboard : public IClipboard {
 public:
  explicit BytesClipboard(std::string t) : text_(std::move(t)) {}
  bool SetText(const std::string& t) override {
    text_ = t;
    return true;
  }
  bool GetText(std::string& t) override {
    t = text_;
    return true;
  }

 private:
  std::string text_;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  SDocument doc;
  doc.currentPage = 4;
  SDrawData& view = doc.document.views[4];
  view.chartMode = data[0] & 1;
  view.anchorColumn = static_cast<int8_t>(data[1]) % 40;
  view.anchorRow = static_cast<int8_t>(data[2]) % 40;
  view.extentColumns = data[3] % 4;
  view.extentRows = (data[3] >> 2) % 4;
  BytesClipboard clipboard(std::string(reinterpret_cast<const char*>(data + 4), size - 4));
  CEditHistory history;
  history.ClearAll(doc);
  SEditOperation op;
  if (!MakePasteOperation(clipboard, (data[0] & 2) ? EditKind::PasteIntoSelection : EditKind::Paste, op))
    return 0;
  history.ApplyEdit(doc, op);
  BuildClipboardText(doc.document, 4);
  SEditOperation sort(EditKind::Sort);
  sort.numbers = {0, 2, 5, 1, 0, 1, -1, -1};
  history.ApplyEdit(doc, sort);
  int c = 0, r = 0;
  doc.document.tables[4].FindNext("a", 0, 0, view.sortOrder, c, r);
  history.Undo(doc);
  history.Undo(doc);
  return 0;
}
