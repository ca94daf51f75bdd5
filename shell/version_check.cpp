/*
 * Downloads a short text on a worker thread, reads it as a number and passes a higher one than the
 * known version to the caller through an atomic integer. Body gives up silently when a step fails,
 * leaving that integer as it was. DeliverVersionResult polls it from the other side, records the
 * number in the settings and offers the page. The request and the page build their addresses
 * behind the same host test.
 */
#include "shell/version_check.h"

#include <cctype>
#include <cstdint>

#include "platform/message_box.h"
#include "platform/process.h"
#include "platform/sjis.h"
#include "platform/user_store.h"
#include "shell/error_log.h"
#include "shell/global_config.h"

namespace {

constexpr const char* kHostKey = "Software/Orlend/velmira/VersionHost";
constexpr const char* kDefaultHost = "localhost";

}  // namespace

CCheckVersion::CCheckVersion(std::shared_ptr<platform::IHttpGet> http)
    : http_(http ? std::move(http) : platform::MakeCurlHttpGet()) {}

CCheckVersion::~CCheckVersion() { Stop(); }

void CCheckVersion::Start(int32_t knownVersion, const std::string& host) {
  // Assigning to a std::thread that is still joinable terminates the program, so the earlier
  // thread is joined first.
  Stop();
  thread_ = std::thread(&CCheckVersion::Body, this, knownVersion, host);
}

void CCheckVersion::Stop() {
  // Nothing cancels the download, so this blocks until Get returns. The destructor needs the join
  // too, because Body works on this object's members.
  if (thread_.joinable()) thread_.join();
}

void CCheckVersion::Body(int32_t knownVersion, std::string host) {
  if (knownVersion == -1) return;
  const std::string url = VersionUrl(host);
  if (url.empty()) return;
  std::string answer;
  if (http_->Get(url, kMaxAnswerBytes, answer) != 0) return;
  const int64_t newest = ParseVersion(answer);
  // The result is one 32-bit version number, -1 meaning none: an answer outside 0 to
  // 2^31 - 1 is no version (cut to 32 bits it would read as "none" or as a negative
  // number) and is refused.
  if (newest < 0 || newest > INT32_MAX) return;
  // Strictly greater: with 120 known, an answer of 120 stores nothing and 121 is stored.
  if (newest > static_cast<int64_t>(knownVersion)) result_.store(static_cast<int32_t>(newest));
}

int64_t CCheckVersion::ParseVersion(const std::string& text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && text[i] == '-') {
    negative = true;
    ++i;
  }
  uint64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    // Saturate instead of overflowing on an absurdly long number.
    if (value > (static_cast<uint64_t>(INT64_MAX) - 9) / 10) {
      // Up to the bound, value * 10 + 9 still fits in int64_t. Once saturated, value stays above
      // the bound, so further digits are skipped, and the negation at the end cannot overflow.
      value = static_cast<uint64_t>(INT64_MAX);
      continue;
    }
    value = value * 10 + static_cast<uint64_t>(text[i] - '0');
  }
  const int64_t v = static_cast<int64_t>(value);
  return negative ? -v : v;
}

bool CCheckVersion::IsAcceptableHost(const std::string& host) {
  if (host.empty() || host.size() > 255) return false;
  size_t i = 0;
  if (host[0] == '[') {
    const size_t close = host.find(']');
    // Refuses an unclosed bracket and the empty pair "[]".
    if (close == std::string::npos || close == 1) return false;
    for (i = 1; i < close; ++i)
      if (!std::isxdigit(static_cast<unsigned char>(host[i])) && host[i] != ':' && host[i] != '.') return false;
    i = close + 1;
  } else {
    for (; i < host.size() && host[i] != ':'; ++i) {
      const unsigned char c = static_cast<unsigned char>(host[i]);
      if (!std::isalnum(c) && c != '.' && c != '-') return false;
    }
    if (i == 0) return false;
  }
  if (i == host.size()) return true;
  // Here i stands just behind the host. For "localhost:8080" it is 9 of 14 characters, which
  // leaves four port digits; a colon with nothing after it, or other text behind "]", is refused.
  if (host[i] != ':' || i + 1 == host.size() || host.size() - i - 1 > 5) return false;
  for (++i; i < host.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(host[i]))) return false;
  return true;
}

std::string CCheckVersion::VersionUrl(const std::string& host) {
  if (!IsAcceptableHost(host)) return {};
  return "http://" + host + "/velmira/version.txt";
}

std::string CCheckVersion::DownloadPageUrl(const std::string& host) {
  if (!IsAcceptableHost(host)) return {};
  return "http://" + host + "/velmira/";
}

std::string GetVersionCheckHost() {
  std::string host;
  // A failed read and a stored empty string both give the default, so setting an empty host
  // returns to it.
  if (platform::GetUserStore().GetString(kHostKey, host) != 0 || host.empty()) return kDefaultHost;
  return host;
}

void SetVersionCheckHost(const std::string& host) {
  platform::GetUserStore().SetString(kHostKey, host);
}

bool StartVersionCheckIfEnabled(CCheckVersion& check, const SGlobalConfig& global, const std::string& host) {
  if (!global.checkVersion) return false;
  check.Start(global.knownVersion, host);
  return true;
}

int32_t DeliverVersionResult(CCheckVersion& check, SGlobalConfig& global, const std::string& host,
                             const std::string& handler) {
  const int32_t newest = check.TakeResult();
  if (newest == -1) return -1;
  // Stored before asking: a cancelled box stays quiet until a still newer version.
  global.knownVersion = newest;
  if (global.Save() != 0) LogFailure("the global settings could not be written");
  // The box must not hold up the frame loop: the game goes on while it is open, and the
  // page opens when it is answered.
  platform::ShowModelessMessageBox(
      SJ("最新バージョンが見つかりました。\nダウンロードページを開きますか？\n(キャンセルすると次のアップデートまでダイアログを表示しません)"),
      SJ("アップデート確認"), platform::MessageBoxButtons::kOkCancel, platform::MessageBoxIcon::kInformation,
      [host, handler](platform::MessageBoxAnswer answer) {
        // This runs after DeliverVersionResult has returned, which is why host and handler are
        // captured by value.
        if (answer != platform::MessageBoxAnswer::kOk) return;
        const std::string page = CCheckVersion::DownloadPageUrl(host);
        if (page.empty() || platform::OpenWithDesktop(page, handler) != 0)
          ShowErrorBox(SJ("ダウンロードページを開けませんでした。"));
      });
  return newest;
}
