# SPDX-License-Identifier: GPL-3.0-or-later
# cmake -DBUILD_DIR=... -DPREFIX=... -DWITH_GUI=ON|OFF [-DDESKTOP_FILE_VALIDATE=...]
#       [-DUPDATE_MIME_DATABASE=...] -P check_install.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${err}")
endif()

set(expected bin/quenda-cli share/mime/packages/quenda.xml)
if(WITH_GUI)
  list(APPEND expected bin/quenda share/applications/quenda.desktop
       share/icons/hicolor/scalable/apps/quenda.svg share/quenda/quenda.html)
endif()
foreach(f IN LISTS expected)
  if(NOT EXISTS ${PREFIX}/${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()

# The installed command line runs on its own, and the table file it writes
# carries the application id that the MIME magic looks for at byte 68.
set(work ${PREFIX}/work)
file(MAKE_DIRECTORY ${work})
file(WRITE ${work}/in.csv "Trat;Prod\nA;1,5\nB;2\n")
execute_process(COMMAND ${PREFIX}/bin/quenda-cli table convert ${work}/in.csv ${work}/out.fdt
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "installed quenda-cli failed: ${err}")
endif()
file(READ ${work}/out.fdt head LIMIT 16 HEX)
file(READ ${work}/out.fdt appid OFFSET 68 LIMIT 4 HEX)
file(READ ${PREFIX}/share/mime/packages/quenda.xml mime)
if(NOT head STREQUAL "53514c69746520666f726d6174203300" OR NOT appid STREQUAL "514e4441")
  message(FATAL_ERROR "table file header ${head} / application id ${appid} does not match the magic")
endif()
if(NOT mime MATCHES "value=\"0x514E4441\" offset=\"68\"" OR NOT mime MATCHES "\\*\\.fdt")
  message(FATAL_ERROR "MIME type lost its magic or glob")
endif()

if(WITH_GUI)
  # The desktop hands one file to the program: its table files and the
  # spreadsheets it imports.
  file(READ ${PREFIX}/share/applications/quenda.desktop entry)
  foreach(type application/x-quenda-table text/csv application/vnd.oasis.opendocument.spreadsheet
               application/vnd.openxmlformats-officedocument.spreadsheetml.sheet
               application/vnd.ms-excel)
    if(NOT entry MATCHES "\nMimeType=[^\n]*${type};")
      message(FATAL_ERROR "desktop entry does not open ${type}")
    endif()
  endforeach()
  if(NOT entry MATCHES "\nExec=quenda %f\n")
    message(FATAL_ERROR "desktop entry does not pass the file (Exec=quenda %f)")
  endif()
endif()
if(WITH_GUI AND DESKTOP_FILE_VALIDATE)
  execute_process(COMMAND ${DESKTOP_FILE_VALIDATE} ${PREFIX}/share/applications/quenda.desktop
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0 OR out MATCHES "error:")
    message(FATAL_ERROR "desktop-file-validate: ${out}")
  endif()
endif()
if(UPDATE_MIME_DATABASE)
  # Compiling the MIME database rejects a malformed package file.
  execute_process(COMMAND ${UPDATE_MIME_DATABASE} ${PREFIX}/share/mime
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  file(READ ${PREFIX}/share/mime/types types)
  if(NOT rc EQUAL 0 OR out MATCHES "[Ee]rror|[Ww]arning" OR NOT types MATCHES "application/x-quenda-table")
    message(FATAL_ERROR "update-mime-database: ${out}")
  endif()
endif()
file(REMOVE_RECURSE ${PREFIX})
