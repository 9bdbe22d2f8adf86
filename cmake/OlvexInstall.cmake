# The install, used by `cmake --install BUILD --prefix PREFIX`, by
# `scripts/run --install` (into ~/.local) and by the Debian package
# (scripts/package, through CPack):
#   PREFIX/lib/olvex-player   the program folder: the program, libbass.so,
#                             libbasswma.so, Plugins/
#   PREFIX/bin/olvex-player   the launcher (a link to the program)
#   PREFIX/share/applications/olvex-player.desktop, the icon in the hicolor
#   sizes, and the package's copyright and changelog in share/doc.
# An installed program folder the user cannot write keeps the saved state in
# the user's configuration folder instead of options/.
set(OLVEX_INSTALL_DIR lib/olvex-player)
install(TARGETS olvex-player RUNTIME DESTINATION ${OLVEX_INSTALL_DIR})
install(TARGETS bass LIBRARY DESTINATION ${OLVEX_INSTALL_DIR})
if(TARGET basswma)
  install(TARGETS basswma LIBRARY DESTINATION ${OLVEX_INSTALL_DIR})
endif()
if(TARGET in_flac)
  install(TARGETS in_flac LIBRARY DESTINATION ${OLVEX_INSTALL_DIR}/Plugins)
endif()

foreach(size 16 22 24 32 48 64 128 256)
  install(FILES ${PROJECT_SOURCE_DIR}/assets/icons/olvex-player-${size}.png
    DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME olvex-player.png)
endforeach()

install(CODE "set(OLVEX_DESKTOP_TEMPLATE \"${PROJECT_SOURCE_DIR}/packaging/olvex-player.desktop.in\")")
install(SCRIPT ${PROJECT_SOURCE_DIR}/packaging/install_launcher.cmake)

# Debian wants the copyright and a compressed changelog beside every package.
find_program(GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
  COMMAND sh -c "${GZIP} -9nc '${PROJECT_SOURCE_DIR}/packaging/changelog' > '${CMAKE_BINARY_DIR}/packaging/changelog.gz'"
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog
  VERBATIM)
add_custom_target(packaging_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  DESTINATION share/doc/olvex-player)

# The Debian package: `scripts/package`.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME olvex-player)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Olvex Player developers <olvex-player@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small skinned audio player")
# The summary is the description's first line; this is the rest.
set(CPACK_PACKAGE_DESCRIPTION "Olvex Player plays MP3, Ogg Vorbis, WAV and WMA files from a playlist in
a small skinned window, remembers the playlist, the window position and the
volume between runs, and runs as a single instance.")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
# The libraries the program and its folder link against, found by
# dpkg-shlibdeps; SDL2 (the sound output) is loaded at run time, and the
# window's font is Comic Neue.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_INSTALL_PREFIX}/${OLVEX_INSTALL_DIR})
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-2.0-0, fonts-comic-neue")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
