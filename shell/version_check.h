// Asks the maker's server for the newest released version number ("version.txt" under
// "/velmira/") on a thread of its own, so the frame loop never waits for the network. Its
// only result is one integer: the newest version the user is now told about, or -1. A
// version number lies between 0 and 2^31 - 1; other answers are refused.
// Nothing downloaded is ever run; the answer is only read as a number.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "platform/http_get.h"

struct SGlobalConfig;

class CCheckVersion {
 public:
  static constexpr size_t kMaxAnswerBytes = 500;

  // `http`: the transport (the game's is libcurl's, platform::MakeCurlHttpGet).
  explicit CCheckVersion(std::shared_ptr<platform::IHttpGet> http);
  ~CCheckVersion();
  CCheckVersion(const CCheckVersion&) = delete;
  CCheckVersion& operator=(const CCheckVersion&) = delete;

  // Starts one check against `host` ("name" or "name:port"). A check still running is
  // waited for first. A known version of -1 or a host that is not a plain host name makes
  // the check do nothing.
  void Start(int32_t knownVersion, const std::string& host);
  // Waits for a running check to end.
  void Stop();
  // Takes the result and sets it back to -1 in one step.
  int32_t TakeResult() { return result_.exchange(-1); }

  // The answer as a number: an optional "-", then decimal digits up to the first other
  // character; no digit gives 0.
  static int64_t ParseVersion(const std::string& text);
  // "http://" host "/velmira/version.txt", and the download page "http://" host
  // "/velmira/"; empty when the host is not acceptable.
  static std::string VersionUrl(const std::string& host);
  static std::string DownloadPageUrl(const std::string& host);
  // Letters, digits, ".", "-", one ":" port and bracketed IPv6 addresses only, so a
  // setting cannot add a path, credentials or another scheme.
  static bool IsAcceptableHost(const std::string& host);

 private:
  void Body(int32_t knownVersion, std::string host);

  std::shared_ptr<platform::IHttpGet> http_;
  std::atomic<int32_t> result_{-1};
  std::thread thread_;
};

// The host of the version check: the per-user setting "Software/Orlend/velmira/VersionHost",
// "localhost" when it is not set (this build names no public server).
std::string GetVersionCheckHost();
void SetVersionCheckHost(const std::string& host);

// Start-up: starts the check only when the settings ask for it. True when started.
bool StartVersionCheckIfEnabled(CCheckVersion& check, const SGlobalConfig& global, const std::string& host);

// The frame loop's step on the GUI thread: takes the result; when there is one, it becomes
// the known version, the settings are saved, and a box offers to open the download page
// (opened with the desktop's handler on OK). The box is modeless: this returns at once and
// the game goes on while it is open. Returns the value taken (-1: none).
int32_t DeliverVersionResult(CCheckVersion& check, SGlobalConfig& global, const std::string& host,
                             const std::string& handler = "xdg-open");
