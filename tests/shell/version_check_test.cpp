/*
 * Runs the update check end to end, from an HTTP request to a loopback server through to the saved
 * setting and the message box. A check is started with the known version, Stop waits for its
 * request, and delivery then compares, stores and offers the result; that order is needed because
 * the request runs apart from the caller. The server answers on its own thread and shares its
 * counters with the test, so a test can tell a refused answer from a request that was never made.
 * Separate tests cover number parsing, host rules, the user setting and the HTTP size cap.
 */
#include "shell/version_check.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "platform/message_box.h"
#include "platform/sjis.h"
#include "platform/user_store.h"
#include "shell/file.h"
#include "shell/settings_file.h"
#include "support/temp_dir.h"

namespace {

// A one-file HTTP server on 127.0.0.1 with a port of the system's choosing. It answers
// every request with `body` (status 200 for "/velmira/version.txt", 404 otherwise),
// counts the requests, and stops by itself after a few seconds should a test forget it.
class CTinyHttpServer {
 public:
  explicit CTinyHttpServer(std::string body) : body_(std::move(body)) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, so tests can run side by side; getsockname below
    // reads back which one it was.
    addr.sin_port = 0;
    // On failure no thread is started and the port stays 0. The destructor copes with that through
    // its joinable and descriptor checks.
    if (bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd_, 8) != 0) return;
    socklen_t len = sizeof addr;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // Started last, once the port is known: Host() reads port_ without a lock, which holds only
    // because nothing writes it after this point.
    thread_ = std::thread([this] { Serve(); });
  }
  // The order matters: raise the flag, join, then close. Closing first would leave Serve polling a
  // descriptor that is gone or already reused. An idle server ends within about 50 ms, one waiting
  // for a silent client within about two seconds.
  ~CTinyHttpServer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) close(fd_);
  }

  std::string Host() const { return "127.0.0.1:" + std::to_string(port_); }
  int Requests() const { return requests_.load(); }
  std::string LastPath() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lastPath_;
  }

 private:
  void Serve() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!stop_ && std::chrono::steady_clock::now() < deadline) {
      pollfd p{fd_, POLLIN, 0};
      // The short timeout lets the loop look at stop_ and the deadline even when nobody connects;
      // a plain accept would block and hang the join.
      if (poll(&p, 1, 50) <= 0) continue;
      const int client = accept(fd_, nullptr, nullptr);
      if (client < 0) continue;
      Answer(client);
      close(client);
    }
  }

  // Serves one client at a time. The count and path are updated before the first byte of the
  // answer goes out, so a test whose request has been answered reads both without waiting. A
  // client that connects but never completes its request head is not counted.
  void Answer(int client) {
    std::string request;
    char buf[1024];
    // Read up to the end of the request head (bounded).
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 8192) {
      pollfd p{client, POLLIN, 0};
      if (poll(&p, 1, 2000) <= 0) return;
      const ssize_t n = recv(client, buf, sizeof buf, 0);
      if (n <= 0) return;
      request.append(buf, static_cast<size_t>(n));
    }
    ++requests_;
    const size_t a = request.find(' ');
    const size_t b = request.find(' ', a + 1);
    // The path lies between the first two spaces: in "GET /velmira/version.txt HTTP/1.1" they are
    // at 3 and 24, giving the 20 characters from position 4. A line without both spaces gives an
    // empty path and so a 404.
    const std::string path = a == std::string::npos || b == std::string::npos ? "" : request.substr(a + 1, b - a - 1);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      lastPath_ = path;
    }
    const bool found = path == "/velmira/version.txt";
    const std::string content = found ? body_ : std::string("missing");
    std::string answer = std::string("HTTP/1.1 ") + (found ? "200 OK" : "404 Not Found") +
                         "\r\nContent-Type: text/plain\r\nConnection: close\r\nContent-Length: " +
                         std::to_string(content.size()) + "\r\n\r\n" + content;
    size_t sent = 0;
    while (sent < answer.size()) {
      // send may take only part of the answer, hence the loop. MSG_NOSIGNAL turns a client that
      // hung up early into an error return; otherwise SIGPIPE would end the whole test program.
      const ssize_t n = send(client, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return;
      sent += static_cast<size_t>(n);
    }
  }

  std::string body_;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> requests_{0};
  mutable std::mutex mutex_;
  std::string lastPath_;
  std::thread thread_;
};

