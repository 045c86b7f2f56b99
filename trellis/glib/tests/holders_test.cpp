#include "trellis/glib/holders.hpp"

#include <gtest/gtest.h>

#include <utility>

namespace trellis::glib {
namespace {

guint references(gpointer object) {
  return G_OBJECT(object)->ref_count;
}

// A GObject that tells when it is finalised.
struct Watched {
  explicit Watched(GType type) : object(g_object_new(type, nullptr)) {
    g_object_add_weak_pointer(G_OBJECT(object), &alive);
  }
  gpointer object;
  gpointer alive = object;
};

TEST(ObjectPtr, CountsEveryReferenceItTakesOrHandsOn) {
  Watched owned(G_TYPE_OBJECT);
  {
    auto held = ObjectPtr<GObject>::adopt(G_OBJECT(owned.object));
    EXPECT_EQ(references(owned.object), 1u);
    {
      ObjectPtr<GObject> copy = held;
      EXPECT_EQ(references(owned.object), 2u);
      ObjectPtr<GObject> moved = std::move(copy);
      EXPECT_FALSE(copy);
      EXPECT_EQ(references(owned.object), 2u);
      moved = ObjectPtr<GObject>();
      EXPECT_EQ(references(owned.object), 1u);
    }
    auto again = ObjectPtr<GObject>::retain(held.get());
    EXPECT_EQ(references(owned.object), 2u);
    held.reset();
    EXPECT_FALSE(held);
    EXPECT_EQ(again.get(), owned.alive);
  }
  EXPECT_EQ(owned.alive, nullptr);

  // A floating reference becomes the holder's own; none is added beside it.
  Watched floating(G_TYPE_INITIALLY_UNOWNED);
  {
    auto sunk = ObjectPtr<GInitiallyUnowned>::retain(G_INITIALLY_UNOWNED(floating.object));
    EXPECT_FALSE(g_object_is_floating(floating.object));
    EXPECT_EQ(references(floating.object), 1u);
  }
  EXPECT_EQ(floating.alive, nullptr);
}

TEST(ErrorSlot, HoldsTheErrorOfTheLatestCall) {
  const GQuark domain = g_quark_from_static_string("holders-test");
  ErrorSlot error;
  EXPECT_FALSE(error);
  g_set_error_literal(error.out(), domain, 1, "first");
  ASSERT_TRUE(error);
  // GLib keeps an error that is already in the slot and drops the new one; the slot is emptied.
  g_set_error_literal(error.out(), domain, 2, "second");
  ASSERT_TRUE(error);
  EXPECT_EQ(error.get()->code, 2);
  EXPECT_STREQ(error.get()->message, "second");
}

}  // namespace
}  // namespace trellis::glib
