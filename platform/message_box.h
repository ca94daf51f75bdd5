// Modal message boxes as a service, so the game and the editor can show them without
// knowing whether a display exists. The Qt form lives in its own file; the headless form
// here records every box and answers from a script. All texts are CP932, as everywhere
// inside the programs; the Qt form converts them for display.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

enum class MessageBoxButtons { kOk, kOkCancel, kYesNo, kYesNoCancel };
enum class MessageBoxIcon { kNone, kError, kWarning, kQuestion, kInformation };
enum class MessageBoxAnswer { kOk, kCancel, kYes, kNo };

class IMessageBox {
 public:
  virtual ~IMessageBox() = default;
  // Shows a modal box and returns the button the user chose. An implementation that
  // hides the mouse cursor shows it for the box and restores it afterwards.
  virtual MessageBoxAnswer Show(const std::string& text, const std::string& caption,
                                MessageBoxButtons buttons, MessageBoxIcon icon) = 0;
  // Shows a box that does not hold up the caller: `done` gets the answer later, on the
  // caller's thread, from its event processing. The base form has nobody to wait for and
  // answers at once through Show.
  virtual void ShowModeless(const std::string& text, const std::string& caption, MessageBoxButtons buttons,
                            MessageBoxIcon icon, std::function<void(MessageBoxAnswer)> done) {
    const MessageBoxAnswer answer = Show(text, caption, buttons, icon);
    if (done) done(answer);
  }
};

// True when `answer` is one of the buttons of `buttons`.
bool IsAnswerOf(MessageBoxButtons buttons, MessageBoxAnswer answer);
// The answer a box gets when nobody is there to choose: OK for a lone OK button, else the
// refusing button (Cancel or No), so an unscripted run never agrees to anything.
MessageBoxAnswer DefaultAnswer(MessageBoxButtons buttons);

// Records every box and answers from a queue of scripted answers. A scripted answer that
// is not one of the box's buttons, or an empty queue, gives DefaultAnswer. Safe to use
// from several threads.
class CHeadlessMessageBox : public IMessageBox {
 public:
  struct SShownBox {
    std::string text;
    std::string caption;
    MessageBoxButtons buttons;
    MessageBoxIcon icon;
    MessageBoxAnswer answer;
  };

  MessageBoxAnswer Show(const std::string& text, const std::string& caption,
                        MessageBoxButtons buttons, MessageBoxIcon icon) override;

  void PushAnswer(MessageBoxAnswer answer);
  void SetAnswers(const std::vector<MessageBoxAnswer>& answers);
  std::vector<SShownBox> Shown() const;
  size_t ShownCount() const;
  void ClearShown();

 private:
  mutable std::mutex mutex_;
  std::deque<MessageBoxAnswer> script_;
  std::vector<SShownBox> shown_;
};

// The process-wide current service. Until one is set it is a CHeadlessMessageBox of its
// own; setting null goes back to that one.
std::shared_ptr<IMessageBox> GetMessageBox();
void SetMessageBox(std::shared_ptr<IMessageBox> service);

// Shows a box through the current service.
MessageBoxAnswer ShowMessageBox(const std::string& text, const std::string& caption,
                                MessageBoxButtons buttons = MessageBoxButtons::kOk,
                                MessageBoxIcon icon = MessageBoxIcon::kNone);
// The same without waiting for the answer (IMessageBox::ShowModeless).
void ShowModelessMessageBox(const std::string& text, const std::string& caption, MessageBoxButtons buttons,
                            MessageBoxIcon icon, std::function<void(MessageBoxAnswer)> done);

}  // namespace platform
