# Warnings for our own code and the sanitizer switch, applied through one
# interface target so every library and test opts in the same way.
add_library(olvex_options INTERFACE)
target_compile_options(olvex_options INTERFACE -Wall -Wextra)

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
  set_target_properties(${NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(${NAME}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES TIMEOUT 300)
  # The environment is set by a script run after discovery: a list passed
  # through gtest_discover_tests' PROPERTIES loses all but its first item.
  set(env_script ${CMAKE_CURRENT_BINARY_DIR}/${NAME}_environment.cmake)
  file(WRITE ${env_script}
    "foreach(test IN LISTS ${NAME}_TESTS)\n"
    "  set_tests_properties(\"\${test}\" PROPERTIES ENVIRONMENT \"QT_QPA_PLATFORM=offscreen;OLVEX_PROGRAM_DIR=${OLVEX_PROGRAM_DIR};OLVEX_FIXTURES=${CMAKE_BINARY_DIR}/fixtures\")\n"
    "endforeach()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${env_script})
endfunction()
