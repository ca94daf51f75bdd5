// Talk-event scripts: story scenes in the camp and scripted events in the dungeon. A
// script is lines of dialogue, shown one page at a time in the message window, and
// commands that set portraits, play sounds and step the heroine. The scene calls Run
// whenever the message window and the portraits are idle; each call runs lines until one
// shows dialogue or asks for an update.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// What a script line acts on.
class ITalkScriptHost {
 public:
  virtual ~ITalkScriptHost() = default;
  // Starts a new page and posts the line as wrapped dialogue without a sound.
  virtual void ShowDialogue(const std::string& line) = 0;
  virtual void SetPortrait(int slot, int image) = 0;
  virtual void PlaySound(int number) = 0;
  // True while the run has a dungeon name (the heroine stands on a floor).
  virtual bool InDungeon() const = 0;
  // Moves the heroine by one cell through the roster and turns her to the direction.
  virtual void StepPlayer(int dx, int dy, int direction) = 0;
  virtual void StartPlayerMotion(int motion) = 0;
  // The script ended: portraits cleared, message window back to 2 lines, new page, hidden.
  virtual void FinishScript() = 0;
};

class CTalkScript {
 public:
  // Line codes.
  static constexpr int kEmpty = 0;
  static constexpr int kDialogue = 1;
  static constexpr int kNullPortrait = 5;
  static constexpr int kUpdate = 6;
  static constexpr int kSound = 7;
  static constexpr int kCheck = 8;
  static constexpr int kMove = 9;
  static constexpr int kEnd = 10;
  static constexpr int kUnknownCommand = -4;
  static constexpr int kUnknownPortrait = -5;

  // Opens a script held in memory (CP932, lines ending in CR LF, LF or CR).
  void OpenText(const std::string& text, const std::string& name = "memory");
  // Opens a script file through the file layer; 0 done, else the file layer's code.
  int OpenFile(const std::string& name);
  void Close();
  bool IsPending() const { return !name_.empty(); }

  // False when no script is pending; otherwise runs lines until one shows dialogue or
  // asks for an update and returns true. At the end of the file the script closes, the
  // host finishes it, and true is returned.
  bool Run(ITalkScriptHost& host);
  // Executes one line and returns its code (see the constants; 2, 3, 4 a portrait set in
  // slot 0, 1, 2).
  static int RunLine(const std::string& line, ITalkScriptHost& host);
  // The picture of a portrait name; false for an unknown name ("null" is -1).
  static bool FindPortrait(const std::string& name, int& image);

 private:
  std::string name_;
  std::vector<std::string> lines_;
  size_t next_ = 0;
};
