# What `cmake --install` puts below the prefix: the program and its shared libraries, the
# run-time modules the program registers at its first start (lib/reelmark), the simulated
# driver as a component of its own, and the desktop entry, MIME types and icons (share).
# For programs of others: each library's public header (include), a CMake package per library
# (lib/cmake) and pkg-config files for the two linked libraries (lib/pkgconfig).

set_target_properties(reelmark PROPERTIES INSTALL_RPATH "$ORIGIN/../lib")
set_target_properties(Tintora Sondrel PROPERTIES INSTALL_RPATH "$ORIGIN")
set_target_properties(Levora PROPERTIES INSTALL_RPATH "$ORIGIN/..")
set_target_properties(ReelmarkSimDriver PROPERTIES INSTALL_RPATH "$ORIGIN/../..")

install(TARGETS reelmark RUNTIME DESTINATION bin)
install(TARGETS Tintora EXPORT TintoraTargets
        LIBRARY DESTINATION lib INCLUDES DESTINATION include)
install(TARGETS Sondrel EXPORT SondrelTargets
        LIBRARY DESTINATION lib INCLUDES DESTINATION include)
install(TARGETS Levora LevoraInterface EXPORT LevoraTargets
        LIBRARY DESTINATION lib/reelmark INCLUDES DESTINATION include)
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

# The public headers keep their folder, so that a program includes them as the libraries do.
install(FILES colorlib/Tintora.h DESTINATION include/colorlib)
install(FILES sensorres/SensorResource.h DESTINATION include/sensorres)
install(FILES lutcontrol/Levora.h DESTINATION include/lutcontrol)

# Tintora and Sondrel carry their versions in their file names; Levora's is that of the type
# library it registers.
get_target_property(RM_TINTORA_VERSION Tintora VERSION)
get_target_property(RM_SONDREL_VERSION Sondrel VERSION)
set(RM_LEVORA_VERSION 1.0)

include(CMakePackageConfigHelpers)
foreach(package IN ITEMS Tintora Sondrel Levora)
  string(TOUPPER ${package} upper)
  # The libraries need nothing a program must find first: the exported targets are the whole
  # package.
  install(EXPORT ${package}Targets NAMESPACE ${package}:: FILE ${package}Config.cmake
          DESTINATION lib/cmake/${package})
  write_basic_package_version_file(${CMAKE_BINARY_DIR}/${package}ConfigVersion.cmake
    VERSION ${RM_${upper}_VERSION} COMPATIBILITY SameMajorVersion)
  install(FILES ${CMAKE_BINARY_DIR}/${package}ConfigVersion.cmake
          DESTINATION lib/cmake/${package})
endforeach()

# The .pc files find the prefix from their own place, so an install with --prefix stays right.
foreach(package IN ITEMS Tintora Sondrel)
  string(TOLOWER ${package} name)
  string(TOUPPER ${package} upper)
  set(version ${RM_${upper}_VERSION})
  configure_file(${CMAKE_SOURCE_DIR}/cmake/${name}.pc.in ${CMAKE_BINARY_DIR}/${name}.pc @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/${name}.pc DESTINATION lib/pkgconfig)
endforeach()
