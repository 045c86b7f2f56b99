#pragma once

#include <glib-object.h>
#include <glib.h>

#include <memory>
#include <utility>

namespace trellis::gtk {

// Holds one reference to a GObject; copies add one, destruction drops it.
template <class T>
class GObjectPtr {
 public:
  GObjectPtr() = default;
  // Takes over a reference the caller owns (a "transfer full" result).
  static GObjectPtr adopt(T* object) { return GObjectPtr(object); }
  // Adds a reference of our own; sinks a floating one.
  static GObjectPtr retain(T* object) {
    if (object) g_object_ref_sink(object);
    return GObjectPtr(object);
  }

  GObjectPtr(const GObjectPtr& other) : object_(other.object_) {
    if (object_) g_object_ref(object_);
  }
  GObjectPtr(GObjectPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  GObjectPtr& operator=(GObjectPtr other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }
  ~GObjectPtr() { reset(); }

  void reset() {
    if (auto* object = std::exchange(object_, nullptr)) g_object_unref(object);
  }
  T* get() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }

 private:
  explicit GObjectPtr(T* object) : object_(object) {}
  T* object_ = nullptr;
};

// Plain GLib values with their own free functions.
template <auto Free>
struct GFreeWith {
  template <class T>
  void operator()(T* value) const {
    Free(value);
  }
};

using GCharPtr = std::unique_ptr<char, GFreeWith<&g_free>>;
using GErrorPtr = std::unique_ptr<GError, GFreeWith<&g_error_free>>;
using GBytesPtr = std::unique_ptr<GBytes, GFreeWith<&g_bytes_unref>>;
using GUriPtr = std::unique_ptr<GUri, GFreeWith<&g_uri_unref>>;

}  // namespace trellis::gtk
