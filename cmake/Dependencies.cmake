# Libraries from Debian's packages (scripts/install-deps.sh installs them).
find_package(Threads REQUIRED)
# The tests only: scripts/start.sh configures without them, on the packages of building and running.
if(BUILD_TESTING)
  find_package(GTest REQUIRED)
endif()
find_package(nlohmann_json 3.11 REQUIRED)
# The JSON reader's structure and UTF-8 pass, and the writer's UTF-8 check.
find_package(simdjson 3.0 REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(pcre2 REQUIRED IMPORTED_TARGET libpcre2-8)
# ICU: the domain-to-ASCII step of URL host parsing (UTS #46), as WebKit does it.
find_package(ICU REQUIRED COMPONENTS uc)

# Behind the SQL bridge plug-in.
find_package(SQLite3 REQUIRED)
# GLib and GObject, for the holders of trellis/glib.
pkg_check_modules(GLIB REQUIRED IMPORTED_TARGET glib-2.0 gobject-2.0)
# GIO, for the plug-ins that talk to the desktop: GDBus for notifications, the default
# applications for the opener, the scheme's handler for deep links. trellis/core links no GLib.
pkg_check_modules(GIO REQUIRED IMPORTED_TARGET gio-2.0 gio-unix-2.0)
# Brotli: the generator compresses the embedded assets, the framework decodes them when serving.
pkg_check_modules(BROTLIENC REQUIRED IMPORTED_TARGET libbrotlienc)
pkg_check_modules(BROTLIDEC REQUIRED IMPORTED_TARGET libbrotlidec)
# The window and the web view: the GTK runtime, and the benchmarks' bare WebKitGTK program.
pkg_check_modules(WEBKITGTK REQUIRED IMPORTED_TARGET gtk+-3.0 webkit2gtk-4.1>=2.40)
