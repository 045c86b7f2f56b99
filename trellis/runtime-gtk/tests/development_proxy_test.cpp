// The forwarding of a development build's local pages, against a development server of the test's
// own on a free port of 127.0.0.1 that answers each path in its own way, well or badly.
#include "development_proxy.hpp"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace trellis::gtk {
namespace {

using namespace std::chrono_literals;

// The cases below rely on a 1 MiB body limit and a 30-second deadline. No fetch meant to finish
// should reach that deadline.
constexpr DevelopmentLimits test_limits{1, 30s};
// 1 MiB is 1,048,576 bytes.
constexpr std::size_t mib = 1024 * 1024;

// Compresses into a growable memory stream. Closing the converter stream flushes the gzip trailer
// before the data is read. Errors are ignored.
std::string gzip(const std::string& data) {
  auto compressor = glib::ObjectPtr<GZlibCompressor>::adopt(
      g_zlib_compressor_new(G_ZLIB_COMPRESSOR_FORMAT_GZIP, -1));
  auto sink = glib::ObjectPtr<GOutputStream>::adopt(g_memory_output_stream_new_resizable());
  auto stream = glib::ObjectPtr<GOutputStream>::adopt(
      g_converter_output_stream_new(sink.get(), G_CONVERTER(compressor.get())));
  g_output_stream_write_all(stream.get(), data.data(), data.size(), nullptr, nullptr, nullptr);
  g_output_stream_close(stream.get(), nullptr, nullptr);
  auto* memory = G_MEMORY_OUTPUT_STREAM(sink.get());
  return std::string(static_cast<const char*>(g_memory_output_stream_get_data(memory)),
                     g_memory_output_stream_get_data_size(memory));
}

// Answers each connection's one request by its path, on a thread of its own, until the client
// goes away. It counts the connections that the client closed and the bytes it sent on each.
class TestServer {
 public:
  // Binds to port 0 on loopback so the kernel picks a free port, which getsockname reads back. On
  // failure the test is marked failed, url_ stays empty and no acceptor starts.
  TestServer() {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Passed in and out: getsockname writes the actual size back into it.
    socklen_t size = sizeof address;
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        listen(listener_, 64) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
      ADD_FAILURE() << "no socket for the test server";
      return;
    }
    url_ = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/";
    acceptor_ = std::thread([this] { accept_connections(); });
  }
  TestServer(const TestServer&) = delete;
  TestServer& operator=(const TestServer&) = delete;
  // Order matters here. Shutting the listener makes accept fail, which ends the acceptor. Shutting
  // each connection wakes handlers blocked in recv or send. Descriptors are closed only after
  // every handler has joined, so no handler touches a closed one.
  ~TestServer() {
    stopping_ = true;
    shutdown(listener_, SHUT_RDWR);
    if (acceptor_.joinable()) acceptor_.join();
    {
      std::lock_guard lock(mutex_);
      for (int connection : connections_) shutdown(connection, SHUT_RDWR);
    }
    // Read without the lock because the acceptor, the only writer, has already joined.
    for (std::thread& thread : handlers_) thread.join();
    for (int connection : connections_) close(connection);
    close(listener_);
  }

  const std::string& url() const { return url_; }
  std::size_t closed_by_client() const { return closed_by_client_; }
  std::size_t most_bytes_sent() const { return most_bytes_sent_; }

 private:
  // Connections and their threads are recorded under the mutex, so the destructor can shut each
  // one down.
  void accept_connections() {
    while (!stopping_) {
      const int connection = accept(listener_, nullptr, nullptr);
      // accept fails once the destructor has shut the listener, which ends the loop.
      if (connection < 0) return;
      std::lock_guard lock(mutex_);
      connections_.push_back(connection);
      handlers_.emplace_back([this, connection] { answer(connection); });
    }
  }

  // Loops because send may write only part of the data. MSG_NOSIGNAL turns a write to a closed
  // peer into an error instead of SIGPIPE. False means the client is gone. `sent` keeps counting
  // across calls.
  bool send_all(int connection, std::string_view data, std::size_t& sent) {
    while (!data.empty()) {
      const ssize_t n = send(connection, data.data(), data.size(), MSG_NOSIGNAL);
      if (n <= 0) return false;
      data.remove_prefix(static_cast<std::size_t>(n));
      sent += static_cast<std::size_t>(n);
    }
    return true;
  }

