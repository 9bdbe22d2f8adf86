# Runs at install time, once the prefix is known (`cmake --install --prefix`
# may change it after the build): the launcher in bin/ and the desktop entry
# that starts it. OLVEX_DESKTOP_TEMPLATE is set by the install code before.
set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")

# The launcher is a relative link, so that the program still finds its folder
# (the target of /proc/self/exe) and a moved prefix keeps working.
file(MAKE_DIRECTORY "${root}/bin")
file(CREATE_LINK ../lib/olvex-player/olvex-player "${root}/bin/olvex-player" SYMBOLIC)
message(STATUS "Installing: ${root}/bin/olvex-player")

# Exec quoting of desktop entries: a path with a reserved character goes in
# double quotes, with '"', '`', '$' and '\' escaped by a backslash (and each
# backslash doubled once more by the entry's own string escaping).
set(OLVEX_EXEC "${CMAKE_INSTALL_PREFIX}/bin/olvex-player")
if(OLVEX_EXEC MATCHES "[] \t\n\"'\\\\><~|&;$*?#()`[]")
  string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" OLVEX_EXEC "${OLVEX_EXEC}")
  string(REPLACE "\\" "\\\\" OLVEX_EXEC "${OLVEX_EXEC}")
  set(OLVEX_EXEC "\"${OLVEX_EXEC}\"")
endif()
set(entry "${root}/share/applications/olvex-player.desktop")
configure_file("${OLVEX_DESKTOP_TEMPLATE}" "${entry}" @ONLY)
message(STATUS "Installing: ${entry}")
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${root}/bin/olvex-player" "${entry}")
