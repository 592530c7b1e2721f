# Builds the Windows packages of trempal.exe: trempal-VERSION-x64.msi, with wixl and msibuild, and
# trempal-VERSION-x64.zip, the program with its licence and readme for players who do not install.
# Each holds the same bytes whenever the same files are packed at the same SOURCE_DATE (seconds since 1970; the
# build's, from tools/source-date, unless given).
# Usage: cmake -DEXE=trempal.exe -DVERSION=2.0 -DOUT=folder [-DSOURCE_DATE=seconds] [-DWIXL=wixl -DMSIBUILD=msibuild
#        -DMSIINFO=msiinfo -DZIP=zip] -P windows-package.cmake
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
if(NOT DEFINED ZIP)
  set(ZIP zip)
endif()
get_filename_component(source "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
if(NOT DEFINED SOURCE_DATE)
  execute_process(COMMAND sh "${source}/tools/source-date" OUTPUT_VARIABLE SOURCE_DATE
                  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
endif()
# The zip's and the cabinet's times are local times with no zone, and the summary's are read as local: every tool
# here works in UTC, so the build's zone changes nothing.
set(ENV{TZ} UTC)
set(ENV{SOURCE_DATE_EPOCH} ${SOURCE_DATE})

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

# wixl finds its sources by relative paths only (the icon among them, which the zip does not hold), and takes no
# Cyrillic in a -D value: everything is written in.
file(COPY_FILE "${source}/assets/trempal.ico" "${stage}/trempal.ico")
# Both packages keep each file's time, and the zip its permissions: the build's, not the moment or the umask of the
# copy.
set(files trempal.exe LICENSE.txt README.txt trempal.ico)
list(TRANSFORM files PREPEND "${stage}/" OUTPUT_VARIABLE staged)
file(CHMOD ${staged} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
execute_process(COMMAND touch -d "@${SOURCE_DATE}" ${staged} COMMAND_ERROR_IS_FATAL ANY)

# The zip holds the three files at its top, as Explorer's "Extract all" puts them in a folder of the zip's name.
# Info-ZIP's -X leaves out the extra fields that would carry the builder's user and the files' access and change
# times.
file(REMOVE "${OUT}/${name}.zip")
execute_process(COMMAND ${ZIP} -X -q "${OUT}/${name}.zip" trempal.exe LICENSE.txt README.txt
                WORKING_DIRECTORY "${stage}" COMMAND_ERROR_IS_FATAL ANY)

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
# wixl stamps the package with the moment it ran and a random package code. The times become the build's, and the
# code one worked out from what the package holds (its files, its tables, its time and the tool that wrote it): a
# rebuild is the same package, and any change makes it another, as Windows Installer requires.
execute_process(COMMAND ${WIXL} --version OUTPUT_VARIABLE wixl_version COMMAND_ERROR_IS_FATAL ANY)
set(held "${wixl_version}${SOURCE_DATE}")
foreach(file IN LISTS staged ITEMS "${OUT}/${name}.wxs" "${OUT}/tables/Registry.idt")
  file(SHA256 "${file}" digest)
  string(APPEND held " ${digest}")
endforeach()
string(UUID PACKAGE_CODE NAMESPACE ${UPGRADE_CODE} NAME "${held}" TYPE SHA1 UPPER)
string(TIMESTAMP built "%Y/%m/%d %H:%M:%S" UTC)
file(WRITE "${OUT}/tables/_SummaryInformation.idt"
     "PropertyId\tValue\r\ni2\tl255\r\n_SummaryInformation\tPropertyId\r\n"
     "9\t{${PACKAGE_CODE}}\r\n12\t${built}\r\n13\t${built}\r\n")
foreach(table _ForceCodepage Registry _SummaryInformation)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env WINDOWS_LANGUAGE=ru
                          ${MSIBUILD} "${OUT}/${name}.msi" -i "${OUT}/tables/${table}.idt"
                  COMMAND_ERROR_IS_FATAL ANY)
endforeach()
message(STATUS "Windows packages: ${OUT}/${name}.msi, ${OUT}/${name}.zip")