  // For example, head("200 OK", "Content-Type: text/plain\r\n") gives "HTTP/1.1 200
  // OK\r\nConnection: close\r\nContent-Type: text/plain\r\n\r\n".
  static std::string head(std::string_view status, std::string_view fields) {
    return "HTTP/1.1 " + std::string(status) + "\r\nConnection: close\r\n" + std::string(fields) +
           "\r\n";
  }

  // Content-Length comes from the body. "<p>page</p>" is 11 bytes, the size the first case
  // expects.
  static std::string whole(std::string_view status, std::string_view type, const std::string& body,
                           std::string_view more = {}) {
    return head(status, "Content-Type: " + std::string(type) + "\r\nContent-Length: " +
                            std::to_string(body.size()) + "\r\n" + std::string(more)) +
           body;
  }

  // Reads only up to the blank line that ends the headers. A client that closes before then ends
  // the handler uncounted.
  void answer(int connection) {
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos) {
      const ssize_t n = recv(connection, buffer, sizeof buffer, 0);
      if (n <= 0) return;
      request.append(buffer, static_cast<std::size_t>(n));
    }
    // The path lies between the request line's first two spaces, as in "GET /page.html HTTP/1.1".
    const std::size_t start = request.find(' ') + 1;
    const std::string path = request.substr(start, request.find(' ', start) - start);
    std::size_t sent = 0;
    bool client_closed = false;
    if (path == "/page.html") {
      client_closed =
          !send_all(connection, whole("200 OK", "text/html; charset=utf-8", "<p>page</p>"), sent);
    } else if (path == "/app.js") {
      client_closed = !send_all(connection, whole("200 OK", "text/javascript", "run();"), sent);
    } else if (path == "/exact" || path == "/over") {
      // /exact is exactly 1,048,576 bytes, and /over is one byte more.
      const std::string body(path == "/exact" ? mib : mib + 1, 'a');
      client_closed = !send_all(connection, whole("200 OK", "text/plain", body), sent);
    } else if (path == "/compressed") {
      // Eight mebibytes of zeros shrink to a few kilobytes. Only the decoded size can pass the
      // limit.
      const std::string body = gzip(std::string(8 * mib, '\0'));
      client_closed = !send_all(
          connection, whole("200 OK", "text/plain", body, "Content-Encoding: gzip\r\n"), sent);
    } else if (path == "/moved") {
      client_closed = !send_all(
          connection,
          whole("302 Found", "text/plain", "", "Location: http://elsewhere.example/\r\n"), sent);
    } else if (path == "/endless" || path == "/dripping") {
      // A body without a length, which ends when the connection does: never.
      const std::string chunk(path == "/endless" ? 64 * 1024 : 1, 'x');
      // The loop ends only when a send fails or the server is stopping. Every chunk adds to
      // `sent`.
      client_closed = !send_all(connection, head("200 OK", "Content-Type: text/plain\r\n"), sent);
      while (!client_closed && !stopping_) {
        client_closed = !send_all(connection, chunk, sent);
        // One byte every 50 ms is about 20 bytes a second. That is far below the size limit, so
        // only the deadline can end this fetch.
        if (path == "/dripping") std::this_thread::sleep_for(50ms);
      }
    } else if (path == "/silent") {
      // Takes the request and says nothing until the client goes.
      client_closed = recv(connection, buffer, sizeof buffer, 0) == 0 && !stopping_;
    } else {
      // "no such page" is 12 bytes, as the /missing case expects.
      client_closed =
          !send_all(connection, whole("404 Not Found", "text/plain", "no such page"), sent);
    }
    // most_bytes_sent_ keeps the largest total of any single connection. A close caused by the
    // destructor's shutdown is not counted, because stopping_ is checked.
    std::lock_guard lock(mutex_);
    most_bytes_sent_ = std::max<std::size_t>(most_bytes_sent_, sent);
    if (client_closed) ++closed_by_client_;
  }

  int listener_ = -1;
  std::string url_;
  // Read by the handler threads while the destructor sets it.
  std::atomic<bool> stopping_ = false;
  std::thread acceptor_;
  std::mutex mutex_;
  std::vector<int> connections_;
  std::vector<std::thread> handlers_;
  // Atomic because the test thread reads it while handler threads update it.
  std::atomic<std::size_t> closed_by_client_ = 0;
  // Atomic for the same reason as closed_by_client_.
  std::atomic<std::size_t> most_bytes_sent_ = 0;
};

