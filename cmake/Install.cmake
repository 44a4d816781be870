# Installation: where `cmake --install build --prefix P` puts the program,
# its libraries, its data, the icon and the desktop entries, and how the
# installed program finds its libraries and data without any variable set.
#
#   P/bin/record
#   P/lib/libos2plat.so, P/lib/libb2base.so          (CMAKE_INSTALL_LIBDIR)
#   P/share/record/*.MSG, tarvo.hlp                  (by record_message_file
#                                                     and record_help_file)
#   P/share/record/autostart/record.desktop          (to copy to ~/.config/autostart)
#   P/share/applications/record.desktop
#   P/share/icons/hicolor/{16x16,32x32,48x48,256x256}/apps/record.png
#   P/share/icons/hicolor/scalable/apps/record.svg
#
# Included by the top-level CMakeLists.txt after the program's targets exist.

set(RECORD_INSTALL_DATA_DIR ${CMAKE_INSTALL_DATADIR}/record)

# The program finds its data relative to its own executable and its
# libraries relative to itself, so an installed tree works wherever it is
# put (and keeps working when moved).
file(RELATIVE_PATH RECORD_BIN_TO_LIB /${CMAKE_INSTALL_BINDIR} /${CMAKE_INSTALL_LIBDIR})
file(RELATIVE_PATH RECORD_BIN_TO_DATA /${CMAKE_INSTALL_BINDIR} /${RECORD_INSTALL_DATA_DIR})
target_compile_definitions(os2plat PRIVATE PLAT_DATA_FROM_BIN="${RECORD_BIN_TO_DATA}")
set_target_properties(record PROPERTIES INSTALL_RPATH "$ORIGIN/${RECORD_BIN_TO_LIB}")
set_target_properties(os2plat b2base PROPERTIES INSTALL_RPATH "$ORIGIN")

# ---- The icon --------------------------------------------------------------
# Drawn at build time by a small cairo program into the build tree's
# share/icons, the same layout as installed.
find_package(PkgConfig REQUIRED)
pkg_check_modules(RECORD_ICON_DEPS REQUIRED IMPORTED_TARGET cairo)
add_executable(draw_icon ${PROJECT_SOURCE_DIR}/data/icons/draw_icon.cpp)
target_link_libraries(draw_icon PRIVATE PkgConfig::RECORD_ICON_DEPS m)

set(RECORD_ICON_DIR ${CMAKE_BINARY_DIR}/share/icons/hicolor)
set(RECORD_ICON_SIZES 16 32 48 256)
set(RECORD_ICON_FILES "")
foreach(size ${RECORD_ICON_SIZES})
  set(png ${RECORD_ICON_DIR}/${size}x${size}/apps/record.png)
  add_custom_command(
    OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${RECORD_ICON_DIR}/${size}x${size}/apps
    COMMAND draw_icon png ${size} ${png}
    DEPENDS draw_icon
    COMMENT "Drawing the ${size}x${size} icon"
    VERBATIM)
  list(APPEND RECORD_ICON_FILES ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
set(svg ${RECORD_ICON_DIR}/scalable/apps/record.svg)
add_custom_command(
  OUTPUT ${svg}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${RECORD_ICON_DIR}/scalable/apps
  COMMAND draw_icon svg ${svg}
  DEPENDS draw_icon
  COMMENT "Drawing the scalable icon"
  VERBATIM)
list(APPEND RECORD_ICON_FILES ${svg})
install(FILES ${svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
add_custom_target(record_icons ALL DEPENDS ${RECORD_ICON_FILES})

# ---- Desktop entries -------------------------------------------------------
# The menu entry, and the autostart entry that the user turns on by copying
# it to ~/.config/autostart (a dispatcher that is not running fires nothing).
install(FILES ${PROJECT_SOURCE_DIR}/data/record.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/data/autostart/record.desktop
        DESTINATION ${RECORD_INSTALL_DATA_DIR}/autostart)

# ---- The installation test's probe -----------------------------------------
# Installed only on request (component "installcheck"), into a scratch
# prefix by tests/e2e/install.sh, so it runs against the installed libraries.
if(RECORD_TESTS)
  add_executable(installprobe ${PROJECT_SOURCE_DIR}/tests/e2e/installprobe.cpp)
  target_link_libraries(installprobe PRIVATE os2plat ${CMAKE_DL_LIBS})
  set_target_properties(installprobe PROPERTIES INSTALL_RPATH "$ORIGIN/${RECORD_BIN_TO_LIB}")
  install(TARGETS installprobe RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
          COMPONENT installcheck EXCLUDE_FROM_ALL)
endif()

# The program is not whole without its data: building it (as scripts/run.sh
# does, `--target record`) builds the message, help and icon files too.
add_dependencies(record tarvo_msg tarvo_help b2base_msg oso001_msg hllapi_msg record_icons)
