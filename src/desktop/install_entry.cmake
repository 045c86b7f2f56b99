# Runs at install time. The desktop entry names the program by its installed path, which is known
# only now: `cmake --install --prefix` and cpack (which installs under /usr) choose the prefix after
# configuring. Set by the install rule: ENTRY_TEMPLATE, ENTRY_WORK_DIR, BINDIR, DATADIR.
if(IS_ABSOLUTE "${BINDIR}")
  set(CORVANE_INSTALLED_PROGRAM "${BINDIR}/corvane-os")
else()
  set(CORVANE_INSTALLED_PROGRAM "${CMAKE_INSTALL_PREFIX}/${BINDIR}/corvane-os")
endif()
# One file per prefix: installs to different prefixes may run at the same time.
string(SHA1 prefix_key "${CMAKE_INSTALL_PREFIX}")
set(entry "${ENTRY_WORK_DIR}/${prefix_key}/corvane-os.desktop")
configure_file("${ENTRY_TEMPLATE}" "${entry}" @ONLY)
if(IS_ABSOLUTE "${DATADIR}")
  set(applications "${DATADIR}/applications")
else()
  set(applications "${CMAKE_INSTALL_PREFIX}/${DATADIR}/applications")
endif()
file(INSTALL DESTINATION "${applications}" TYPE FILE FILES "${entry}")
