#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "trellis/error.hpp"
#include "trellis/runtime.hpp"

namespace trellis::detail {

inline constexpr std::string_view shutting_down_text = "the application is shutting down";

// Work that a thread other than the main thread carries to the main thread and waits for (the
// menu layer's operations). Teardown closes it before it waits for the command tasks: from then
// on nothing runs such work on the main thread, so a call still waiting, and every call asked
// later, is refused rather than left waiting for a thread that waits for it.
class WaitingCalls {
 public:
  // Runs `work` on the main thread and waits for its result; refused once closed. Not for the
  // main thread itself, which runs its work at once.
  template <class T>
  std::expected<T, Error> call(Runtime& runtime,
                               std::move_only_function<std::expected<T, Error>()> work) {
    auto promise = std::make_shared<std::promise<std::expected<T, Error>>>();
    auto result = promise->get_future();
    const auto ticket = enter([promise, work = std::move(work)](bool run) mutable {
      if (run) {
        promise->set_value(work());
      } else {
        promise->set_value(std::unexpected(Error(std::string(shutting_down_text))));
      }
    });
    if (!ticket) return std::unexpected(Error(std::string(shutting_down_text)));
    runtime.post_to_main([calls = std::weak_ptr<Calls>(calls_), id = *ticket] {
      if (auto settle = take(calls, id)) (*settle)(true);
    });
    return result.get();
  }

  // Refuses every call that is waiting and every one asked from now on. Main thread.
  void close() {
    std::map<std::uint64_t, Settle> waiting;
    {
      std::scoped_lock lock(calls_->mutex);
      calls_->closed = true;
      waiting.swap(calls_->waiting);
    }
    for (auto& [id, settle] : waiting) settle(false);
  }

 private:
  // Runs the call (true) or refuses it (false); exactly one of the two, once.
  using Settle = std::move_only_function<void(bool run)>;
  struct Calls {
    std::mutex mutex;
    bool closed = false;
    std::uint64_t next_id = 0;
    // Each call's work until it runs or is refused. The work may hold the application, so it
    // stays here, where closing drops it, and the main queue holds only the call's id.
    std::map<std::uint64_t, Settle> waiting;
  };

  std::optional<std::uint64_t> enter(Settle settle) {
    std::scoped_lock lock(calls_->mutex);
    if (calls_->closed) return std::nullopt;
    const std::uint64_t id = calls_->next_id++;
    calls_->waiting.emplace(id, std::move(settle));
    return id;
  }
  static std::optional<Settle> take(const std::weak_ptr<Calls>& weak, std::uint64_t id) {
    auto calls = weak.lock();
    if (!calls) return std::nullopt;
    std::scoped_lock lock(calls->mutex);
    auto it = calls->waiting.find(id);
    if (it == calls->waiting.end()) return std::nullopt;
    Settle settle = std::move(it->second);
    calls->waiting.erase(it);
    return settle;
  }

  std::shared_ptr<Calls> calls_ = std::make_shared<Calls>();
};

}  // namespace trellis::detail
