# What `cmake --install` puts below the prefix: the program and its shared libraries, the
# run-time modules the program registers at its first start (lib/reelmark), the simulated
# driver as a component of its own, and the desktop entry, MIME types and icons (share).

set_target_properties(reelmark PROPERTIES INSTALL_RPATH "$ORIGIN/../lib")
set_target_properties(Tintora Sondrel PROPERTIES INSTALL_RPATH "$ORIGIN")
set_target_properties(Levora PROPERTIES INSTALL_RPATH "$ORIGIN/..")
set_target_properties(ReelmarkSimDriver PROPERTIES INSTALL_RPATH "$ORIGIN/../..")

install(TARGETS reelmark RUNTIME DESTINATION bin)
install(TARGETS Tintora Sondrel LIBRARY DESTINATION lib)
install(TARGETS Levora LIBRARY DESTINATION lib/reelmark)
install(TARGETS ReelmarkSimDriver LIBRARY DESTINATION lib/reelmark/drivers
        COMPONENT simulated-driver EXCLUDE_FROM_ALL)

# The desktop files name the installed program, so they are written at install time. A
# sanitized build's leak report would only be noise from a tool that ends right away.
install(CODE "
  execute_process(
    COMMAND \${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
            $<TARGET_FILE:rm_desktop_files> \"\${CMAKE_INSTALL_PREFIX}/bin/reelmark\"
            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/share\"
    RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR \"Writing the desktop files failed (\${rc})\")
  endif()")
