// Reading back what the code under test posted into the game state's message window.
// Where nothing updates the window, every posted line still waits in its queue:
// PostedMessages reads the queue and gathers the window lines of each posting again (an
// event message is split into lines at each "\n" and, when long, at spaces; a dialogue
// text is wrapped by width). Every line of a posting but its last is queued without a
// wait and only its first carries the sound or the new page, so a posting ends at a line
// with a wait and begins at a line with a sound or a new page. A posting with neither a
// wait nor a sound therefore reads as one with the posting after it, and a dialogue's own
// line breaks are not told from its wraps (DialogueAsPosted gives a text as it reads back).
#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "game/message_window.h"
#include "platform/sjis.h"

namespace testsupport {

struct SPostedMessage {
  std::string text;  // the lines joined with "\n" (or as they were, where a long line was
                     // split at a space or a dialogue wrapped by width)
  int sound = -1;    // the first line's sound
  int wait = 0;      // as queued: CMessageWindow::kKeyWait, 0, or the default delay
};

// Whether `next` continues a line that the byte limit split at a space (rather than one
// that ended at a "\n"): the split keeps the space at the end of the first part, and
// happens only where the next word would not have fitted.
inline bool ContinuesSplitLine(const std::string& previous, const std::string& next) {
  constexpr size_t kLimit = 45;  // SplitMessageText's default
  if (previous.empty() || previous.back() != ' ') return false;
  const size_t word = std::min(next.find(' '), next.size());
  return previous.size() + word > kLimit;
}

inline std::vector<SPostedMessage> PostedMessages(const CMessageWindow& window) {
  std::vector<SPostedMessage> out;
  bool open = false;
  std::string previous;
  for (const SMessageLine& line : window.Queue()) {
    if (!open || line.sound != -1 || line.newPage) {
      out.push_back({line.text, line.sound, line.wait});
    } else {
      SPostedMessage& message = out.back();
      if (line.wrapped) {
        // A dialogue line wrapped by width: joined again, without the full-width space the
        // wrapper starts each later line of a quoted text with.
        const std::string& indent = sjis::FromUtf8("　");
        const bool quoted = message.text.find(sjis::FromUtf8("「")) != std::string::npos;
        const bool indented = quoted && line.text.rfind(indent, 0) == 0;
        message.text += indented ? line.text.substr(indent.size()) : line.text;
      } else {
        if (!ContinuesSplitLine(previous, line.text)) message.text += '\n';
        message.text += line.text;
      }
      message.wait = line.wait;
    }
    open = line.wait == 0;
    previous = line.text;
  }
  return out;
}

// For the tests that run frames of the turn engine, which waits while the window is busy:
// no scene shows the window there, so a test reads what each frame posted at once (as a
// headless run empties the window after each frame). Read keeps the postings and empties
// the window; Posted gives every posting since the last Clear, read or still queued.
class CMessageReader {
 public:
  void Read(CMessageWindow& window) {
    for (SPostedMessage& message : PostedMessages(window)) read_.push_back(std::move(message));
    window.ClearShown();
  }
  std::vector<SPostedMessage> Posted(const CMessageWindow& window) const {
    std::vector<SPostedMessage> all = read_;
    for (SPostedMessage& message : PostedMessages(window)) all.push_back(std::move(message));
    return all;
  }
  void Clear(CMessageWindow& window) {
    read_.clear();
    window.ClearShown();
  }

 private:
  std::vector<SPostedMessage> read_;
};

// Every queued line, one string each, in the order posted.
inline std::vector<std::string> PostedLines(const CMessageWindow& window) {
  std::vector<std::string> out;
  for (const SMessageLine& line : window.Queue()) out.push_back(line.text);
  return out;
}

// The window lines a dialogue text becomes (wrapped by width as the game's window wraps
// it), read from a window of its own.
inline std::vector<std::string> DialogueLines(const std::string& text) {
  CMessageWindow window;
  window.AddWrappedText(text);
  return PostedLines(window);
}

// A dialogue text as PostedMessages reads it back from a window (the wrapper closes a
// colour left open at a line's end), read from a window of its own.
inline std::string DialogueAsPosted(const std::string& text) {
  CMessageWindow window;
  window.AddWrappedText(text);
  const std::vector<SPostedMessage> posted = PostedMessages(window);
  return posted.empty() ? std::string() : posted.front().text;
}

}  // namespace testsupport
