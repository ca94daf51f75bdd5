/*
 * Routes a request for typed text to the installed service and provides a scripted one that
 * answers from a queue. One mutex guards the installed pointer; the scripted service has its own
 * for queue and counters, so a text can be pushed from another thread.
 */
#include "shell/text_input.h"

#include "platform/sjis.h"

namespace {

std::mutex g_mutex;
std::shared_ptr<ITextInput> g_service;

}  // namespace

std::string ClampTextInput(const std::string& cp932) {
  return cp932.substr(0, sjis::ClampToCharBoundary(cp932, kTextInputMaxBytes));
}

bool CScriptedTextInput::Run(int maxLength, std::string& out) {
  std::lock_guard<std::mutex> lock(mutex_);
  ++requests_;
  lastMaxLength_ = maxLength;
  out.clear();
  if (script_.empty()) return false;
  out = ClampTextInput(script_.front());
  script_.pop_front();
  return true;
}

void CScriptedTextInput::Push(std::string cp932) {
  std::lock_guard<std::mutex> lock(mutex_);
  script_.push_back(std::move(cp932));
}

int CScriptedTextInput::Requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

int CScriptedTextInput::LastMaxLength() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return lastMaxLength_;
}

void SetTextInput(std::shared_ptr<ITextInput> service) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_service = std::move(service);
}

bool RunTextInput(int maxLength, std::string& out) {
  std::shared_ptr<ITextInput> service;
  {
    // The copy keeps the service alive while the lock is released before Run: a dialog may stay
    // open for long, and SetTextInput must not wait for it.
    std::lock_guard<std::mutex> lock(g_mutex);
    service = g_service;
  }
  out.clear();
  if (!service) return false;
  return service->Run(maxLength, out);
}
