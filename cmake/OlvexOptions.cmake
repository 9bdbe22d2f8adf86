# Warnings for our own code and the sanitizer switch, applied through one
# interface target so every library and test opts in the same way.
add_library(olvex_options INTERFACE)
target_compile_options(olvex_options INTERFACE -Wall -Wextra)
# A program records only the libraries it calls: one built on the player
# component without its dialogs loads no Qt Widgets, which saves start-up time
# and memory.
target_link_options(olvex_options INTERFACE -Wl,--as-needed)

if(OLVEX_SANITIZE STREQUAL "address")
  set(_olvex_san -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
elseif(OLVEX_SANITIZE STREQUAL "thread")
  set(_olvex_san -fsanitize=thread -fno-omit-frame-pointer)
elseif(NOT OLVEX_SANITIZE STREQUAL "")
  message(FATAL_ERROR "OLVEX_SANITIZE must be empty, 'address' or 'thread'")
endif()
if(_olvex_san)
  # Global, so that shared objects loaded at run time (the audio library,
  # plug-ins) are instrumented like the programs that load them.
  add_compile_options(${_olvex_san})
  add_link_options(${_olvex_san})
endif()

# olvex_add_test(NAME SOURCES ... LINKS ...): one GoogleTest program run by CTest.
# Tests find the program folder and the build-time fixtures through the environment.
function(olvex_add_test NAME)
  cmake_parse_arguments(T "" "" "SOURCES;LINKS" ${ARGN})
  add_executable(${NAME} ${T_SOURCES})
  target_link_libraries(${NAME} PRIVATE olvex_options GTest::gtest GTest::gtest_main ${T_LINKS})
  target_include_directories(${NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
  # The environment goes through `env` as the tests' launcher: gtest_discover_tests
  # splits a list-valued ENVIRONMENT property into separate properties, so only
  # its first variable would reach the tests.
  set_target_properties(${NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    CROSSCOMPILING_EMULATOR "env;QT_QPA_PLATFORM=offscreen;OLVEX_PROGRAM_DIR=${OLVEX_PROGRAM_DIR};OLVEX_FIXTURES=${CMAKE_BINARY_DIR}/fixtures")
  gtest_discover_tests(${NAME}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES TIMEOUT 300)
endfunction()

# olvex_fixture(GROUP OUTPUT [DEPENDS files...] COMMAND ...): a test file made
# at build time in ${CMAKE_BINARY_DIR}/fixtures/GROUP by a third-party tool,
# run in that folder. olvex_fixture_target(GROUP) builds every fixture of the
# group with the default target, as the target GROUP_fixtures.
function(olvex_fixture GROUP OUTPUT)
  cmake_parse_arguments(F "" "" "DEPENDS;COMMAND" ${ARGN})
  set(folder ${CMAKE_BINARY_DIR}/fixtures/${GROUP})
  # Made now, not by a command of the rule: Makefile generators change into
  # the working folder before the rule's first command runs.
  file(MAKE_DIRECTORY ${folder})
  add_custom_command(OUTPUT ${folder}/${OUTPUT}
    COMMAND ${F_COMMAND}
    DEPENDS ${F_DEPENDS}
    WORKING_DIRECTORY ${folder}
    VERBATIM)
  set_property(GLOBAL APPEND PROPERTY OLVEX_FIXTURES_${GROUP} ${folder}/${OUTPUT})
endfunction()

function(olvex_fixture_target GROUP)
  get_property(files GLOBAL PROPERTY OLVEX_FIXTURES_${GROUP})
  add_custom_target(${GROUP}_fixtures ALL DEPENDS ${files})
endfunction()
