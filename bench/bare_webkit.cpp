// The baseline of the web-view benchmarks: a bare WebKitGTK program that does the same work as the
// shell with nothing of the framework: one window, one web view, a custom scheme that answers each
// POST with a fixed JSON value: at once inside the engine's callback; from a later pass of the main
// loop; or, with the two thread hops the shell's command tasks make, from a worker thread that
// hands the answer back to the main loop. Each request's body is read whole first. A request for
// the path /rgba/N is answered with the JSON text of N numbers 0, 1, ..., 255, 0, 1, ... (the
// RGBA answer of an image of N / 4 pixels), made once for each N and handed to the engine as it
// is.
//   bare-webkit [--answer-later | --answer-from-thread] URL

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace {

bool answer_later = false;
bool answer_from_thread = false;

constexpr std::string_view fixed_answer = R"({"active":false})";

// The answer of a request: the fixed one, or the RGBA text its path asks for. The texts stay for
// the program's life.
std::string_view answer_text(WebKitURISchemeRequest* request) {
  const std::string_view path = webkit_uri_scheme_request_get_path(request);
  if (!path.starts_with("/rgba/")) return fixed_answer;
  static std::mutex mutex;
  static std::map<std::size_t, std::string> texts;
  const std::size_t count = std::strtoull(path.substr(6).data(), nullptr, 10);
  std::scoped_lock lock(mutex);
  auto [text, made] = texts.try_emplace(count);
  if (made) {
    std::string numbers(1, '[');
    for (std::size_t i = 0; i < count; ++i) {
      if (i > 0) numbers.push_back(',');
      numbers.append(std::to_string(i % 256));
    }
    numbers.push_back(']');
    text->second = std::move(numbers);
  }
  return text->second;
}

void answer(WebKitURISchemeRequest* request, int status, std::string_view body) {
  SoupMessageHeaders* request_headers = webkit_uri_scheme_request_get_http_headers(request);
  const char* origin =
      request_headers ? soup_message_headers_get_one(request_headers, "Origin") : nullptr;
  GInputStream* stream =
      g_memory_input_stream_new_from_data(body.data(), static_cast<gssize>(body.size()), nullptr);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(body.size()));
  webkit_uri_scheme_response_set_status(response, static_cast<guint>(status), nullptr);
  webkit_uri_scheme_response_set_content_type(response, "application/json");
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Access-Control-Allow-Origin", origin ? origin : "*");
  soup_message_headers_append(headers, "Access-Control-Allow-Methods", "POST");
  soup_message_headers_append(headers, "Access-Control-Allow-Headers", "Content-Type");
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

// Answers a held request from a later pass of the main loop; callable from any thread. At the
// priority the shell settles its answers at: the one the engine gives its own main-thread work.
void answer_on_main_loop(WebKitURISchemeRequest* request) {
  g_idle_add_full(
      G_PRIORITY_HIGH_IDLE,
      [](gpointer data) -> gboolean {
        auto* r = static_cast<WebKitURISchemeRequest*>(data);
        answer(r, 200, answer_text(r));
        g_object_unref(r);
        return G_SOURCE_REMOVE;
      },
      request, nullptr);
}

// One thread that takes each request from the main thread and hands its answer back.
class Worker {
 public:
  Worker() : thread_([this] { run(); }) { thread_.detach(); }
  void post(WebKitURISchemeRequest* request) {
    {
      std::scoped_lock lock(mutex_);
      queue_.push_back(request);
    }
    ready_.notify_one();
  }

 private:
  void run() {
    for (;;) {
      std::unique_lock lock(mutex_);
      ready_.wait(lock, [this] { return !queue_.empty(); });
      WebKitURISchemeRequest* request = queue_.front();
      queue_.pop_front();
      lock.unlock();
      answer_on_main_loop(request);
    }
  }
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<WebKitURISchemeRequest*> queue_;
  std::thread thread_;
};

void on_request(WebKitURISchemeRequest* request, gpointer) {
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  if (method && g_str_equal(method, "OPTIONS")) {
    answer(request, 204, "");
    return;
  }
  // Read the body as the shell does, then answer.
  if (GInputStream* body = webkit_uri_scheme_request_get_http_body(request)) {
    char buffer[64 * 1024];
    gsize read = 0;
    while (g_input_stream_read_all(body, buffer, sizeof buffer, &read, nullptr, nullptr) &&
           read == sizeof buffer) {
    }
    g_object_unref(body);
  }
  if (answer_later) {
    answer_on_main_loop(static_cast<WebKitURISchemeRequest*>(g_object_ref(request)));
    return;
  }
  if (answer_from_thread) {
    static Worker worker;
    worker.post(static_cast<WebKitURISchemeRequest*>(g_object_ref(request)));
    return;
  }
  answer(request, 200, answer_text(request));
}

}  // namespace

int main(int argc, char** argv) {
  answer_later = argc == 3 && std::string_view(argv[1]) == "--answer-later";
  answer_from_thread = argc == 3 && std::string_view(argv[1]) == "--answer-from-thread";
  if (argc != 2 && !answer_later && !answer_from_thread) {
    std::fprintf(stderr, "usage: bare-webkit [--answer-later | --answer-from-thread] URL\n");
    return 2;
  }
  gtk_init(&argc, &argv);
  WebKitWebContext* context = webkit_web_context_get_default();
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, "bare");
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "bare");
  webkit_web_context_register_uri_scheme(context, "bare", &on_request, nullptr, nullptr);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 820);
  gtk_window_set_title(GTK_WINDOW(window), "bare");
  GtkWidget* view = webkit_web_view_new_with_context(context);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[argc - 1]);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
