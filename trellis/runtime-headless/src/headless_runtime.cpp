/*
 * Runs a desktop runtime without any windowing system, for tests. Work posted from any thread
 * waits in a locked queue until the thread calling pump or pump_for runs it in batches. That
 * thread becomes the main thread the asserts check against. Menus, windows and run events are kept
 * in memory and written to a text log for tests to read back. The menu handler, window map, log
 * and queue all share one mutex.
 */
#include "trellis/headless/headless_runtime.hpp"

#include <algorithm>
#include <cstdlib>

#include "trellis/main_thread.hpp"
#include "trellis/plugin.hpp"
#include "trellis/spin_wait.hpp"

namespace trellis::headless {

namespace {

// How long the pumping thread polls for work before it sleeps: an answer handed over within this
// window is taken without a kernel wake-up, and its sender makes no system call to post it.
constexpr auto idle_spin = std::chrono::microseconds(50);

// Gives the name used in the operation log; a value outside the listed cases gives an empty
// string.
std::string_view operation_name(MenuOperation operation) {
  switch (operation) {
    case MenuOperation::create_item:
      return "create_item";
    case MenuOperation::create_submenu:
      return "create_submenu";
    case MenuOperation::append:
      return "append";
    case MenuOperation::register_windows_menu:
      return "register_windows_menu";
    case MenuOperation::create_menu_bar:
      return "create_menu_bar";
    case MenuOperation::install:
      return "install";
  }
  return "";
}

// Joins the top-level item texts with '|', so items "Open" and "Save" give "Open|Save" and an
// empty menu gives "".
std::string titles_of(const Menu& menu) {
  std::string titles;
  for (const MenuItem& item : menu.items) {
    if (!titles.empty()) titles.push_back('|');
    titles += item.text;
  }
  return titles;
}

}  // namespace

HeadlessRuntime::HeadlessRuntime() : main_thread_(std::this_thread::get_id()) {}

// The flag is raised under the lock, so a waiter that checks it under the same lock cannot miss
// it. Only a thread counted in sleepers_ needs a notify; one that is still spinning sees the flag
// on its own.
void HeadlessRuntime::post_to_main(std::move_only_function<void()> work) {
  bool wake = false;
  {
    std::scoped_lock lock(mutex_);
    queue_.push_back(std::move(work));
    work_queued_.store(true, std::memory_order_release);
    wake = sleepers_ > 0;
  }
  if (wake) work_arrived_.notify_all();
}

// main_thread_ starts as the constructing thread and moves to whichever thread last called pump.
bool HeadlessRuntime::on_main_thread() const {
  std::scoped_lock lock(mutex_);
  return std::this_thread::get_id() == main_thread_;
}

// ready is queued first, so it is the first work the loop runs. The loop wakes at least every 20
// ms to check the quit flag, then ends the process with the stored exit code.
Error HeadlessRuntime::run(std::move_only_function<void()> ready) {
  post_to_main(std::move(ready));
  while (!quit_requested_.load()) pump_for(std::chrono::milliseconds(20));
  std::exit(exit_code_.load());
}

// The code is stored before the flag, so a loop that sees the flag reads this code.
void HeadlessRuntime::quit(int exit_code) {
  exit_code_.store(exit_code);
  quit_requested_.store(true);
  work_arrived_.notify_all();
}

// The titles are computed before the lock is taken, and the log entry is written after it is
// released, because append_log takes mutex_ itself.
void HeadlessRuntime::set_app_menu(const Menu& menu,
                                   std::function<void(const MenuEvent&)> on_choice) {
  TRELLIS_ASSERT_MAIN_THREAD(*this);
  const std::string titles = titles_of(menu);
  {
    std::scoped_lock lock(mutex_);
    menu_ = menu;
    on_menu_choice_ = std::move(on_choice);
  }
  append_log("menu: " + titles);
}

// Every call takes the next zero-based index, including calls that are refused. With
// fail_menu_operation set to 2, the third call is refused and leaves no entry in menu_operations_,
// and the fourth call still runs.
std::expected<void, Error> HeadlessRuntime::admit_menu_operation(MenuOperation operation,
                                                                 std::string_view subject) {
  TRELLIS_ASSERT_MAIN_THREAD(*this);
  std::string entry(operation_name(operation));
  if (!subject.empty()) entry.append(" ").append(subject);
  std::scoped_lock lock(mutex_);
  const std::size_t index = menu_operations_asked_++;
  if (fail_menu_operation && *fail_menu_operation == index) {
    return std::unexpected(Error("menu operation refused: " + entry));
  }
  menu_operations_.push_back(std::move(entry));
  return {};
}

// A second menu for the same window label replaces the first. Like set_app_menu and popup_menu, it
// replaces the single handler that choose_menu_item calls.
std::expected<void, Error> HeadlessRuntime::set_window_menu(
    std::string_view window, const Menu& menu, std::function<void(const MenuEvent&)> on_choice) {
  TRELLIS_ASSERT_MAIN_THREAD(*this);
  {
    std::scoped_lock lock(mutex_);
    window_menus_.insert_or_assign(std::string(window), menu);
    on_menu_choice_ = std::move(on_choice);
  }
  append_log("menu " + std::string(window) + ": " + titles_of(menu));
  return {};
}

std::expected<void, Error> HeadlessRuntime::popup_menu(
    std::string_view window, const Menu& menu, std::optional<std::pair<double, double>> position,
    std::function<void(const MenuEvent&)> on_choice) {
  TRELLIS_ASSERT_MAIN_THREAD(*this);
  {
    std::scoped_lock lock(mutex_);
    on_menu_choice_ = std::move(on_choice);
  }
  std::string entry = "popup " + std::string(window) + ": " + titles_of(menu);
  if (position)
    entry += " at " + std::to_string(position->first) + "," + std::to_string(position->second);
  append_log(std::move(entry));
  return {};
}

std::optional<Menu> HeadlessRuntime::window_menu(const std::string& label) const {
  std::scoped_lock lock(mutex_);
  auto it = window_menus_.find(label);
  if (it == window_menus_.end()) return std::nullopt;
  return it->second;
}

std::vector<std::string> HeadlessRuntime::menu_operations() const {
  std::scoped_lock lock(mutex_);
  return menu_operations_;
}

// A failure set in fail_next_window is used once and then cleared. A window with a label already
// in use replaces the stored one. load runs after the window is stored, and its result is ignored:
// a URL refused by the navigation hook still yields a window, whose url_ is then never set by this
// call.
std::expected<std::shared_ptr<WindowBackend>, Error> HeadlessRuntime::create_window(
    WindowRequest request) {
  TRELLIS_ASSERT_MAIN_THREAD(*this);
  if (fail_next_window) {
    Error error(*fail_next_window);
    fail_next_window.reset();
    return std::unexpected(std::move(error));
  }
  const std::string label = request.settings.label;
  append_log("create " + label + ": " + request.url);
  auto window = std::make_shared<HeadlessWindow>(std::move(request), *this);
  {
    std::scoped_lock lock(mutex_);
    windows_.insert_or_assign(label, window);
  }
  window->load(window->request().url);
  return window;
}

void HeadlessRuntime::set_run_event_listener(std::function<void(const RunEvent&)> listener) {
  TRELLIS_ASSERT_MAIN_THREAD(*this);
  std::scoped_lock lock(mutex_);
  on_run_event_ = std::move(listener);
}

// The log entry and the listener call happen later, on the pumping thread. The listener is copied
// under the lock and called after the lock is released, so it can use runtime methods that take
// mutex_.
void HeadlessRuntime::open_urls(std::vector<std::string> urls) {
  post_to_main([this, urls = std::move(urls)]() mutable {
    std::string entry = "open:";
    for (const std::string& url : urls) entry += " " + url;
    append_log(std::move(entry));
    std::function<void(const RunEvent&)> listener;
    {
      std::scoped_lock lock(mutex_);
      listener = on_run_event_;
    }
    if (listener) listener(RunEvent{RunEvent::Kind::opened, std::move(urls)});
  });
}

std::vector<Monitor> HeadlessRuntime::monitors() const {
  TRELLIS_ASSERT_MAIN_THREAD(*this);
  return desktop_monitors;
}

std::optional<PhysicalPosition> HeadlessRuntime::cursor_position() const {
  TRELLIS_ASSERT_MAIN_THREAD(*this);
  return pointer;
}

// Runs on any thread. It only forwards the bytes to the image_decoder hook, if one is set.
std::expected<DecodedImage, Error> HeadlessRuntime::decode_image(
    std::span<const std::uint8_t> bytes) const {
  if (!image_decoder) return std::unexpected(Error("the headless runtime decodes no images"));
  return image_decoder(bytes);
}

// Repeats until the queue is found empty, so work queued by a batch runs in the same call. The
// count covers only items that returned normally.
std::size_t HeadlessRuntime::pump() {
  std::size_t ran = 0;
  std::vector<std::move_only_function<void()>> batch;
  for (;;) {
    {
      std::scoped_lock lock(mutex_);
      main_thread_ = std::this_thread::get_id();
      if (queue_.empty()) return ran;
      // Everything queued so far runs in one go; what it queues runs in the next round.
      batch.swap(queue_);
      work_queued_.store(false, std::memory_order_relaxed);
    }
    for (std::size_t next = 0; next < batch.size(); ++next) {
      auto work = std::move(batch[next]);
      try {
        work();
      } catch (...) {
        // The work after the failing item stays queued, ahead of what came in meanwhile.
        std::scoped_lock lock(mutex_);
        // After a, a throwing item, then b, where a queues a2, the queue becomes [b, a2]. The
        // exception then reaches the caller.
        queue_.insert(queue_.begin(), std::make_move_iterator(batch.begin() + next + 1),
                      std::make_move_iterator(batch.end()));
        work_queued_.store(!queue_.empty(), std::memory_order_relaxed);
        throw;
      }
      ++ran;
    }
    batch.clear();
  }
}

// Polls for idle_spin first, then sleeps on the condition variable while counted in sleepers_. It
// returns once work is flagged, at the deadline, or when quit is requested if or_quit is set.
void HeadlessRuntime::wait_until_queued(
    std::optional<std::chrono::steady_clock::time_point> deadline, bool or_quit) {
  const auto ready = [&] {
    return work_queued_.load(std::memory_order_acquire) || (or_quit && quit_requested_.load());
  };
  if (spin_until(ready, idle_spin)) return;
  std::unique_lock lock(mutex_);
  ++sleepers_;
  if (deadline) {
    work_arrived_.wait_until(lock, *deadline, ready);
  } else {
    work_arrived_.wait(lock, ready);
  }
  --sleepers_;
}

// Returns 0 when the timeout passes with nothing queued.
std::size_t HeadlessRuntime::pump_for(std::chrono::milliseconds timeout) {
  wait_until_queued(std::chrono::steady_clock::now() + timeout, true);
  return pump();
}

void HeadlessRuntime::wait_for_work() {
  wait_until_queued(std::nullopt, false);
}

std::vector<std::string> HeadlessRuntime::log() const {
  std::scoped_lock lock(mutex_);
  return log_;
}

void HeadlessRuntime::append_log(std::string entry) {
  std::scoped_lock lock(mutex_);
  log_.push_back(std::move(entry));
}

std::optional<Menu> HeadlessRuntime::menu() const {
  std::scoped_lock lock(mutex_);
  return menu_;
}

void HeadlessRuntime::choose_menu_item(const std::string& id) {
  std::function<void(const MenuEvent&)> on_choice;
  {
    std::scoped_lock lock(mutex_);
    on_choice = on_menu_choice_;
  }
  if (on_choice) on_choice(MenuEvent{id});
}

// labels is a path from the top menu. Every label but the last must name an enabled submenu, and
// separators are never matched. {"File", "Quit"} picks Quit inside File. A submenu at the end of
// the path, a missing label, or an empty path gives false.
bool HeadlessRuntime::choose_app_menu_item(const std::vector<std::string>& labels) {
  const std::optional<Menu> shown = menu();
  if (!shown || labels.empty()) return false;
  const std::vector<MenuItem>* items = &shown->items;
  const MenuItem* chosen = nullptr;
  for (const std::string& label : labels) {
    if (chosen && (chosen->kind != MenuKind::submenu || !chosen->enabled)) return false;
    if (chosen) items = &chosen->items;
    const auto found = std::ranges::find_if(*items, [&](const MenuItem& item) {
      return item.predefined != PredefinedItem::separator && item.text == label;
    });
    if (found == items->end()) return false;
    chosen = &*found;
  }
  if (chosen->kind == MenuKind::submenu) return false;
  // As on GTK, where a standard item is bound to the runtime's own action whatever its flags.
  if (chosen->predefined) {
    append_log("native: " + chosen->text);
    return true;
  }
  if (!chosen->enabled) return false;
  choose_menu_item(chosen->id);
  return true;
}

std::shared_ptr<HeadlessWindow> HeadlessRuntime::window(const std::string& label) const {
  std::scoped_lock lock(mutex_);
  auto it = windows_.find(label);
  return it == windows_.end() ? nullptr : it->second;
}

}  // namespace trellis::headless
