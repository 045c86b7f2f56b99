#pragma once

#include <glib-object.h>

#include <functional>
#include <string>
#include <type_traits>
#include <utility>

#include "trellis/callback_guard.hpp"
#include "trellis/glib/holders.hpp"

namespace trellis::gtk {

// A handler connected to one GObject signal. Dropping the connection disconnects the handler and
// frees its closure, so a handler never outlives the object that owns the connection. It keeps the
// instance alive while connected.
class SignalConnection {
 public:
  SignalConnection() = default;
  SignalConnection(glib::ObjectPtr<GObject> instance, gulong id)
      : instance_(std::move(instance)), id_(id) {}
  SignalConnection(SignalConnection&& other) noexcept
      : instance_(std::move(other.instance_)), id_(std::exchange(other.id_, 0)) {}
  SignalConnection& operator=(SignalConnection&& other) noexcept {
    if (this != &other) {
      disconnect();
      instance_ = std::move(other.instance_);
      id_ = std::exchange(other.id_, 0);
    }
    return *this;
  }
  SignalConnection(const SignalConnection&) = delete;
  SignalConnection& operator=(const SignalConnection&) = delete;
  ~SignalConnection() { disconnect(); }

  void disconnect() {
    if (id_ && instance_ && g_signal_handler_is_connected(instance_.get(), id_)) {
      g_signal_handler_disconnect(instance_.get(), id_);
    }
    id_ = 0;
    instance_.reset();
  }

 private:
  glib::ObjectPtr<GObject> instance_;
  gulong id_ = 0;
};

namespace detail {

template <class Signature>
struct SignalTrampoline;

// A handler's exception does not cross the signal's emission: it goes to standard error and the
// signal gets a value-initialised result (FALSE, NULL).
template <class R, class Instance, class... Args>
struct SignalTrampoline<R(Instance*, Args...)> {
  struct Handler {
    std::function<R(Instance*, Args...)> run;
    std::string where;  // "handler of \"SIGNAL\"", for the report of a failure
  };
  static constexpr guint parameters = sizeof...(Args);
  static constexpr bool returns_value = !std::is_void_v<R>;
  static R call(Instance* instance, Args... args, gpointer data) {
    const auto& handler = *static_cast<const Handler*>(data);
    return guard_callback(handler.where, [&]() -> R { return handler.run(instance, args...); });
  }
  static void destroy(gpointer data, GClosure*) { delete static_cast<Handler*>(data); }
};

// Aborts on a handler whose parameter count or return type does not match the signal: a fault of
// the program, found the first time the connection is made.
void check_signal_signature(GObject* instance, const char* signal, guint parameters,
                            bool returns_value);

}  // namespace detail

// Connects `handler` to `signal` of `instance`. `Signature` is the signal's C signature without the
// trailing user-data pointer, for example gboolean(WebKitWebView*, WebKitPermissionRequest*).
template <class Signature, class Instance, class Handler>
[[nodiscard]] SignalConnection connect_signal(Instance* instance, const char* signal,
                                              Handler&& handler) {
  using Trampoline = detail::SignalTrampoline<Signature>;
  auto* object = G_OBJECT(instance);
  detail::check_signal_signature(object, signal, Trampoline::parameters, Trampoline::returns_value);
  auto* stored = new typename Trampoline::Handler{std::forward<Handler>(handler),
                                                  std::string("handler of \"") + signal + "\""};
  const gulong id = g_signal_connect_data(object, signal, G_CALLBACK(&Trampoline::call), stored,
                                          &Trampoline::destroy, GConnectFlags{});
  return SignalConnection(glib::ObjectPtr<GObject>::retain(object), id);
}

}  // namespace trellis::gtk
