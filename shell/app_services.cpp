/*
 * Keeps the pointer to the installed services, which it does not own, and the start-up text, which
 * is handed out once.
 */
#include "shell/app_services.h"

namespace {
IAppServices* g_services = nullptr;
std::string& StartupCommand() {
  static std::string text;
  return text;
}
}  // namespace

IAppServices* GetAppServices() { return g_services; }

void SetAppServices(IAppServices* services) { g_services = services; }

void SetStartupCommand(const std::string& text) { StartupCommand() = text; }

std::string TakeStartupCommand() {
  std::string text;
  text.swap(StartupCommand());
  if (!text.empty() && text[0] == '"') {
    const size_t end = text.find('"', 1);
    // Without a closing quote everything after the opening one is returned.
    return text.substr(1, end == std::string::npos ? std::string::npos : end - 1);
  }
  return text;
}
