// The updater: version precedence, the release document, the endpoint walk,
// and the verified install, against loopback servers and a signing key made
// here.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <sys/stat.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <thread>

#include <gtest/gtest.h>
#include <sodium.h>

#include "shell/updater.hpp"
#include "test_support.hpp"

using namespace kavelo;

namespace {

// The extra headers go in verbatim ahead of Content-Length, so a caller's header must bring its
// own CRLF, as the Location headers below do. The reply announces a closing connection because the
// server takes one request per connection.
std::string http_reply(int status, const std::string& body, const std::string& headers = "") {
  return "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Type: application/json\r\n" + headers +
         "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

/* Answers each request with what the handler makes of its target (the
** path of the request line) until destroyed. */
class LoopbackServer {
 public:
  using Handler = std::function<std::string(const std::string& target)>;
  // Delegates to the handler form with a lambda that ignores the target. It holds its own copies
  // of the status and body, since it runs on the server thread after the constructor arguments are
  // gone.
  LoopbackServer(int status, std::string body)
      : LoopbackServer([=](const std::string&) { return http_reply(status, body); }) {}
  // Listening starts before the thread does, so url() is usable as soon as the constructor
  // returns: a client that connects before accept is reached waits in the backlog. The handler
  // runs on the server thread, so whatever it captures by reference must outlive the server.
  explicit LoopbackServer(Handler handler) : handler_(std::move(handler)) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port is still zero here, which asks the kernel for a free one; getsockname then writes
    // the chosen port back into the same structure.
    bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    listen(fd_, 8);
    thread_ = std::thread([this] { serve(); });
  }
  // shutdown makes a blocked accept fail, which ends serve() and lets join return; without it, an
  // idle server would keep the test waiting here. The join cannot be dropped, as destroying a
  // joinable std::thread terminates the process.
  ~LoopbackServer() {
    stop_ = true;
    shutdown(fd_, SHUT_RDWR);
    close(fd_);
    thread_.join();
  }
  std::string url(const std::string& path = "/kavelopro/latest.json") const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

 private:
  void serve() {
    while (!stop_) {
      int c = accept(fd_, nullptr, nullptr);
      if (c < 0) return;
      char buf[4096];
      ssize_t n = read(c, buf, sizeof buf);
      std::string request(buf, n > 0 ? size_t(n) : 0);
      // "GET /moved HTTP/1.1" gives from = 4 and to = 10, so the target is the six characters
      // "/moved". Without a space, npos + 1 wraps to 0, and the from > 0 test turns that into an
      // empty target.
      size_t from = request.find(' ') + 1, to = request.find(' ', from);
      std::string reply = handler_(from > 0 && to != std::string::npos ? request.substr(from, to - from) : "");
      // write may accept just part of a large reply such as kPackage, so the loop resumes at done
      // and gives up once the client stops taking data.
      for (size_t done = 0; done < reply.size();) {
        ssize_t w = write(c, reply.data() + done, reply.size() - done);
        if (w <= 0) break;
        done += size_t(w);
      }
      close(c);
    }
  }
  int fd_ = -1;
  Handler handler_;
  uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// The version is pasted into the JSON without escaping, so it must not hold quotes or backslashes.
// The only platform offered is linux-x86_64.
std::string release(const std::string& version) {
  return R"({"version":")" + version + R"(","notes":"إصلاحات","pub_date":"2026-12-01T09:00:00Z",
    "platforms":{"linux-x86_64":{"url":"https://example.com/kavelo-pro","signature":"c2ln"}}})";
}

// Plain HTTP is allowed by default because the loopback servers speak no TLS. public_key is not
// set here; the install fixture fills it in.
UpdaterSettings settings_for(std::vector<std::string> endpoints, bool plain_http = true) {
  UpdaterSettings s;
  s.endpoints = std::move(endpoints);
  s.allow_plain_http = plain_http;
  return s;
}

}  // namespace

TEST(Updater, VersionPrecedence) {
  // The rows cover numeric rather than textual comparison (10 above 9, and pre-release 2 below
  // 10), a pre-release below its release, a number below a word, a longer pre-release above its
  // own prefix, and build metadata that makes no difference.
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
    // Reduces the result to -1, 0 or 1, so the test fixes the sign and not the magnitude
    // compare_versions returns.
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
  }
}

