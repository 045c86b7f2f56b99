#include "gtk_runtime.hpp"

#ifdef GDK_WINDOWING_WAYLAND
#include <gdk/gdkwayland.h>
#endif

#include <cstdlib>

#include "gtk_window.hpp"
#include "main_loop_handoff.hpp"
#include "monitors.hpp"
#include "png_decoder.hpp"
#include "process_arguments.hpp"
#include "trellis/callback_guard.hpp"
#include "trellis/gtk/gtk_runtime.hpp"
#include "trellis/large_blocks.hpp"
#include "trellis/plugin.hpp"

namespace trellis::gtk {
namespace {

// WebKit hands its own work to the main thread (the requests of the page, among them the calls of
// the bridge) at G_PRIORITY_HIGH_IDLE. At the same priority, answers that arrived meanwhile are
// settled in the same pass of the loop as the engine's pending work instead of each taking a pass
// of its own ahead of it; input (G_PRIORITY_DEFAULT) still comes first and drawing after.
constexpr int main_queue_priority = G_PRIORITY_HIGH_IDLE;

bool desktop_asks_for_dark() {
  GtkSettings* settings = gtk_settings_get_default();
  if (!settings) return false;
  gboolean prefer_dark = FALSE;
  gchar* theme_name = nullptr;
  g_object_get(settings, "gtk-application-prefer-dark-theme", &prefer_dark, "gtk-theme-name",
               &theme_name, nullptr);
  glib::StringPtr name(theme_name);
  if (prefer_dark || (name && g_str_has_suffix(name.get(), "-dark"))) return true;
  const char* forced = g_getenv("GTK_THEME");
  return forced && g_str_has_suffix(forced, ":dark");
}

// Named as GDK chose it: the --display option, else the environment (X first, as GTK's own
// report of this failure does).
Error display_unavailable() {
  for (const char* name :
       {gdk_get_display_arg_name(), g_getenv("DISPLAY"), g_getenv("WAYLAND_DISPLAY")}) {
    if (name && *name) {
      return Error(std::string("cannot open the display `") + name + "`",
                   "DisplayUnavailable(" + debug_quoted(name) + ")");
    }
  }
  const std::string none = "none set: no --display, DISPLAY or WAYLAND_DISPLAY";
  return Error("cannot open a display: " + none, "DisplayUnavailable(" + debug_quoted(none) + ")");
}

// GDK opens the display that --display names for this process only: the web processes that
// WebKit starts, and the applications that the opener starts, take theirs from the environment.
void hand_display_to_children() {
  if (!gdk_get_display_arg_name()) return;
  GdkDisplay* display = gdk_display_get_default();
  const char* variable = "DISPLAY";
#ifdef GDK_WINDOWING_WAYLAND
  if (GDK_IS_WAYLAND_DISPLAY(display)) variable = "WAYLAND_DISPLAY";
#endif
  g_setenv(variable, gdk_display_get_name(display), TRUE);
}

}  // namespace

void MainQueue::post(std::move_only_function<void()> work) {
  {
    std::scoped_lock lock(mutex_);
    items_.push_back(std::move(work));
    if (scheduled_) return;
    scheduled_ = true;
  }
  // Outside the lock: adding the source wakes the main loop, whose drain would otherwise find the
  // queue still locked by this thread. Until the source runs, `scheduled_` keeps other posts from
  // adding a second one.
  auto* self = new std::shared_ptr<MainQueue>(shared_from_this());
  // Written here, on any thread; read by `drain` on the main thread before it takes the lock.
  release_to_main_loop(self);
  g_idle_add_full(main_queue_priority, &MainQueue::drain, self,
                  [](gpointer data) { delete static_cast<std::shared_ptr<MainQueue>*>(data); });
}

gboolean MainQueue::drain(gpointer data) {
  acquire_from_main_loop(data);
  MainQueue& queue = **static_cast<std::shared_ptr<MainQueue>*>(data);
  std::deque<std::move_only_function<void()>> batch;
  {
    std::scoped_lock lock(queue.mutex_);
    batch.swap(queue.items_);
    queue.scheduled_ = false;
  }
  // One item's failure does not hold back the rest: they answer other calls.
  for (auto& work : batch) guard_callback("work on the main thread", work);
  return G_SOURCE_REMOVE;
}

GtkRuntime::GtkRuntime(glib::ObjectPtr<GtkApplication> app, std::string identifier)
    : app_(std::move(app)),
      identifier_(std::move(identifier)),
      main_thread_(std::this_thread::get_id()) {
  signals_.push_back(connect_signal<void(GApplication*)>(G_APPLICATION(app_.get()), "activate",
                                                         [this](GApplication*) { activate(); }));
  signals_.push_back(connect_signal<void(GApplication*, gpointer, gint, gchar*)>(
      G_APPLICATION(app_.get()), "open", [this](GApplication*, gpointer files, gint count, gchar*) {
        open(static_cast<GFile**>(files), count);
      }));
}

GtkRuntime::~GtkRuntime() = default;

void GtkRuntime::post_to_main(std::move_only_function<void()> work) {
  queue_->post(std::move(work));
}

bool GtkRuntime::on_main_thread() const {
  return std::this_thread::get_id() == main_thread_;
}

Error GtkRuntime::run(std::move_only_function<void()> ready) {
  ready_ = std::move(ready);
  // The bridge's bodies and answers are blocks of up to 16 MiB, one after another.
  reuse_freed_large_blocks();
  // GApplication reads its own options and GTK's, then the URLs to open. GTK is set up only after
  // that, so that --display, --gtk-module and --g-fatal-warnings apply, and --help or an unknown
  // option ends the process without a display. When another instance already owns the
  // application's bus name, this one hands it the URLs (or the activation) and returns at once.
  std::optional<Error> failure;
  const SignalConnection options_read = connect_signal<gint(GApplication*, GVariantDict*)>(
      G_APPLICATION(app_.get()), "handle-local-options",
      [this, &failure](GApplication*, GVariantDict*) -> gint {
        if (auto started = start_on_display(); !started) {
          failure = std::move(started.error());
          return EXIT_FAILURE;
        }
        return -1;  // go on: activate or open
      });
  std::vector<std::string> arguments = process_arguments();
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const int status =
      g_application_run(G_APPLICATION(app_.get()), static_cast<int>(arguments.size()),
                        arguments.empty() ? nullptr : argv.data());
  if (failure) return std::move(*failure);
  std::optional<int> requested;
  {
    std::scoped_lock lock(exit_mutex_);
    requested = exit_code_;
  }
  std::exit(requested.value_or(status));
}

std::expected<void, Error> GtkRuntime::start_on_display() {
  if (!gtk_init_check(nullptr, nullptr)) return std::unexpected(display_unavailable());
  // Early: before the loop runs and registration starts GDBus's thread.
  hand_display_to_children();
  // Registering the primary instance starts GtkApplication, which needs the display.
  glib::ErrorSlot error;
  if (!g_application_register(G_APPLICATION(app_.get()), nullptr, error.out())) {
    const char* message = error.get()->message;
    return std::unexpected(Error(std::string("the application could not register: ") + message,
                                 "Registration(" + debug_quoted(message) + ")"));
  }
  if (g_application_get_is_remote(G_APPLICATION(app_.get()))) return {};
  desktop_prefers_dark_ = desktop_asks_for_dark();
  menu_bar_.render_again();
  return {};
}

void GtkRuntime::activate() {
  if (activated_) {
    // Another start of the program handed its activation to this one.
    for (GList* window = gtk_application_get_windows(app_.get()); window; window = window->next) {
      gtk_window_present(GTK_WINDOW(window->data));
    }
    return;
  }
  activated_ = true;
  auto ready = std::move(ready_);
  if (ready) ready();
}

void GtkRuntime::open(GFile** files, int count) {
  // A first start with URLs gets `open` instead of `activate`: start the application first.
  activate();
  RunEvent event{RunEvent::Kind::opened, {}};
  for (int i = 0; i < count; ++i) {
    glib::StringPtr uri(g_file_get_uri(files[i]));
    if (uri) event.urls.emplace_back(uri.get());
  }
  if (on_run_event_) on_run_event_(event);
}

void GtkRuntime::set_run_event_listener(std::function<void(const RunEvent&)> listener) {
  on_run_event_ = std::move(listener);
}

void GtkRuntime::quit(int exit_code) {
  {
    std::scoped_lock lock(exit_mutex_);
    exit_code_ = exit_code;
  }
  post_to_main([app = app_] { g_application_quit(G_APPLICATION(app.get())); });
}

void GtkRuntime::set_app_menu(const Menu& menu, std::function<void(const MenuEvent&)> on_choice) {
  TRELLIS_ASSERT_MAIN_THREAD(*this);
  menu_bar_.set(menu, std::move(on_choice));
}

std::expected<std::shared_ptr<WindowBackend>, Error> GtkRuntime::create_window(
    WindowRequest request) {
  TRELLIS_ASSERT_MAIN_THREAD(*this);
  WindowHost host{.application = app_.get(),
                  .identifier = identifier_,
                  .desktop_prefers_dark = desktop_prefers_dark_,
                  .main_thread = this};
  auto window = GtkWindowBackend::create(std::move(host), std::move(request));
  if (!window) return std::unexpected(std::move(window.error()));
  menu_bar_.render_again();
  return std::shared_ptr<WindowBackend>(std::move(*window));
}

std::vector<Monitor> GtkRuntime::monitors() const {
  TRELLIS_ASSERT_MAIN_THREAD(*this);
  return desktop_monitors();
}

std::optional<PhysicalPosition> GtkRuntime::cursor_position() const {
  TRELLIS_ASSERT_MAIN_THREAD(*this);
  return pointer_position();
}

std::expected<DecodedImage, Error> GtkRuntime::decode_image(
    std::span<const std::uint8_t> bytes) const {
  return decode_png(bytes);
}

std::expected<std::unique_ptr<Runtime>, Error> create_runtime(
    const ApplicationConfiguration& config) {
  const std::string& id = config.identifier;
  if (!g_application_id_is_valid(id.c_str())) {
    return std::unexpected(Error("`" + id + "` is not a valid application identifier",
                                 "InvalidApplicationIdentifier(" + debug_quoted(id) + ")"));
  }
  // No display yet: the run opens it once the arguments have been read.
  auto app = glib::ObjectPtr<GtkApplication>::adopt(
      gtk_application_new(id.c_str(), G_APPLICATION_HANDLES_OPEN));
  return std::make_unique<GtkRuntime>(std::move(app), id);
}

}  // namespace trellis::gtk
