// Posting into the message window: event messages split by bytes at spaces, dialogue
// wrapped by pixel width with one width entry per glyph for the reveal, and the history.
#include <algorithm>

#include "game/markup_text.h"
#include "game/message_window.h"
#include "game/window_draw.h"
#include "platform/sjis.h"
#include "platform/text_plane.h"

int32_t CMessageWindow::QueuedWait(int wait) const {
  if (wait == -1) return kKeyWait;
  if (wait == 0) return 0;
  return defaultDelay_;
}

void CMessageWindow::Post(const std::string& text, bool wrapped, int32_t sound, int32_t wait,
                          std::vector<uint8_t> widths, bool history) {
  if (!historyOnly) {
    queue_.push_back({text, wrapped, newPage_, sound, wait});
    queuedWidths_.push_back(std::move(widths));
  }
  newPage_ = false;
  if (history) AddToHistory(text);
}

void CMessageWindow::AddMessage(const std::string& text, int sound, int wait, bool history) {
  bool first = true;
  for (const SSplitLine& line : SplitMessageText(text)) {
    Post(line.text, false, first ? sound : -1, line.forcedNoWait ? 0 : QueuedWait(wait), {}, history);
    first = false;
  }
}

void CMessageWindow::AddWrappedText(const std::string& text, int wait) {
  const int s = WindowScale();
  const platform::FontSpec font{GetProportionalFace(), 14 * s, 400};
  const int limit = 256 * s;
  const std::string& fullSpace = SJ("　");
  const std::string& openQuote = SJ("「");

  struct SLine {
    std::string text;
    std::vector<uint8_t> widths;
    int width = 0;
    bool overflowTested = false;
    std::string lastGlyph;      // the last visible glyph appended
    size_t lastGlyphAt = 0;     // its byte offset, valid while nothing followed it
    bool lastGlyphIsTail = false;
    // The visible glyphs appended, each with its byte offset and width index.
    struct SGlyph {
      std::string text;
      size_t at = 0, widthAt = 0;
    };
    std::vector<SGlyph> glyphs;
  } line;
  std::vector<SLine> lines;
  bool quoted = false;  // a "「" was seen: continuation lines start with a full-width space
  bool open = false;
  char openCode = 0;

  auto measure = [&](const std::string& glyph) {
    return std::clamp(platform::MeasureText(glyph, font), 0, 255);
  };
  auto emit = [&]() {
    if (open) line.text += "#";
    lines.push_back(std::move(line));
    line = SLine{};
  };
  auto startNext = [&]() {
    if (quoted) {
      const int w = measure(fullSpace);
      line.text += fullSpace;
      line.widths.push_back(static_cast<uint8_t>(w));
      line.width += w;
    }
    if (open) {
      line.text += "#";
      line.text += openCode;
    }
  };
  auto append = [&](const std::string& glyph, int w) {
    line.glyphs.push_back({glyph, line.text.size(), line.widths.size()});
    line.lastGlyphAt = line.text.size();
    line.lastGlyph = glyph;
    line.lastGlyphIsTail = true;
    line.text += glyph;
    line.widths.push_back(static_cast<uint8_t>(w));
    line.width += w;
  };

  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      emit();
      startNext();
      line.widths.push_back(0);
      ++i;
      continue;
    }
    if (c == '#') {
      if (open) {
        open = false;
        line.text += "#";
        ++i;
      } else {
        if (i + 1 >= text.size()) break;
        open = true;
        openCode = text[i + 1];
        line.text += "#";
        line.text += openCode;
        i += 2;
      }
      line.widths.push_back(0);
      line.lastGlyphIsTail = false;
      continue;
    }
    const size_t n = sjis::CharLength(text, i);
    const std::string glyph = text.substr(i, n);
    i += n;
    if (glyph == openQuote) quoted = true;
    const int w = measure(glyph);
    if (line.width + w <= limit) {
      append(glyph, w);
      continue;
    }
    EOverflow decision = EOverflow::kBreakBefore;
    if (!line.overflowTested) {
      line.overflowTested = true;
      decision = DecideOverflow(breakSets_, glyph, line.lastGlyphIsTail ? line.lastGlyph : std::string());
    }
    if (decision == EOverflow::kHang) {
      const bool tested = line.overflowTested;
      append(glyph, w);
      line.overflowTested = tested;
      continue;
    }
    std::vector<std::pair<std::string, int>> carried;
    if (decision == EOverflow::kCarryPrevious && line.lastGlyphIsTail && !line.widths.empty()) {
      carried.emplace_back(line.lastGlyph, line.widths.back());
      line.text.erase(line.lastGlyphAt);
      line.widths.pop_back();
      line.width -= carried.back().second;
    } else if (breakSets_.IsClosing(glyph) && line.lastGlyphIsTail) {
      // A later overflow by closing punctuation (a second one after a hung glyph, as in
      // "！」"): the closing glyphs before it and the word glyph they close move down with
      // it, so that the continuation line does not start with them. Only a tail of plain
      // glyphs moves (no colour code among them), and never the line's first glyph.
      size_t k = line.glyphs.size();
      while (k > 0 && breakSets_.IsClosing(line.glyphs[k - 1].text)) --k;
      if (k > 1) {
        --k;
        bool plain = true;
        for (size_t j = k; j < line.glyphs.size(); ++j)
          plain = plain && line.glyphs[j].widthAt == line.glyphs[k].widthAt + (j - k);
        plain = plain && line.widths.size() == line.glyphs[k].widthAt + (line.glyphs.size() - k);
        if (plain) {
          for (size_t j = k; j < line.glyphs.size(); ++j) {
            const int gw = line.widths[line.glyphs[j].widthAt];
            carried.emplace_back(line.glyphs[j].text, gw);
            line.width -= gw;
          }
          line.text.erase(line.glyphs[k].at);
          line.widths.resize(line.glyphs[k].widthAt);
          line.glyphs.resize(k);
        }
      }
    }
    emit();
    startNext();
    for (const auto& [piece, pieceWidth] : carried) append(piece, pieceWidth);
    append(glyph, w);
  }
  emit();

  for (size_t k = 0; k < lines.size(); ++k) {
    const bool last = k + 1 == lines.size();
    Post(lines[k].text, true, -1, last ? QueuedWait(wait) : 0, std::move(lines[k].widths), true);
  }
}