TEST(Updater, ReleaseDocumentsThatCannotBeUsed) {
  // In order: no JSON at all, JSON that is not an object, a version that is not semver, a release
  // without platforms, and one that offers a different platform only.
  for (const char* bad : {"", "[]", R"({"version":"two"})", R"({"version":"2.1.0"})",
                          R"({"version":"2.1.0","platforms":{"windows-x86_64":{"url":"u","signature":"s"}}})"})
    EXPECT_TRUE(std::holds_alternative<UpdateCheckError>(parse_release(bad))) << bad;
  auto ok = parse_release(release("2.1.0"));
  ASSERT_TRUE(std::holds_alternative<ReleaseInfo>(ok));
  EXPECT_EQ(std::get<ReleaseInfo>(ok).body, "إصلاحات");
}

TEST(Updater, WalksPastAnUnreachableEndpointToTheNextOne) {
  LoopbackServer server(200, release("2.1.0"));
  // Port 1 on loopback is expected to refuse the connection, so a result can come only from the
  // second endpoint.
  auto r = check_for_update(settings_for({"http://127.0.0.1:1/kavelopro/latest.json", server.url()}), "2.0.0");
  // The result has two levels: the variant separates a failed check from a completed one, and the
  // optional inside is empty when there is nothing newer. The std::get in the message runs only
  // when the assertion fails, so it does not throw on success.
  ASSERT_TRUE(std::holds_alternative<std::optional<ReleaseInfo>>(r)) << std::get<UpdateCheckError>(r).text;
  const auto& found = std::get<std::optional<ReleaseInfo>>(r);
  ASSERT_TRUE(found);
  // Compares the whole object, so an extra key would fail too. The document's notes come out as
  // body and pub_date as date, while currentVersion is the version passed to the check.
  EXPECT_EQ(update_info_json(*found), (nlohmann::json{{"version", "2.1.0"}, {"currentVersion", "2.0.0"},
                                                      {"date", "2026-12-01T09:00:00Z"}, {"body", "إصلاحات"}}));
}

TEST(Updater, TheSameOrAnOlderVersionIsNoUpdate) {
  // 2.0.0-rc.1 belongs here because a pre-release ranks below 2.0.0, although its text is longer.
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
  // The server would offer 3.0.0, which is newer, so the refusal can only come from the plain HTTP
  // setting.
  auto refused = check_for_update(settings_for({fine.url()}, false), "2.0.0");
  ASSERT_TRUE(std::holds_alternative<UpdateCheckError>(refused)) << "plain HTTP only when allowed";
}

namespace {

std::string base64(const std::string& bytes) {
  // The length macro counts the terminating NUL as well: the 5 bytes of "hello" need 9, of which 8
  // are text.
  std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.size() - 1);  // the terminating NUL
  return out;
}

std::string detached(const std::string& message, const unsigned char* secret) {
  std::string sig(crypto_sign_BYTES, '\0');
  crypto_sign_detached(reinterpret_cast<unsigned char*>(sig.data()), nullptr,
                       reinterpret_cast<const unsigned char*>(message.data()), message.size(), secret);
  return sig;
}

/* A signing key in minisign's layout, made from a fixed seed. */
struct TestKey {
  // The same seed byte gives the same pair, so two keys can differ in id alone, or share an id and
  // differ in the pair. The failure cases below rely on both.
  unsigned char pk[crypto_sign_PUBLICKEYBYTES], sk[crypto_sign_SECRETKEYBYTES];
  std::string id;

