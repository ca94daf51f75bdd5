// A plain HTTP GET for the version check, over libcurl: a short timeout, no redirects,
// no cache, and a cap on how many bytes of the answer are kept.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace platform {

class IHttpGet {
 public:
  virtual ~IHttpGet() = default;
  // Fetches `url` (http or https only) and keeps at most `maxBytes` of the body.
  // 0 fetched (status 2xx), 1 the request failed (no connection, timeout, bad URL),
  // 2 the server answered with another status.
  virtual int Get(const std::string& url, size_t maxBytes, std::string& body) = 0;
};

std::shared_ptr<IHttpGet> MakeCurlHttpGet(long timeoutSeconds = 5);

}  // namespace platform
