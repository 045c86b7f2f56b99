#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>

#include "trellis/context.hpp"
#include "trellis/glib/holders.hpp"

namespace trellis::gtk {

// A pixbuf of its own holding the icon's pixels; empty for an icon whose pixels do not fill it.
glib::ObjectPtr<GdkPixbuf> pixbuf_of(const WindowIcon& icon);

}  // namespace trellis::gtk
