#include "platform/http_get.h"

#include <curl/curl.h>

#include <mutex>

namespace platform {

namespace {

struct SSink {
  std::string* body;
  size_t maxBytes;
};

size_t Write(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<SSink*>(user);
  const size_t n = size * count;
  const size_t room = sink->maxBytes - sink->body->size();
  sink->body->append(data, n < room ? n : room);
  // Everything beyond the cap is dropped unread; the transfer stops there.
  return n <= room ? n : 0;
}

class CCurlHttpGet final : public IHttpGet {
 public:
  explicit CCurlHttpGet(long timeoutSeconds) : timeout_(timeoutSeconds) {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  }

  int Get(const std::string& url, size_t maxBytes, std::string& body) override {
    body.clear();
    CURL* curl = curl_easy_init();
    if (!curl) return 1;
    SSink sink{&body, maxBytes};
    curl_slist* headers = nullptr;
    headers = curl_slist_append(headers, "Cache-Control: no-cache");
    headers = curl_slist_append(headers, "Pragma: no-cache");
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, timeout_);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, timeout_);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "velmira");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Write);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    const CURLcode rc = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    // Stopping at the cap reports a write error; what was kept is the answer.
    const bool capped = rc == CURLE_WRITE_ERROR && body.size() == maxBytes;
    if (rc != CURLE_OK && !capped) {
      body.clear();
      return 1;
    }
    if (status < 200 || status > 299) {
      body.clear();
      return 2;
    }
    return 0;
  }

 private:
  long timeout_;
};

}  // namespace

std::shared_ptr<IHttpGet> MakeCurlHttpGet(long timeoutSeconds) {
  return std::make_shared<CCurlHttpGet>(timeoutSeconds);
}

}  // namespace platform
