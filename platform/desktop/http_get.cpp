#include "platform/http_get.h"

#include <curl/curl.h>
#include <dlfcn.h>

namespace platform {

namespace {

// libcurl is opened the first time a request is made, on the thread that makes it (the
// version check's), and kept open. Linked into the program, it and the two dozen libraries
// it stands on (TLS, Kerberos, LDAP, SSH and their own) were loaded and relocated at every
// start before the title, whether the check was on or not, and lengthened the search of
// every symbol the loader binds.
struct SCurlApi {
  decltype(&curl_global_init) globalInit = nullptr;
  decltype(&curl_easy_init) easyInit = nullptr;
  decltype(&curl_slist_append) slistAppend = nullptr;
  decltype(&curl_easy_setopt) setopt = nullptr;
  decltype(&curl_easy_perform) perform = nullptr;
  decltype(&curl_easy_getinfo) getinfo = nullptr;
  decltype(&curl_slist_free_all) slistFreeAll = nullptr;
  decltype(&curl_easy_cleanup) cleanup = nullptr;
  bool loaded = false;
};

template <class F>
bool Bind(void* library, const char* name, F& function) {
  function = reinterpret_cast<F>(dlsym(library, name));
  return function != nullptr;
}

SCurlApi LoadCurl() {
  SCurlApi api;
  void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return api;
  api.loaded = Bind(library, "curl_global_init", api.globalInit) &&
               Bind(library, "curl_easy_init", api.easyInit) &&
               Bind(library, "curl_slist_append", api.slistAppend) &&
               Bind(library, "curl_easy_setopt", api.setopt) &&
               Bind(library, "curl_easy_perform", api.perform) &&
               Bind(library, "curl_easy_getinfo", api.getinfo) &&
               Bind(library, "curl_slist_free_all", api.slistFreeAll) &&
               Bind(library, "curl_easy_cleanup", api.cleanup) &&
               api.globalInit(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  return api;
}

// Loaded once for the process; a program without libcurl has every request fail.
const SCurlApi& Curl() {
  static const SCurlApi api = LoadCurl();
  return api;
}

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
  explicit CCurlHttpGet(long timeoutSeconds) : timeout_(timeoutSeconds) {}

  int Get(const std::string& url, size_t maxBytes, std::string& body) override {
    body.clear();
    const SCurlApi& api = Curl();
    if (!api.loaded) return 1;
    CURL* curl = api.easyInit();
    if (!curl) return 1;
    SSink sink{&body, maxBytes};
    curl_slist* headers = nullptr;
    headers = api.slistAppend(headers, "Cache-Control: no-cache");
    headers = api.slistAppend(headers, "Pragma: no-cache");
    api.setopt(curl, CURLOPT_URL, url.c_str());
    api.setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    api.setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    api.setopt(curl, CURLOPT_NOSIGNAL, 1L);
    api.setopt(curl, CURLOPT_CONNECTTIMEOUT, timeout_);
    api.setopt(curl, CURLOPT_TIMEOUT, timeout_);
    api.setopt(curl, CURLOPT_USERAGENT, "velmira");
    api.setopt(curl, CURLOPT_HTTPHEADER, headers);
    api.setopt(curl, CURLOPT_WRITEFUNCTION, &Write);
    api.setopt(curl, CURLOPT_WRITEDATA, &sink);
    const CURLcode rc = api.perform(curl);
    long status = 0;
    api.getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    api.slistFreeAll(headers);
    api.cleanup(curl);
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