// A game folder with a save folder and headless message boxes.
class VersionCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir.path() / "save");
    SetBaseFolder(dir.path().string() + "/");
    platform::SetMessageBox(boxes);
    // Each test starts from known version 100 with the check on and no main.cfg in its fresh
    // folder, so a file found there later was written by the check.
    global = SGlobalConfig();
    global.FilePath = kMainConfigPath;
    global.checkVersion = true;
    global.knownVersion = 100;
  }
  void TearDown() override { platform::SetMessageBox(nullptr); }

  // One whole check as the game does it: started, waited for, delivered.
  int32_t CheckOnce(const std::string& host) {
    CCheckVersion check(platform::MakeCurlHttpGet());
    // -2 means the check was never started, which keeps it apart from the -1 of a check that ran
    // and found nothing newer.
    if (!StartVersionCheckIfEnabled(check, global, host)) return -2;
    check.Stop();
    // The last argument is the program that opens the download page; "true" succeeds without doing
    // anything.
    return DeliverVersionResult(check, global, host, "true");
  }

  int32_t SavedKnownVersion() {
    SGlobalConfig saved;
    // -99 marks a missing or unreadable file, a value no test expects as a version.
    if (saved.Load(kMainConfigPath) != 0) return -99;
    return saved.knownVersion;
  }

  testsupport::TempDir dir;
  std::shared_ptr<platform::CHeadlessMessageBox> boxes = std::make_shared<platform::CHeadlessMessageBox>();
  SGlobalConfig global;
};

TEST_F(VersionCheckTest, NewerAnswerWithTrailingLettersIsStoredAndAskedOnce) {
  CTinyHttpServer server("150abc");
  EXPECT_EQ(CheckOnce(server.Host()), 150);
  EXPECT_EQ(server.Requests(), 1);
  EXPECT_EQ(server.LastPath(), "/velmira/version.txt");
  EXPECT_EQ(global.knownVersion, 150);
  EXPECT_EQ(SavedKnownVersion(), 150);
  ASSERT_EQ(boxes->ShownCount(), 1u);
  const auto shown = boxes->Shown();
  EXPECT_EQ(shown[0].caption, SJ("アップデート確認"));
  EXPECT_EQ(shown[0].buttons, platform::MessageBoxButtons::kOkCancel);
  // The box was cancelled (nobody answered): the same version is not offered again.
  EXPECT_EQ(CheckOnce(server.Host()), -1);
  // The second request still goes out. What keeps the box away is the comparison: 150 is no longer
  // newer than the stored 150.
  EXPECT_EQ(server.Requests(), 2);
  EXPECT_EQ(boxes->ShownCount(), 1u);
}

TEST_F(VersionCheckTest, AnswersThatAreNotNewerShowAndStoreNothing) {
  for (const std::string answer : {"-5", "", "abc", "100", "99"}) {
    SCOPED_TRACE("answer \"" + answer + "\"");
    // A new server for each answer starts the request count at zero again.
    CTinyHttpServer server(answer);
    EXPECT_EQ(CheckOnce(server.Host()), -1);
    EXPECT_EQ(server.Requests(), 1);
    EXPECT_EQ(global.knownVersion, 100);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "save" / "main.cfg"));
    EXPECT_EQ(boxes->ShownCount(), 0u);
  }
}

// Range has to be checked on the 64-bit value. -2147483649 cut to 32 bits would even become
// 2147483647 and pass for the newest version possible.
TEST_F(VersionCheckTest, AnswersOutsideTheVersionRangeAreRefused) {
  // Cut to 32 bits these would read as "no result" (-1) or as a negative version.
  for (const std::string answer : {"4294967295", "2147483648", "99999999999999999999", "-2147483649"}) {
    SCOPED_TRACE("answer \"" + answer + "\"");
    CTinyHttpServer server(answer);
    EXPECT_EQ(CheckOnce(server.Host()), -1);
    EXPECT_EQ(server.Requests(), 1);
    EXPECT_EQ(global.knownVersion, 100);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "save" / "main.cfg"));
    EXPECT_EQ(boxes->ShownCount(), 0u);
  }
  // The largest version there is still counts.
  CTinyHttpServer server("2147483647");
  EXPECT_EQ(CheckOnce(server.Host()), 2147483647);
  EXPECT_EQ(global.knownVersion, 2147483647);
  EXPECT_EQ(SavedKnownVersion(), 2147483647);
  EXPECT_EQ(boxes->ShownCount(), 1u);
}

