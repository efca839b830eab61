# Small helpers so that each subsystem folder states only what it is and what it needs.

# AUTOMOC with Ninja reruns only when a file it saw at its last run changes (the sources and the
# folder's list files), so a source added to a globbed folder later would find no moc for its
# `#include "x.moc"`. A list file naming the target's sources, rewritten only when they change and
# read here so that it counts among the folder's list files, makes the addition a change.
function(netcarry_autogen_follows_sources target)
  get_target_property(sources ${target} SOURCES)
  set(list ${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.cmake)
  string(REPLACE ";" "\n# " names "${sources}")
  file(CONFIGURE OUTPUT ${list} CONTENT "# ${names}\n")
  include(${list})
endfunction()

# netcarry_library(NAME <target> [LINK <targets>...])
# A static library of every source file in the calling folder (subfolders are libraries of their own).
# A folder without sources yet gives an interface library, so that its users still configure.
function(netcarry_library)
  cmake_parse_arguments(ARG "" "NAME" "LINK" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  list(FILTER sources INCLUDE REGEX "\\.(cpp|qrc)$")
  if(sources)
    file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    add_library(${ARG_NAME} STATIC ${sources} ${headers})
    target_include_directories(${ARG_NAME} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${ARG_NAME} PUBLIC ${ARG_LINK})
    netcarry_autogen_follows_sources(${ARG_NAME})
  else()
    add_library(${ARG_NAME} INTERFACE)
    target_include_directories(${ARG_NAME} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${ARG_NAME} INTERFACE ${ARG_LINK})
  endif()
endfunction()

# netcarry_subfolders(<folder>...): adds each subfolder that has a CMakeLists.txt.
macro(netcarry_subfolders)
  foreach(sub ${ARGN})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/CMakeLists.txt)
      add_subdirectory(${sub})
    endif()
  endforeach()
endmacro()

# netcarry_gtest(NAME <target> LABEL <label> [LINK <targets>...] [ENVIRONMENT <VAR=value>...])
# One GoogleTest executable of every .cpp in the calling tests folder (not its subfolders); each test case is a CTest test.
# A suite without a main of its own lists GTest::gtest_main in LINK.
function(netcarry_gtest)
  cmake_parse_arguments(ARG "" "NAME;LABEL" "LINK;ENVIRONMENT" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_executable(${ARG_NAME} ${sources})
  target_include_directories(${ARG_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LINK} GTest::gtest GTest::gmock)
  netcarry_autogen_follows_sources(${ARG_NAME})
  include(GoogleTest)
  gtest_discover_tests(${ARG_NAME}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS ${ARG_LABEL} ENVIRONMENT "${ARG_ENVIRONMENT}")
endfunction()

# netcarry_qttest(NAME <target> LABEL <label> [LINK <targets>...])
# One Qt Test executable of every .cpp in the calling tests folder (not its subfolders), run with the offscreen platform.
function(netcarry_qttest)
  cmake_parse_arguments(ARG "" "NAME;LABEL" "LINK" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_executable(${ARG_NAME} ${sources})
  target_include_directories(${ARG_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LINK} Qt6::Test)
  netcarry_autogen_follows_sources(${ARG_NAME})
  add_test(NAME ${ARG_NAME} COMMAND ${ARG_NAME})
  set_tests_properties(${ARG_NAME} PROPERTIES LABELS ${ARG_LABEL}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;QTEST_DISABLE_STACK_DUMP=1")
endfunction()