// Turns the main context until `done` holds; gives up after `limit`, which only a hang reaches.
template <class Condition>
bool run_until(Condition done, std::chrono::seconds limit = 20s) {
  // Measured on the steady clock, so a change of wall time cannot cut the wait short.
  const auto give_up = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    // Sleeps when nothing is pending, so the loop does not spin while the server threads work.
    if (!g_main_context_iteration(nullptr, FALSE)) std::this_thread::sleep_for(1ms);
  }
  return true;
}

// Each test gets a fresh server and session. session_ is declared after server_, so it is
// destroyed first.
class DevelopmentForwarding : public testing::Test {
 protected:
  // The result is set once the fetch is done.
  std::shared_ptr<std::optional<DevelopmentResult>> fetch(const std::string& address,
                                                          DevelopmentLimits limits = test_limits) {
    // Shared with the callback, which may run after fetch returns. An empty optional means no
    // answer yet, and the EXPECT in the callback catches a second answer.
    auto result = std::make_shared<std::optional<DevelopmentResult>>();
    fetch_from_development_server(session_.get(), address, limits,
                                  [result](DevelopmentResult answer) {
                                    EXPECT_FALSE(result->has_value()) << "answered twice";
                                    *result = std::move(answer);
                                  });
    return result;
  }

  DevelopmentResult fetch_whole(const std::string& address,
                                DevelopmentLimits limits = test_limits) {
    auto result = fetch(address, limits);
    // A hang turns into an error result, so the caller's assertions fail with "no result".
    if (!run_until([&] { return result->has_value(); })) return std::unexpected("no result");
    // Moves the answer out of the shared optional.
    return std::move(**result);
  }

  TestServer server_;
  glib::ObjectPtr<SoupSession> session_ = development_session();
};

TEST_F(DevelopmentForwarding, AnswersUpToTheBodyLimitArePassedOnAndLargerOnesRefused) {
  // One fetch and the result expected from it.
  struct Case {
    std::string target;  // a path on the test server, or an address of its own
    // Empty when the fetch is expected to fail with `failure`.
    std::optional<guint> status;
    std::string reason_phrase;
    std::string content_type;
    std::size_t body_size;
    // The expected value of is_page, which also decides whether the policy header is set.
    bool page;
    std::string failure;  // when there is no answer
  };
  const std::string too_large = "the answer is larger than 1 MiB";
  const Case cases[] = {
      {"/page.html", 200, "OK", "text/html; charset=utf-8", 11, true, ""},
      {"/app.js", 200, "OK", "text/javascript", 6, false, ""},
      {"/exact", 200, "OK", "text/plain", mib, false, ""},
      {"/over", std::nullopt, "", "", 0, false, too_large},
      // The limit holds for the body as it decodes, not as it travels (8 KiB of gzip here).
      {"/compressed", std::nullopt, "", "", 0, false, too_large},
      {"/moved", 302, "Found", "text/plain", 0, false, ""},
      {"/missing", 404, "Not Found", "text/plain", 12, false, ""},
      {"not an address", std::nullopt, "", "", 0, false, "not a valid address"},
  };
  const std::optional<std::string> csp = "default-src 'self'";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    const std::string address =
        c.target.starts_with('/') ? server_.url() + c.target.substr(1) : c.target;
    DevelopmentResult result = fetch_whole(address);
    // Stops the whole test on a mismatch, since the checks below depend on it. An unexpected
    // failure prints its message.
    ASSERT_EQ(result.has_value(), c.status.has_value()) << (result ? "" : result.error());
    const SchemeResponse response = development_response(result, address, csp);
    if (!result) {
      EXPECT_EQ(result.error(), c.failure);
      // A failed fetch still yields a response, with status 502.
      EXPECT_EQ(response.status, 502);
      continue;
    }
    // The 302 of /moved is passed on with its empty body, not followed.
    EXPECT_EQ(result->status, *c.status);
    EXPECT_EQ(result->reason_phrase, c.reason_phrase);
    EXPECT_EQ(result->content_type, c.content_type);
    EXPECT_EQ(result->body.size(), c.body_size);
    EXPECT_EQ(result->is_page, c.page);
    EXPECT_EQ(response.status, static_cast<int>(*c.status));
    EXPECT_EQ(response.content_type, c.content_type);
    EXPECT_EQ(response.body.size(), c.body_size);
    using Headers = std::vector<std::pair<std::string, std::string>>;
    const Headers policy{{"Content-Security-Policy", *csp}};
    // Non-page answers must carry no headers at all.
    EXPECT_EQ(response.headers, c.page ? policy : Headers());
  }
}

