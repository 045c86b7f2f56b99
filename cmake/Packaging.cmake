# The Debian package of the program (`cpack -G DEB` in the build directory): what `cmake --install`
# puts in place, under /usr, with the package information of the configuration.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME corvane-os)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# The one-line description, then the extended one (without them CPack would take its own
# template's text).
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Corvane OS desktop shell")
# CPack does not wrap it: one line each, as it stands in the control file.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
       "A native desktop shell that shows the live Corvane web application in one"
       "native window and lends that page a fixed set of native commands through a"
       "command bridge, each call checked against a permission set compiled into the"
       "program. It opens the corvane: deep links that the desktop hands it.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CORVANE_MAINTAINER}")
# The section for the entry's Network category (CPack would say `devel`).
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Depends comes from dpkg-shlibdeps, run on the program.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