TEST_F(VersionCheckTest, WithTheSettingOffNoRequestIsMade) {
  CTinyHttpServer server("150");
  global.checkVersion = false;
  EXPECT_EQ(CheckOnce(server.Host()), -2);
  // Give a stray request time to arrive before counting.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(server.Requests(), 0);
  EXPECT_EQ(global.knownVersion, 100);
}

TEST_F(VersionCheckTest, FailuresEndTheCheckSilently) {
  // Nothing listens on a port that was just closed; a 404 is no answer either.
  int port = 0;
  {
    CTinyHttpServer gone("150");
    port = std::stoi(gone.Host().substr(10));
  }
  EXPECT_EQ(CheckOnce("127.0.0.1:" + std::to_string(port)), -1);

  CCheckVersion check(platform::MakeCurlHttpGet());
  global.knownVersion = -1;  // a check that was never given a known version does nothing
  CTinyHttpServer server("150");
  check.Start(global.knownVersion, server.Host());
  check.Stop();
  // Stop and TakeResult may be called even though no request was started; the result is then the
  // same -1 as after a failure.
  EXPECT_EQ(check.TakeResult(), -1);
  EXPECT_EQ(server.Requests(), 0);
  EXPECT_EQ(boxes->ShownCount(), 0u);
}

TEST_F(VersionCheckTest, OkOpensTheDownloadPageAndAMissingHandlerShowsAnErrorBox) {
  CTinyHttpServer server("200");
  boxes->PushAnswer(platform::MessageBoxAnswer::kOk);
  CCheckVersion check(platform::MakeCurlHttpGet());
  // Started directly with 100, so the checkVersion setting plays no part here.
  check.Start(100, server.Host());
  check.Stop();
  EXPECT_EQ(DeliverVersionResult(check, global, server.Host(), "velmira-no-such-handler"), 200);
  // The first box offers the version and takes the queued OK, the second reports that the page
  // could not be opened. The failure changes neither the returned version nor the stored one.
  ASSERT_EQ(boxes->ShownCount(), 2u);
  EXPECT_EQ(boxes->Shown()[1].caption, SJ("エラー"));
  EXPECT_EQ(global.knownVersion, 200);
}

// Boxes that stay open until the test answers them. A modal box would hold up its caller
// until then; here it only counts.
class CHeldBoxes : public platform::IMessageBox {
 public:
  // Returns at once with the default answer for the buttons, so a modal call shows up in the list
  // without blocking the test.
  platform::MessageBoxAnswer Show(const std::string&, const std::string& caption, platform::MessageBoxButtons buttons,
                                  platform::MessageBoxIcon) override {
    modalCaptions.push_back(caption);
    return platform::DefaultAnswer(buttons);
  }
  void ShowModeless(const std::string&, const std::string& caption, platform::MessageBoxButtons,
                    platform::MessageBoxIcon, std::function<void(platform::MessageBoxAnswer)> done) override {
    openCaptions.push_back(caption);
    // The callback is kept uncalled; the box counts as open until the test invokes it with an
    // answer.
    open.push_back(std::move(done));
  }
  std::vector<std::string> modalCaptions;
  std::vector<std::string> openCaptions;
  std::vector<std::function<void(platform::MessageBoxAnswer)>> open;
};

