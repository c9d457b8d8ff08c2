// The update check: version precedence, the release document, and the
// endpoint walk against a loopback server.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "shell/updater.hpp"

using namespace kavelo;

namespace {

/* Answers every request with one fixed status and body until destroyed. */
class LoopbackServer {
 public:
  LoopbackServer(int status, std::string body) : status_(status), body_(std::move(body)) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    listen(fd_, 8);
    thread_ = std::thread([this] { serve(); });
  }
  ~LoopbackServer() {
    stop_ = true;
    shutdown(fd_, SHUT_RDWR);
    close(fd_);
    thread_.join();
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/kavelopro/latest.json"; }

 private:
  void serve() {
    while (!stop_) {
      int c = accept(fd_, nullptr, nullptr);
      if (c < 0) return;
      char buf[4096];
      (void)read(c, buf, sizeof buf);
      std::string reply = "HTTP/1.1 " + std::to_string(status_) + " X\r\nContent-Type: application/json\r\n" +
                          "Content-Length: " + std::to_string(body_.size()) + "\r\nConnection: close\r\n\r\n" + body_;
      (void)write(c, reply.data(), reply.size());
      close(c);
    }
  }
  int fd_ = -1, status_;
  std::string body_;
  uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

std::string release(const std::string& version) {
  return R"({"version":")" + version + R"(","notes":"إصلاحات","pub_date":"2026-12-01T09:00:00Z",
    "platforms":{"linux-x86_64":{"url":"https://example.com/kavelo-pro","signature":"c2ln"}}})";
}

UpdaterSettings settings_for(std::vector<std::string> endpoints, bool plain_http = true) {
  UpdaterSettings s;
  s.endpoints = std::move(endpoints);
  s.allow_plain_http = plain_http;
  return s;
}

}  // namespace

TEST(Updater, VersionPrecedence) {
  struct Case {
    const char *a, *b;
    int sign;
  } cases[] = {
      {"2.0.0", "2.0.0", 0},         {"2.0.1", "2.0.0", 1},       {"2.1.0", "2.0.9", 1},
      {"10.0.0", "9.9.9", 1},        {"2.0.0-beta", "2.0.0", -1}, {"2.0.0-alpha", "2.0.0-beta", -1},
      {"2.0.0-2", "2.0.0-10", -1},   {"2.0.0-1", "2.0.0-a", -1},  {"2.0.0-a.1", "2.0.0-a", 1},
      {"2.0.0+b1", "2.0.0+b2", 0},
  };
  for (const auto& c : cases) {
    int r = compare_versions(*parse_semver(c.a), *parse_semver(c.b));
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
  }
}

TEST(Updater, ReleaseDocumentsThatCannotBeUsed) {
  for (const char* bad : {"", "[]", R"({"version":"two"})", R"({"version":"2.1.0"})",
                          R"({"version":"2.1.0","platforms":{"windows-x86_64":{"url":"u","signature":"s"}}})"})
    EXPECT_TRUE(std::holds_alternative<UpdateCheckError>(parse_release(bad))) << bad;
  auto ok = parse_release(release("2.1.0"));
  ASSERT_TRUE(std::holds_alternative<ReleaseInfo>(ok));
  EXPECT_EQ(std::get<ReleaseInfo>(ok).body, "إصلاحات");
}

TEST(Updater, WalksPastAnUnreachableEndpointToTheNextOne) {
  LoopbackServer server(200, release("2.1.0"));
  auto r = check_for_update(settings_for({"http://127.0.0.1:1/kavelopro/latest.json", server.url()}), "2.0.0");
  ASSERT_TRUE(std::holds_alternative<std::optional<ReleaseInfo>>(r)) << std::get<UpdateCheckError>(r).text;
  const auto& found = std::get<std::optional<ReleaseInfo>>(r);
  ASSERT_TRUE(found);
  EXPECT_EQ(update_info_json(*found), (nlohmann::json{{"version", "2.1.0"}, {"currentVersion", "2.0.0"},
                                                      {"date", "2026-12-01T09:00:00Z"}, {"body", "إصلاحات"}}));
}

TEST(Updater, TheSameOrAnOlderVersionIsNoUpdate) {
  for (const char* v : {"2.0.0", "1.9.9", "2.0.0-rc.1"}) {
    LoopbackServer server(200, release(v));
    auto r = check_for_update(settings_for({server.url()}), "2.0.0");
    ASSERT_TRUE(std::holds_alternative<std::optional<ReleaseInfo>>(r)) << v;
    EXPECT_FALSE(std::get<std::optional<ReleaseInfo>>(r)) << v;
  }
}

TEST(Updater, FailuresNameTheLastEndpointsReason) {
  LoopbackServer missing(404, "not here");
  auto r = check_for_update(settings_for({missing.url()}), "2.0.0");
  ASSERT_TRUE(std::holds_alternative<UpdateCheckError>(r));
  EXPECT_EQ(std::get<UpdateCheckError>(r).text, missing.url() + ": the server answered 404");

  LoopbackServer fine(200, release("3.0.0"));
  auto refused = check_for_update(settings_for({fine.url()}, false), "2.0.0");
  ASSERT_TRUE(std::holds_alternative<UpdateCheckError>(refused)) << "plain HTTP only when allowed";
}