  explicit TestKey(unsigned char seed_byte, std::string key_id = "testkey1") : id(std::move(key_id)) {
    // sodium_init returns 1 when the library is already initialised, so a second key in the same
    // process must accept that as well as 0.
    EXPECT_GE(sodium_init(), 0);
    unsigned char seed[crypto_sign_SEEDBYTES];
    std::fill(std::begin(seed), std::end(seed), seed_byte);
    crypto_sign_seed_keypair(pk, sk, seed);
  }
  /* The Base64 of the public key file, as the configuration holds it. */
  std::string public_key() const {
    // Base64 is applied twice: the inner line packs the two-letter tag, the 8-byte id and the
    // 32-byte key into 42 bytes, and the outer layer wraps the whole text file, comment line
    // included.
    return base64("untrusted comment: minisign public key: 74657374\n" +
                  base64("Ed" + id + std::string(reinterpret_cast<const char*>(pk), sizeof pk)) + "\n");
  }
  /* The Base64 of a signature file over `content`, as a release carries it. */
  std::string sign(const std::string& content, bool prehashed = true, const std::string& comment = "timestamp:1",
                   const std::string& shown_comment = "") const {
    // A prehashed signature covers the 64-byte BLAKE2b digest and is tagged "ED"; the other form
    // covers the content itself and is tagged "Ed". Tag and message must change together, or the
    // verifier checks the wrong bytes.
    std::string message = content;
    if (prehashed) {
      message.assign(crypto_generichash_BYTES_MAX, '\0');
      crypto_generichash(reinterpret_cast<unsigned char*>(message.data()), message.size(),
                         reinterpret_cast<const unsigned char*>(content.data()), content.size(), nullptr, 0);
    }
    std::string sig = detached(message, sk);
    // The second signature covers the first one plus the trusted comment. A non-empty
    // shown_comment is printed in place of the signed one, which yields a file whose package
    // signature holds while its comment signature fails.
    std::string global = detached(sig + comment, sk);
    return base64("untrusted comment: signature from minisign secret key\n" +
                  base64((prehashed ? "ED" : "Ed") + id + sig) + "\ntrusted comment: " +
                  (shown_comment.empty() ? comment : shown_comment) + "\n" + base64(global) + "\n");
  }
};

std::string read_all(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void write_all(const std::filesystem::path& p, const std::string& text) {
  // The stream is a temporary, so the file is flushed and closed by the end of this statement and
  // can be read or installed over at once.
  std::ofstream(p, std::ios::binary) << text;
}

/* A program file to install over, with what the install reported. */
struct InstallFixture {
  kavelo::testing::TempDir dir;
  // Initialised from dir, so it must stay declared after it.
  std::filesystem::path program = dir / "kavelo-pro";
  std::optional<std::uint64_t> content_length;
  std::uint64_t progress_sum = 0;
  int finished = 0;

  InstallFixture() {
    write_all(program, "the old program");
    // Sets the mode explicitly, because a newly created file has no execute bits and the umask
    // affects the rest. The success test expects 0755 again on the replacement.
    chmod(program.c_str(), 0755);
  }
  std::optional<UpdateCheckError> install(const std::string& url, const std::string& signature,
                                          const std::string& public_key) {
    // No endpoints are needed: the release is filled in by hand and the package address goes
    // straight to the install.
    UpdaterSettings s = settings_for({});
    s.public_key = public_key;
    ReleaseInfo r;
    r.version = "2.1.0";
    r.url = url;
    r.signature = signature;
    // The callbacks write into the fixture's fields, so a test can compare the announced length,
    // the sum of the reported chunks and the number of finish calls afterwards.
    DownloadEvents events{[&](auto length) { content_length = length; },
                          [&](std::size_t n) { progress_sum += n; }, [&] { ++finished; }};
    return download_and_install(s, r, program, events);
  }
  /* Only the program file is left in its folder. */
  size_t files_in_folder() const {
    // A default-constructed directory_iterator is the end iterator, so the distance is the number
    // of entries. A result of 1 shows that no temporary or partial download stayed behind.
    return size_t(std::distance(std::filesystem::directory_iterator(dir.path()), {}));
  }
};

const std::string kPackage = [] {
  // The literal is split after \x7f because the E of "ELF" would otherwise be read as another hex
  // digit. Each added piece is the current length (21, 23, 25 and so on), so a lost or misplaced
  // chunk changes the content.
  std::string p = "\x7f" "ELF the new program ";
  while (p.size() < 300000) p += std::to_string(p.size());
  return p;
}();

}  // namespace

