#pragma once

#include <glib-object.h>
#include <glib.h>

#include <memory>
#include <utility>

// Owners of what GLib hands out: each frees or unreferences what it holds when it goes, so that
// no code outside this file frees a GLib value by hand.
namespace trellis::glib {

// Holds one reference to a GObject; copies add one, destruction drops it.
template <class T>
class ObjectPtr {
 public:
  ObjectPtr() = default;
  // Takes over a reference the caller owns (a "transfer full" result).
  static ObjectPtr adopt(T* object) { return ObjectPtr(object); }
  // Adds a reference of our own; sinks a floating one.
  static ObjectPtr retain(T* object) {
    if (object) g_object_ref_sink(object);
    return ObjectPtr(object);
  }

  ObjectPtr(const ObjectPtr& other) : object_(other.object_) {
    if (object_) g_object_ref(object_);
  }
  ObjectPtr(ObjectPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  ObjectPtr& operator=(ObjectPtr other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }
  ~ObjectPtr() { reset(); }

  void reset() {
    if (auto* object = std::exchange(object_, nullptr)) g_object_unref(object);
  }
  T* get() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }

 private:
  explicit ObjectPtr(T* object) : object_(object) {}
  T* object_ = nullptr;
};

// The deleter of a value with a free function of its own; also for the boxed types of libraries
// built on GLib.
template <auto Free>
struct FreeWith {
  template <class T>
  void operator()(T* value) const {
    Free(value);
  }
};

using StringPtr = std::unique_ptr<char, FreeWith<&g_free>>;  // text that GLib allocated
using VariantPtr = std::unique_ptr<GVariant, FreeWith<&g_variant_unref>>;
using VariantIterPtr = std::unique_ptr<GVariantIter, FreeWith<&g_variant_iter_free>>;
using BytesPtr = std::unique_ptr<GBytes, FreeWith<&g_bytes_unref>>;
using UriPtr = std::unique_ptr<GUri, FreeWith<&g_uri_unref>>;
using MainContextPtr = std::unique_ptr<GMainContext, FreeWith<&g_main_context_unref>>;

// The GError out-parameter of a call that can fail; frees whatever error it received.
class ErrorSlot {
 public:
  ErrorSlot() = default;
  ErrorSlot(const ErrorSlot&) = delete;
  ErrorSlot& operator=(const ErrorSlot&) = delete;
  ~ErrorSlot() { clear(); }

  // For the next call: GLib wants an empty slot, so an error of an earlier call is freed first.
  GError** out() {
    clear();
    return &error_;
  }
  GError* get() const { return error_; }
  explicit operator bool() const { return error_ != nullptr; }

 private:
  void clear() {
    if (auto* error = std::exchange(error_, nullptr)) g_error_free(error);
  }
  GError* error_ = nullptr;
};

}  // namespace trellis::glib
