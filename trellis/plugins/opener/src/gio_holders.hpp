#pragma once

#include <gio/gio.h>

#include <memory>
#include <string>

#include "trellis/error.hpp"

namespace trellis::plugins::opener::detail {

struct GObjectUnref {
  void operator()(void* object) const { g_object_unref(object); }
};
template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

struct GFree {
  void operator()(void* memory) const { g_free(memory); }
};
using GCharPtr = std::unique_ptr<gchar, GFree>;

struct GVariantUnref {
  void operator()(GVariant* variant) const { g_variant_unref(variant); }
};
using GVariantPtr = std::unique_ptr<GVariant, GVariantUnref>;

// The out-parameter of a GLib call that can fail; frees whatever error it received.
class GErrorSlot {
 public:
  GErrorSlot() = default;
  GErrorSlot(const GErrorSlot&) = delete;
  GErrorSlot& operator=(const GErrorSlot&) = delete;
  ~GErrorSlot() {
    if (error_) g_error_free(error_);
  }

  GError** out() { return &error_; }
  const GError* get() const { return error_; }

  // The error as the framework's value; `fallback` when the call failed without saying why.
  Error to_error(const std::string& fallback) const {
    if (!error_) return Error(fallback);
    const std::string message = error_->message;
    return Error(message, "Gio { domain: " + debug_quoted(g_quark_to_string(error_->domain)) +
                              ", code: " + std::to_string(error_->code) +
                              ", message: " + debug_quoted(message) + " }");
  }

 private:
  GError* error_ = nullptr;
};

}  // namespace trellis::plugins::opener::detail
