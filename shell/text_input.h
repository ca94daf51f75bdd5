// The modal text-input dialog ("文字を入力してください") as a service, so the scenes can ask
// for a name or a password without knowing whether a display exists. The game window
// installs the Qt form; without one every request is cancelled, and tests and the
// headless driver install a scripted form.
#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <string>

// Longest text the dialog hands back, in bytes.
inline constexpr size_t kTextInputMaxBytes = 31;

// What OK keeps of the typed text (CP932): at most 31 bytes, never cutting a two-byte
// character.
std::string ClampTextInput(const std::string& cp932);

class ITextInput {
 public:
  virtual ~ITextInput() = default;
  // Asks for a text of at most `maxLength` two-byte characters. True for OK with the
  // clamped text in `out`; false for cancel with `out` empty.
  virtual bool Run(int maxLength, std::string& out) = 0;
};

// Answers from a queue of scripted texts; an empty queue cancels. Counts the requests.
class CScriptedTextInput : public ITextInput {
 public:
  bool Run(int maxLength, std::string& out) override;
  void Push(std::string cp932);
  int Requests() const;
  int LastMaxLength() const;

 private:
  mutable std::mutex mutex_;
  std::deque<std::string> script_;
  int requests_ = 0;
  int lastMaxLength_ = 0;
};

void SetTextInput(std::shared_ptr<ITextInput> service);
// Runs the dialog through the installed service; false (cancel) when none is installed.
bool RunTextInput(int maxLength, std::string& out);
