/*
 * Checks the chain that accelerator text takes. parse_accelerator reads it, gtk_accelerator
 * renders it for GTK, and gtk_accelerator_parse must read the same key and modifiers back.
 * read_back runs that chain for one text. The first test pins exact renderings. The second sweeps
 * every modifier name and key name the core reads, F1 to F24 and each printable ASCII character,
 * all with the four modifiers held.
 */
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cctype>
#include <string>
#include <vector>

#include "accelerator.hpp"

namespace trellis::gtk {
namespace {

// What gtk_accelerator_parse reads from the text an accelerator is rendered to.
struct ReadBack {
  // Empty when parse_accelerator refused the text.
  std::string rendered;
  // Stays 0 when GTK cannot read the rendered text.
  guint keyval = 0;
  GdkModifierType modifiers{};
};

ReadBack read_back(const std::string& text) {
  const auto accelerator = parse_accelerator(text);
  EXPECT_TRUE(accelerator) << text;
  ReadBack read;
  // The EXPECT above has recorded the failure. The empty result makes the caller's checks fail as
  // well, without dereferencing an empty accelerator.
  if (!accelerator) return read;
  read.rendered = gtk_accelerator(*accelerator);
  gtk_accelerator_parse(read.rendered.c_str(), &read.keyval, &read.modifiers);
  return read;
}

// Maps a modifier member of Accelerator to its GDK mask; CmdOrCtrl (primary) becomes Control. Any
// member other than primary, shift and alt is taken as Super.
GdkModifierType gdk_modifier(bool Accelerator::*modifier) {
  if (modifier == &Accelerator::primary) return GDK_CONTROL_MASK;
  if (modifier == &Accelerator::shift) return GDK_SHIFT_MASK;
  if (modifier == &Accelerator::alt) return GDK_MOD1_MASK;
  return GDK_SUPER_MASK;
}

TEST(GtkAccelerator, WritesAcceleratorsAsGtkReadsThem) {
  // Both "CmdOrCtrl++" and "CmdOrCtrl+Plus" must render as "plus", because a bare "+" would read
  // as a separator.
  const std::pair<const char*, const char*> cases[] = {
      {"CmdOrCtrl+Q", "<Control>q"},
      {"CmdOrCtrl+,", "<Control>comma"},
      {"CmdOrCtrl+Shift+R", "<Control><Shift>r"},
      {"Alt+F4", "<Alt>F4"},
      {"F5", "F5"},
      {"CmdOrCtrl+Enter", "<Control>Return"},
      {"Esc", "Escape"},
      {"CmdOrCtrl++", "<Control>plus"},
      {"CmdOrCtrl+Plus", "<Control>plus"},
      {"Super+PageDown", "<Super>Page_Down"},
      {"Shift+Space", "<Shift>space"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(read_back(text).rendered, expected) << text;
}

// A key that GTK does not read is no key at all: the item would show no shortcut and answer none.
TEST(GtkAccelerator, EveryKeyAndModifierThatCoreReadsIsAKeyToGtk) {
  // Each modifier name alone with the key "A" must give the keyval a, together with that one
  // modifier's mask.
  for (const auto& [name, modifier] : accelerator_modifier_names) {
    const ReadBack read = read_back(std::string(name) + "+A");
    EXPECT_EQ(read.keyval, static_cast<guint>(GDK_KEY_a)) << name;
    EXPECT_EQ(read.modifiers, gdk_modifier(modifier)) << name << ": " << read.rendered;
  }

  std::vector<std::string> keys;
  for (const auto& [name, key] : accelerator_key_names) keys.emplace_back(name);
  for (int number = 1; number <= 24; ++number) keys.push_back("F" + std::to_string(number));
  // The characters '!' to '~' are the 94 printable ASCII characters, '+' among them.
  for (char character = '!'; character <= '~'; ++character) keys.emplace_back(1, character);
  const auto all_modifiers = static_cast<GdkModifierType>(GDK_CONTROL_MASK | GDK_SHIFT_MASK |
                                                          GDK_MOD1_MASK | GDK_SUPER_MASK);
  for (const std::string& key : keys) {
    const ReadBack read = read_back("CmdOrCtrl+Shift+Alt+Super+" + key);
    EXPECT_NE(read.keyval, 0u) << key << ": " << read.rendered;
    EXPECT_EQ(read.modifiers, all_modifiers) << key << ": " << read.rendered;
    // For a one-character key, the keyval must stand for the lowercase character. For example, "A"
    // must give a keyval whose Unicode is 'a', even with Shift held.
    if (key.size() == 1) {
      EXPECT_EQ(gdk_keyval_to_unicode(read.keyval),
                static_cast<guint32>(std::tolower(static_cast<unsigned char>(key[0]))))
          << key << ": " << read.rendered;
    }
  }
}

}  // namespace
}  // namespace trellis::gtk
