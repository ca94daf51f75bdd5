/*
 * Decides which answers fit a box, answers boxes from a script when no display is used, and keeps
 * the process-wide message box service. The Show functions fetch the current service under its
 * mutex and then call it with that mutex released, so an open box does not block GetMessageBox or
 * SetMessageBox. CHeadlessMessageBox guards its script and its record with a mutex of its own.
 */
#include "platform/message_box.h"

namespace platform {

bool IsAnswerOf(MessageBoxButtons buttons, MessageBoxAnswer answer) {
  switch (buttons) {
    case MessageBoxButtons::kOk:
      return answer == MessageBoxAnswer::kOk;
    case MessageBoxButtons::kOkCancel:
      return answer == MessageBoxAnswer::kOk || answer == MessageBoxAnswer::kCancel;
    case MessageBoxButtons::kYesNo:
      return answer == MessageBoxAnswer::kYes || answer == MessageBoxAnswer::kNo;
    case MessageBoxButtons::kYesNoCancel:
      return answer == MessageBoxAnswer::kYes || answer == MessageBoxAnswer::kNo ||
             answer == MessageBoxAnswer::kCancel;
  }
  // Reached only by a value outside the enumeration; no answer fits it, and Show then falls back
  // to Cancel.
  return false;
}

MessageBoxAnswer DefaultAnswer(MessageBoxButtons buttons) {
  switch (buttons) {
    case MessageBoxButtons::kOk:
      return MessageBoxAnswer::kOk;
    case MessageBoxButtons::kYesNo:
      return MessageBoxAnswer::kNo;
    case MessageBoxButtons::kOkCancel:
    case MessageBoxButtons::kYesNoCancel:
      return MessageBoxAnswer::kCancel;
  }
  return MessageBoxAnswer::kCancel;
}

MessageBoxAnswer CHeadlessMessageBox::Show(const std::string& text, const std::string& caption,
                                           MessageBoxButtons buttons, MessageBoxIcon icon) {
  std::lock_guard<std::mutex> lock(mutex_);
  MessageBoxAnswer answer = DefaultAnswer(buttons);
  if (!script_.empty()) {
    MessageBoxAnswer scripted = script_.front();
    // The scripted answer is used up even when it does not fit. With kYes and kOk queued, a kOk
    // box discards kYes and returns its default, and a kYesNo box after it discards kOk and
    // returns kNo.
    script_.pop_front();
    if (IsAnswerOf(buttons, scripted)) answer = scripted;
  }
  // Records the answer actually returned, not the scripted one. The lock is still held, so records
  // stand in the order the answers were taken.
  shown_.push_back({text, caption, buttons, icon, answer});
  return answer;
}

void CHeadlessMessageBox::PushAnswer(MessageBoxAnswer answer) {
  std::lock_guard<std::mutex> lock(mutex_);
  script_.push_back(answer);
}

void CHeadlessMessageBox::SetAnswers(const std::vector<MessageBoxAnswer>& answers) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Drops answers not yet used, where PushAnswer adds behind them. The record of shown boxes is
  // left alone.
  script_.assign(answers.begin(), answers.end());
}

std::vector<CHeadlessMessageBox::SShownBox> CHeadlessMessageBox::Shown() const {
  std::lock_guard<std::mutex> lock(mutex_);
  // Copied under the lock, so the caller's list is unaffected by later boxes or ClearShown.
  return shown_;
}

size_t CHeadlessMessageBox::ShownCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return shown_.size();
}

void CHeadlessMessageBox::ClearShown() {
  std::lock_guard<std::mutex> lock(mutex_);
  shown_.clear();
}

namespace {
std::mutex g_serviceMutex;
// One instance for the whole run: going back to it after another service finds its queued answers
// and its record again. Being built on first call, it does not depend on the initialisation order
// of other globals.
std::shared_ptr<IMessageBox>& Fallback() {
  static std::shared_ptr<IMessageBox> fallback = std::make_shared<CHeadlessMessageBox>();
  return fallback;
}
// Returns a reference to the shared pointer itself, so g_serviceMutex must be held while it is
// read or replaced.
std::shared_ptr<IMessageBox>& Current() {
  static std::shared_ptr<IMessageBox> current;
  return current;
}
}  // namespace

std::shared_ptr<IMessageBox> GetMessageBox() {
  std::lock_guard<std::mutex> lock(g_serviceMutex);
  if (!Current()) Current() = Fallback();
  return Current();
}

void SetMessageBox(std::shared_ptr<IMessageBox> service) {
  std::lock_guard<std::mutex> lock(g_serviceMutex);
  Current() = service ? std::move(service) : Fallback();
}

MessageBoxAnswer ShowMessageBox(const std::string& text, const std::string& caption,
                                MessageBoxButtons buttons, MessageBoxIcon icon) {
  // Hold the service for the whole call so a concurrent SetMessageBox cannot free it.
  std::shared_ptr<IMessageBox> service = GetMessageBox();
  return service->Show(text, caption, buttons, icon);
}

void ShowModelessMessageBox(const std::string& text, const std::string& caption, MessageBoxButtons buttons,
                            MessageBoxIcon icon, std::function<void(MessageBoxAnswer)> done) {
  std::shared_ptr<IMessageBox> service = GetMessageBox();
  // With the base form of ShowModeless, done has already run when this call returns, so callers
  // cannot count on it coming later.
  service->ShowModeless(text, caption, buttons, icon, std::move(done));
}

}  // namespace platform
