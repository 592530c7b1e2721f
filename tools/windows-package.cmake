# Builds the Windows packages of trempal.exe: trempal-VERSION-x64.msi, with wixl and msibuild, and
# trempal-VERSION-x64.zip, the program with its licence and readme for players who do not install.
# Usage: cmake -DEXE=trempal.exe -DVERSION=2.0 -DOUT=folder [-DWIXL=wixl -DMSIBUILD=msibuild -DMSIINFO=msiinfo]
#        -P windows-package.cmake
cmake_minimum_required(VERSION 3.24)
foreach(arg EXE VERSION OUT)
  if(NOT DEFINED ${arg})
    message(FATAL_ERROR "windows-package: -D${arg}= is missing")
  endif()
endforeach()
if(NOT DEFINED WIXL)
  set(WIXL wixl)
endif()
if(NOT DEFINED MSIBUILD)
  set(MSIBUILD msibuild)
endif()
if(NOT DEFINED MSIINFO)
  set(MSIINFO msiinfo)
endif()
get_filename_component(source "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)

# The package's identity across all versions: Windows finds an installed Тремпаль by it, so it never changes.
set(UPGRADE_CODE "F3C153EC-C9DD-4C6B-901C-70F7D434CD89")
# One product code for each version, worked out from the two: a rebuild installs as the same product, and a higher
# version as a new one that replaces it.
string(UUID PRODUCT_CODE NAMESPACE ${UPGRADE_CODE} NAME "${VERSION}" TYPE SHA1 UPPER)
# The publisher is the developer that software centres show, from the metainfo.
file(READ "${source}/data/io.github.trempal.Trempal.metainfo.xml" metainfo)
string(REGEX MATCH "<developer[^>]*>[ \t\r\n]*<name>([^<]+)</name>" _ "${metainfo}")
set(PUBLISHER "${CMAKE_MATCH_1}")
if(PUBLISHER STREQUAL "")
  message(FATAL_ERROR "windows-package: the metainfo names no developer")
endif()

set(name trempal-${VERSION}-x64)
set(stage "${OUT}/${name}")
file(REMOVE_RECURSE "${stage}")
file(MAKE_DIRECTORY "${stage}")
file(COPY_FILE "${EXE}" "${stage}/trempal.exe")
# Windows 10's Notepad before 1809 shows a text with bare line feeds as one line, and takes UTF-8 for ANSI
# without a byte-order mark.
function(write_notepad_text text file)
  string(ASCII 239 187 191 bom)
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE "${file}" "${bom}${text}")
endfunction()
file(READ "${source}/LICENSE" licence)
write_notepad_text("${licence}" "${stage}/LICENSE.txt")
file(READ "${source}/data/windows/README.txt" readme)
string(CONFIGURE "${readme}" readme @ONLY)
write_notepad_text("${readme}" "${stage}/README.txt")

# The zip holds the three files at its top, as Explorer's "Extract all" puts them in a folder of the zip's name.
file(REMOVE "${OUT}/${name}.zip")
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf "${OUT}/${name}.zip" --format=zip
                        trempal.exe LICENSE.txt README.txt
                WORKING_DIRECTORY "${stage}" COMMAND_ERROR_IS_FATAL ANY)

# wixl finds its sources by relative paths only (the icon among them, which the zip does not hold), and takes no
# Cyrillic in a -D value: everything is written in.
file(COPY_FILE "${source}/assets/trempal.ico" "${stage}/trempal.ico")
configure_file("${source}/data/windows/trempal.wxs.in" "${OUT}/${name}.wxs" @ONLY)
file(REMOVE "${OUT}/${name}.msi")
# wixl and msibuild read and write the package's strings in the code page of WINDOWS_LANGUAGE (1252 otherwise, where
# Cyrillic comes out empty or crashes them), but wixl leaves the database marked as code page 0; the _ForceCodepage
# table marks it as 1251, or an English Windows shows every Russian string as mojibake.
execute_process(COMMAND ${CMAKE_COMMAND} -E env WINDOWS_LANGUAGE=ru
                        ${WIXL} --arch x64 --output "${OUT}/${name}.msi" "${OUT}/${name}.wxs"
                WORKING_DIRECTORY "${stage}" COMMAND_ERROR_IS_FATAL ANY)
# wixl writes a value of HKMU (HKLM for an install for every user, HKCU for one for the player alone) with the
# root 4, which Windows Installer does not know; HKMU is -1.
execute_process(COMMAND ${MSIINFO} export "${OUT}/${name}.msi" Registry OUTPUT_VARIABLE registry
                COMMAND_ERROR_IS_FATAL ANY)
string(REGEX REPLACE "\n([^\t\r\n]+)\t4\t" "\n\\1\t-1\t" registry "${registry}")
if(NOT registry MATCHES "\t-1\t")
  message(FATAL_ERROR "windows-package: the package writes no value of HKMU")
endif()
file(WRITE "${OUT}/tables/_ForceCodepage.idt" "\r\n\r\n1251\t_ForceCodepage\r\n")
file(WRITE "${OUT}/tables/Registry.idt" "${registry}")
foreach(table _ForceCodepage Registry)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env WINDOWS_LANGUAGE=ru
                          ${MSIBUILD} "${OUT}/${name}.msi" -i "${OUT}/tables/${table}.idt"
                  COMMAND_ERROR_IS_FATAL ANY)
endforeach()
message(STATUS "Windows packages: ${OUT}/${name}.msi, ${OUT}/${name}.zip")