TEST_F(VersionCheckTest, TheNewVersionBoxHoldsUpNothingAndTheAnswerActsWhenItComes) {
  auto held = std::make_shared<CHeldBoxes>();
  platform::SetMessageBox(held);
  CTinyHttpServer server("150");
  CCheckVersion check(platform::MakeCurlHttpGet());
  check.Start(100, server.Host());
  check.Stop();
  EXPECT_EQ(DeliverVersionResult(check, global, server.Host(), "velmira-no-such-handler"), 150);
  EXPECT_TRUE(held->modalCaptions.empty()) << "the frame loop never waits in the box";
  ASSERT_EQ(held->open.size(), 1u);
  EXPECT_EQ(held->openCaptions[0], SJ("アップデート確認"));
  EXPECT_EQ(global.knownVersion, 150) << "stored before the answer";
  EXPECT_EQ(SavedKnownVersion(), 150);
  // Answered later with OK: the page is opened then; without a handler that is an error box.
  held->open[0](platform::MessageBoxAnswer::kOk);
  // The callback ran after DeliverVersionResult had returned and the temporary host string was
  // gone, so it must own whatever it needs from that call.
  ASSERT_EQ(held->modalCaptions.size(), 1u);
  EXPECT_EQ(held->modalCaptions[0], SJ("エラー"));
}

// Leading blanks are not skipped, so "  7" gives 0, as does text without digits. 4294967396 is
// 2^32 + 100 and must come back whole, since cut to 32 bits it would look like version 100. Longer
// numbers stop at INT64_MAX instead of wrapping.
TEST(VersionCheckParseTest, NumbersAreReadUpToTheFirstOtherCharacter) {
  const struct {
    const char* text;
    int64_t value;
  } cases[] = {{"150", 150},       {"150abc", 150}, {"-5", -5},  {"", 0},
               {"abc", 0},         {"-", 0},        {"  7", 0},  {"007\r\n", 7},
               {"4294967396", 4294967396LL},        {"99999999999999999999999", INT64_MAX}};
  for (const auto& c : cases) EXPECT_EQ(CCheckVersion::ParseVersion(c.text), c.value) << c.text;
}

TEST(VersionCheckParseTest, OnlyPlainHostsMakeAUrl) {
  EXPECT_EQ(CCheckVersion::VersionUrl("localhost"), "http://localhost/velmira/version.txt");
  EXPECT_EQ(CCheckVersion::VersionUrl("127.0.0.1:8080"), "http://127.0.0.1:8080/velmira/version.txt");
  EXPECT_EQ(CCheckVersion::DownloadPageUrl("[::1]:80"), "http://[::1]:80/velmira/");
  // Each of these breaks the host[:port] form: an empty host, a path, a user part, a space, an
  // open bracket, or a port that is empty or six digits long. Put into a URL, some would change
  // which address or page is asked for.
  for (const char* bad : {"", "evil.example/x", "user@host", "host:", "host:123456", "a b",
                          "host:80/path", "[::1", "file:///etc/passwd", ":80"}) {
    EXPECT_FALSE(CCheckVersion::IsAcceptableHost(bad)) << bad;
    EXPECT_EQ(CCheckVersion::VersionUrl(bad), "") << bad;
  }
}

TEST(VersionCheckHostTest, HostComesFromTheUserSettingWithLocalhostAsDefault) {
  platform::SetUserStore(platform::MakeMemoryUserStore());
  EXPECT_EQ(GetVersionCheckHost(), "localhost");
  SetVersionCheckHost("updates.example:8080");
  EXPECT_EQ(GetVersionCheckHost(), "updates.example:8080");
  // A fresh store drops the host set above, so later tests find the default again.
  platform::SetUserStore(platform::MakeMemoryUserStore());
}

TEST(HttpGetTest, AtMostTheCapIsKeptOfALongAnswer) {
  CTinyHttpServer server(std::string(2000, '7'));
  auto http = platform::MakeCurlHttpGet();
  std::string body;
  // An answer longer than the cap is cut, not failed: 500 of the 2000 bytes are kept and the call
  // still returns 0.
  EXPECT_EQ(http->Get("http://" + server.Host() + "/velmira/version.txt", 500, body), 0);
  EXPECT_EQ(body, std::string(500, '7'));
  // The body still holds the 500 sevens from the call before, so finding it empty shows that a
  // failed request clears it. The code 2 for a 404 differs from the 1 for an address that is not
  // fetched at all.
  EXPECT_EQ(http->Get("http://" + server.Host() + "/other.txt", 500, body), 2);
  EXPECT_TRUE(body.empty());
  // Only web addresses are fetched.
  EXPECT_EQ(http->Get("file:///etc/hostname", 500, body), 1);
}

}  // namespace
