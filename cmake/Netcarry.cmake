# Small helpers so that each folder states only what it is made of and what it needs.

# Each library shows its users its own headers and nothing else: they are linked into an include
# folder of the library's own in the build tree, under the path they have below src/, so that
# `#include "queue/QueueEntry.h"` works in a user that links netcarry_queue and fails to build in
# one that does not.
function(netcarry_export_headers target scope)
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  foreach(file IN LISTS ARGN)
    if(file MATCHES "\\.h$")
      get_filename_component(absolute ${file} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
      file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR}/src ${absolute})
      get_filename_component(folder ${root}/${relative} DIRECTORY)
      file(MAKE_DIRECTORY ${folder})
      file(CREATE_LINK ${absolute} ${root}/${relative} SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${target} ${scope} ${root})
endfunction()

# netcarry_library(NAME <target> SOURCES <files>... [PUBLIC <targets>...] [PRIVATE <targets>...])
# A static library of the listed files; PUBLIC for what its headers need, PRIVATE for what only its
# sources do. A library of headers alone is an interface library.
function(netcarry_library)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;PUBLIC;PRIVATE" ${ARGN})
  set(compiled ${ARG_SOURCES})
  list(FILTER compiled INCLUDE REGEX "\\.(cpp|qrc)$")
  if(compiled)
    add_library(${ARG_NAME} STATIC ${ARG_SOURCES})
    netcarry_export_headers(${ARG_NAME} PUBLIC ${ARG_SOURCES})
    target_link_libraries(${ARG_NAME} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
  else()
    add_library(${ARG_NAME} INTERFACE ${ARG_SOURCES})
    netcarry_export_headers(${ARG_NAME} INTERFACE ${ARG_SOURCES})
    target_link_libraries(${ARG_NAME} INTERFACE ${ARG_PUBLIC})
  endif()
endfunction()

# netcarry_subfolders(<folder>...): adds each subfolder; one without a CMakeLists.txt is an error,
# so a folder that went missing stops the configure instead of leaving its targets out unseen.
macro(netcarry_subfolders)
  foreach(sub ${ARGN})
    add_subdirectory(${sub})
  endforeach()
endmacro()

# netcarry_gtest(NAME <target> LABEL <label> SOURCES <files>... [LINK <targets>...]
#                [ENVIRONMENT <VAR=value>...])
# One GoogleTest executable; each test case is a CTest test. A suite without a main of its own
# lists GTest::gtest_main in LINK.
function(netcarry_gtest)
  cmake_parse_arguments(ARG "" "NAME;LABEL" "SOURCES;LINK;ENVIRONMENT" ${ARGN})
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_include_directories(${ARG_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LINK} GTest::gtest GTest::gmock)
  include(GoogleTest)
  gtest_discover_tests(${ARG_NAME}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS ${ARG_LABEL} ENVIRONMENT "${ARG_ENVIRONMENT}")
endfunction()

# The Qt Test classes that `sources` register with NETCARRY_QT_SUITE, in `out`.
function(netcarry_qt_suites out)
  set(classes)
  foreach(file IN LISTS ARGN)
    get_filename_component(absolute ${file} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    file(STRINGS ${absolute} lines REGEX "^NETCARRY_QT_SUITE\\(")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^NETCARRY_QT_SUITE\\(([A-Za-z0-9_]+)\\).*" "\\1" class "${line}")
      list(APPEND classes ${class})
    endforeach()
  endforeach()
  set(${out} ${classes} PARENT_SCOPE)
endfunction()

# The environment every Qt Test run gets: no display needed, one locale, no stack dump to wait for.
set(NETCARRY_QTTEST_ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;QTEST_DISABLE_STACK_DUMP=1")

# netcarry_qttest(NAME <target> LABEL <label> SOURCES <files>... [LINK <targets>...])
# One Qt Test executable of several test classes, run with the offscreen platform. Each class is a
# CTest test of its own, <target>.<class>, so that `ctest -R` picks one and a failure names it.
function(netcarry_qttest)
  cmake_parse_arguments(ARG "" "NAME;LABEL" "SOURCES;LINK" ${ARGN})
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_include_directories(${ARG_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LINK} Qt6::Test)
  netcarry_qt_suites(classes ${ARG_SOURCES})
  if(NOT classes)
    message(FATAL_ERROR "${ARG_NAME}: no NETCARRY_QT_SUITE in its sources")
  endif()
  foreach(class IN LISTS classes)
    add_test(NAME ${ARG_NAME}.${class} COMMAND ${ARG_NAME} -suite ${class})
    set_tests_properties(${ARG_NAME}.${class} PROPERTIES LABELS ${ARG_LABEL}
      ENVIRONMENT "${NETCARRY_QTTEST_ENVIRONMENT}")
  endforeach()
endfunction()

# netcarry_hung_mount_test(NAME <test> LABEL <label> TIMEOUT <seconds> [ANSWERING] [NO_LEAK_CHECK]
#                          [ENVIRONMENT <VAR=value>...] COMMAND <command> [<argument>...])
# A test run beside a share that does not answer (tests/support/HungMount.sh; with ANSWERING the
# share answers at first, and the test stops its daemon itself), skipped (77) where the machine
# cannot make the mount. One such test runs at a time: a stopped daemon and a loaded machine make
# the others' timing unreliable. NO_LEAK_CHECK for a test process that a thread waiting on the
# stopped daemon outlives: the leak check at the end of a sanitizer build stops every thread with
# ptrace, such a thread never stops, and the process would never end.
function(netcarry_hung_mount_test)
  cmake_parse_arguments(ARG "ANSWERING;NO_LEAK_CHECK" "NAME;LABEL;TIMEOUT" "ENVIRONMENT;COMMAND"
                        ${ARGN})
  set(fixture ${PROJECT_SOURCE_DIR}/tests/support/HungMount.sh)
  if(ARG_ANSWERING)
    list(PREPEND ARG_COMMAND --answering)
  endif()
  add_test(NAME ${ARG_NAME} COMMAND ${fixture} ${ARG_COMMAND})
  set_tests_properties(${ARG_NAME} PROPERTIES
    LABELS ${ARG_LABEL} TIMEOUT ${ARG_TIMEOUT} SKIP_RETURN_CODE 77 RESOURCE_LOCK fuse_mount)
  set(environment ${ARG_ENVIRONMENT})
  if(ARG_NO_LEAK_CHECK)
    list(APPEND environment "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1")
  endif()
  if(environment)
    set_tests_properties(${ARG_NAME} PROPERTIES ENVIRONMENT "${environment}")
  endif()
endfunction()
