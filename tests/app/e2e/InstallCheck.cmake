# `cmake --install` into a throw-away prefix: both programs, the desktop entry that opens files
# with netcarry, and the icon, each in its freedesktop place.
# cmake -DBUILD_DIR=... -DPREFIX=... -P InstallCheck.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()
foreach(path bin/netcarry bin/netcarry-reg share/applications/netcarry.desktop
             share/icons/hicolor/32x32/apps/netcarry.png)
  if(NOT EXISTS ${PREFIX}/${path})
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()
file(STRINGS ${PREFIX}/share/applications/netcarry.desktop entry ENCODING UTF-8)
foreach(line "Exec=netcarry %F" "Icon=netcarry" "Type=Application")
  list(FIND entry "${line}" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "the desktop entry lacks '${line}'")
  endif()
endforeach()
execute_process(COMMAND ${PREFIX}/bin/netcarry --version OUTPUT_VARIABLE version RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT version MATCHES "^netcarry ")
  message(FATAL_ERROR "the installed netcarry does not run: ${status} ${version}")
endif()
file(REMOVE_RECURSE ${PREFIX})
