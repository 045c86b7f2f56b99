#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>

#include "gobject_holder.hpp"
#include "trellis/context.hpp"

namespace trellis::gtk {

// A pixbuf of its own holding the icon's pixels; empty for an icon whose pixels do not fill it.
GObjectPtr<GdkPixbuf> pixbuf_of(const WindowIcon& icon);

}  // namespace trellis::gtk
