# Makes the Debian package of the build and checks it: the control fields, the files it holds, the
# tree it unpacks to, and Debian's own check of a package, lintian, which must report no error and
# no warning. -DCPACK, -DBUILD_DIR, -DWORK_DIR, -DVERSION, -DMAINTAINER, -DBUILD_TYPE.
include(${CMAKE_CURRENT_LIST_DIR}/installed_tree.cmake)
find_program(LINTIAN lintian)
if(NOT LINTIAN)
  message(FATAL_ERROR "lintian is not installed (Debian's package `lintian`): the package test needs it")
endif()
file(REMOVE_RECURSE ${WORK_DIR})
execute_process(COMMAND ${CPACK} -G DEB --config ${BUILD_DIR}/CPackConfig.cmake -B ${WORK_DIR}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cpack -G DEB failed (${status}):\n${out}")
endif()
execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE architecture OUTPUT_STRIP_TRAILING_WHITESPACE)
set(package ${WORK_DIR}/corvane-os_${VERSION}_${architecture}.deb)
if(NOT EXISTS ${package})
  file(GLOB made ${WORK_DIR}/*.deb)
  message(FATAL_ERROR "no ${package}; cpack made: ${made}")
endif()

function(control_field name result)
  execute_process(COMMAND dpkg-deb -f ${package} ${name} RESULT_VARIABLE status
                  OUTPUT_VARIABLE value OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "dpkg-deb -f ${name} failed: ${status}")
  endif()
  set(${result} "${value}" PARENT_SCOPE)
endfunction()

foreach(field "Package=corvane-os" "Version=${VERSION}" "Architecture=${architecture}"
              "Maintainer=${MAINTAINER}" "Section=net")
  string(FIND "${field}" "=" at)
  string(SUBSTRING "${field}" 0 ${at} name)
  math(EXPR at "${at} + 1")
  string(SUBSTRING "${field}" ${at} -1 want)
  control_field(${name} got)
  if(NOT got STREQUAL want)
    message(FATAL_ERROR "${name}: `${got}`, want `${want}`")
  endif()
endforeach()

# Worked out from the libraries the program links: the web view, the toolkit, GLib and GIO (the
# notification and deep-link plug-ins), SQLite, Brotli, PCRE2, the C and C++ libraries.
control_field(Depends depends)
string(REPLACE ", " ";" dependencies "${depends}")
foreach(library libwebkit2gtk-4.1-0 libgtk-3-0 libglib2.0-0 libsqlite3-0
                libbrotli1 libpcre2-8-0 libc6 libstdc\\+\\+6)
  set(found ${dependencies})
  list(FILTER found INCLUDE REGEX "^${library}( |$)")
  if(NOT found)
    message(FATAL_ERROR "Depends lacks ${library}: ${depends}")
  endif()
endforeach()

# The package information's description, then the extended one.
control_field(Description description)
if(NOT description MATCHES "^Corvane OS desktop shell\n A native desktop shell [^\n]+\n [^\n]")
  message(FATAL_ERROR "no extended description: `${description}`")
endif()

# Exactly the program, its entry, its icons, its manual page, and the changelog and copyright file,
# under /usr.
execute_process(COMMAND dpkg-deb -c ${package} OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "dpkg-deb -c failed: ${status}")
endif()
string(REGEX MATCHALL "\n-[^\n]*" entries "\n${listing}")
set(files)
foreach(entry ${entries})
  string(REGEX REPLACE ".* \\./" "/" path "${entry}")
  list(APPEND files ${path})
endforeach()
list(SORT files)
set(want
    /usr/bin/corvane-os
    /usr/share/applications/corvane-os.desktop
    /usr/share/doc/corvane-os/changelog.gz
    /usr/share/doc/corvane-os/copyright
    /usr/share/icons/hicolor/128x128/apps/corvane-os.png
    /usr/share/icons/hicolor/128x128@2/apps/corvane-os.png
    /usr/share/icons/hicolor/32x32/apps/corvane-os.png
    /usr/share/man/man1/corvane-os.1.gz)
if(NOT files STREQUAL want)
  message(FATAL_ERROR "the package holds:\n${listing}\nwant the regular files ${want}")
endif()

execute_process(COMMAND dpkg-deb -x ${package} ${WORK_DIR}/root RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "dpkg-deb -x failed: ${status}")
endif()
check_installed_tree(${WORK_DIR}/root/usr /usr/bin/corvane-os)

# Every error and warning fails, and so does an informational tag not named here with its reason:
# spelling-error-in-binary reads texts that lie side by side without an end byte (string views) as
# one, and takes the words cut at their joins for misspelt ones. A Debug build (the sanitizers'
# among them) has no checked buffer functions, which need the optimiser: it is no build to ship,
# but its package is checked like the others.
set(explained "spelling-error-in-binary")
if(BUILD_TYPE STREQUAL "Debug")
  string(APPEND explained "|hardening-no-fortify-functions")
endif()
execute_process(COMMAND ${LINTIAN} --display-info --fail-on error,warning,info ${package}
                RESULT_VARIABLE status OUTPUT_VARIABLE report ERROR_VARIABLE lintian_err)
string(REGEX MATCHALL "(^|\n)[EWI]: [^\n]*" tags "${report}")
set(unexplained)
foreach(tag ${tags})
  if(NOT tag MATCHES "^\n?I: corvane-os: (${explained}) ")
    list(APPEND unexplained "${tag}")
  endif()
endforeach()
if(unexplained OR (NOT status EQUAL 0 AND NOT tags))
  message(FATAL_ERROR "lintian (${status}) on ${package}:\n${report}${lintian_err}")
endif()
file(REMOVE_RECURSE ${WORK_DIR})