// /endless sends 64 KiB chunks with no Content-Length, so only the size limit can end the fetch.
TEST_F(DevelopmentForwarding, AnEndlessBodyEndsInTheErrorPageAndIsReadNoFurther) {
  const std::string address = server_.url() + "endless";
  DevelopmentResult result = fetch_whole(address);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "the answer is larger than 1 MiB");
  const SchemeResponse page = development_response(result, address, std::nullopt);
  EXPECT_EQ(page.status, 502);
  EXPECT_EQ(page.content_type, "text/html");
  // The error page shows the address inside <code>, followed by the failure text.
  EXPECT_NE(page.body.find("<code>" + address +
                           "</code> could not be loaded: the answer is larger than 1 MiB</p>"),
            std::string::npos)
      << page.body;

  // The connection is closed, so the server stops; what it got out by then is the limit and what
  // the sockets between took in.
  ASSERT_TRUE(run_until([&] { return server_.closed_by_client() == 1; }));
  // The 32 MiB bound is far above the 1 MiB limit. It fails only if reading went on well past the
  // limit.
  EXPECT_LT(server_.most_bytes_sent(), 32 * mib);
}

TEST_F(DevelopmentForwarding, AnAnswerNotWholeByTheDeadlineEndsInTheErrorPage) {
  // A one-second deadline, with the same 1 MiB body limit.
  constexpr DevelopmentLimits short_deadline{1, 1s};
  // No answer at all, and a body that never ends but keeps within the size limit.
  const std::string paths[] = {"silent", "dripping"};
  std::size_t closed = 0;
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    const std::string address = server_.url() + path;
    DevelopmentResult result = fetch_whole(address, short_deadline);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), "the answer did not arrive whole within 1 second");
    const SchemeResponse page = development_response(result, address, std::nullopt);
    EXPECT_EQ(page.status, 502);
    EXPECT_NE(page.body.find("could not be loaded: the answer did not arrive whole within 1 "
                             "second</p>"),
              std::string::npos)
        << page.body;
    // Waits until the server's handler has seen this fetch's connection close before the next path
    // is tried. `closed` carries the count so far.
    ASSERT_TRUE(run_until([&] { return server_.closed_by_client() == closed + 1; }));
    closed = server_.closed_by_client();
  }
}

// Starts development_connections - 1 fetches that never finish: development_connections - 2 on
// /silent and one on /dripping. The page is then fetch number development_connections.
TEST_F(DevelopmentForwarding, AnswersThatDoNotComeHoldNoOtherRequestBack) {
  std::vector<std::shared_ptr<std::optional<DevelopmentResult>>> waiting;
  for (guint i = 0; i + 2 < development_connections; ++i) {
    waiting.push_back(fetch(server_.url() + "silent"));
  }
  waiting.push_back(fetch(server_.url() + "dripping"));
  auto page = fetch(server_.url() + "page.html");
  // The stalled fetches have the 30-second deadline, so none of them ends on its own while the
  // page is awaited.
  ASSERT_TRUE(run_until([&] { return page->has_value(); }));
  ASSERT_TRUE(page->value()) << page->value().error();
  EXPECT_EQ(page->value()->body, "<p>page</p>");
  for (const auto& result : waiting) EXPECT_FALSE(result->has_value());

  // The others end when the session does, each with its one answer.
  soup_session_abort(session_.get());
  EXPECT_TRUE(run_until([&] {
    return std::ranges::all_of(waiting, [](const auto& result) { return result->has_value(); });
  }));
}

}  // namespace
}  // namespace trellis::gtk
