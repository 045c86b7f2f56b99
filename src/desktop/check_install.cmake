# Installs the build into a fresh prefix and checks what it installed: the program, its desktop
# entry and its icons. -DBUILD_DIR, -DPREFIX.
include(${CMAKE_CURRENT_LIST_DIR}/installed_tree.cmake)
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX} RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()
check_installed_tree(${PREFIX} ${PREFIX}/bin/corvane-os)
file(REMOVE_RECURSE ${PREFIX})