TEST(UpdaterInstall, AVerifiedPackageReplacesTheProgramAndStaysExecutable) {
  TestKey key(7);
  LoopbackServer server([](const std::string& target) {
    if (target == "/moved") return http_reply(302, "", "Location: /kavelopro/kavelo-pro\r\n");
    return target == "/kavelopro/kavelo-pro" ? http_reply(200, kPackage) : http_reply(404, "");
  });
  // The two rounds cover both signature forms and both routes: the prehashed one downloads
  // directly, the other follows a redirect whose Location is a path without a host.
  for (bool prehashed : {true, false}) {
    InstallFixture f;
    auto err = f.install(server.url(prehashed ? "/kavelopro/kavelo-pro" : "/moved"), key.sign(kPackage, prehashed),
                         key.public_key());
    ASSERT_FALSE(err) << err->text;
    EXPECT_EQ(read_all(f.program), kPackage);
    struct stat st {};
    ASSERT_EQ(stat(f.program.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0755u);
    // On the redirected round the 302 reply has a Content-Length of 0, so this also shows that the
    // length reported last is the package's own.
    EXPECT_EQ(f.content_length, kPackage.size());
    EXPECT_EQ(f.progress_sum, kPackage.size());
    EXPECT_EQ(f.finished, 1);
    EXPECT_EQ(f.files_in_folder(), 1u);
  }
}

TEST(UpdaterInstall, AnythingUnverifiedLeavesTheProgramUnchanged) {
  // same_id_other_key carries the expected id with a different pair, so it passes an id comparison
  // and must fail on the signature. other_id has the right pair under a different id and must be
  // refused for the id alone.
  TestKey key(7), same_id_other_key(9, key.id), other_id(7, "testkey2");
  // Promises the full length but ends after half the bytes, so the closed connection has to count
  // as a failed download and not as a short package.
  std::string truncated = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(kPackage.size()) +
                          "\r\nConnection: close\r\n\r\n" + kPackage.substr(0, kPackage.size() / 2);
  std::string tampered = kPackage;
  // Flips a single bit and keeps the length, so a size check could not notice it.
  tampered[1000] ^= 1;
  LoopbackServer server([&](const std::string& target) {
    if (target == "/good") return http_reply(200, kPackage);
    if (target == "/tampered") return http_reply(200, tampered);
    if (target == "/truncated") return truncated;
    if (target == "/to-plain") return http_reply(301, "", "Location: http://example.com/kavelo-pro\r\n");
    return http_reply(500, "broken");
  });
  struct Case {
    const char* what;
    std::string url, signature, expected;
  } cases[] = {
      {"tampered", server.url("/tampered"), key.sign(kPackage), "signature does not verify"},
      {"signed by another key", server.url("/good"), same_id_other_key.sign(kPackage), "signature does not verify"},
      {"another key id", server.url("/good"), other_id.sign(kPackage), "another key"},
      {"swapped trusted comment", server.url("/good"), key.sign(kPackage, true, "timestamp:1", "timestamp:2"),
       "trusted comment does not verify"},
      {"not a signature", server.url("/good"), base64("hello"), "not a minisign signature"},
      {"truncated", server.url("/truncated"), key.sign(kPackage), server.url("/truncated")},
      {"failing server", server.url("/fails"), key.sign(kPackage), "the server answered 500"},
      {"redirect to plain HTTP", server.url("/to-plain"), key.sign(kPackage), "only over HTTPS"},
      {"plain HTTP elsewhere", "http://example.com/kavelo-pro", key.sign(kPackage), "only over HTTPS"},
  };
  for (const auto& c : cases) {
    // A fresh fixture per case keeps one refused install from hiding what another left in the
    // folder.
    InstallFixture f;
    auto err = f.install(c.url, c.signature, key.public_key());
    ASSERT_TRUE(err) << c.what;
    // Looks for a fragment, not the full text. The truncated case expects just the address, as its
    // wording comes from the transfer failure.
    EXPECT_NE(err->text.find(c.expected), std::string::npos) << c.what << ": " << err->text;
    EXPECT_EQ(read_all(f.program), "the old program") << c.what;
    EXPECT_EQ(f.files_in_folder(), 1u) << c.what;
  }
}

TEST(UpdaterInstall, PackageAddresses) {
  // HTTPS passes whatever the flag says, with the scheme in any letter case. Plain HTTP needs both
  // the flag and a loopback host, and the host is compared whole: 127.0.0.1.example.com merely
  // begins like one. Other schemes and text that is no address are refused even with the flag set.
  struct Case {
    const char* url;
    bool plain_allowed, accepted;
  } cases[] = {
      {"https://tarnwick.com/kavelopro/kavelo-pro", false, true},
      {"HTTPS://tarnwick.com/x", false, true},
      {"http://127.0.0.1:8787/x", true, true},
      {"http://localhost:8787/x", true, true},
      {"http://[::1]:8787/x", true, true},
      {"http://127.0.0.1:8787/x", false, false},
      {"http://tarnwick.com/x", true, false},
      {"http://127.0.0.1.example.com/x", true, false},
      {"ftp://127.0.0.1/x", true, false},
      {"file:///usr/bin/kavelo-pro", true, false},
      {"not an address", true, false},
  };
  for (const auto& c : cases) EXPECT_EQ(package_address_allowed(c.url, c.plain_allowed), c.accepted) << c.url;
}
