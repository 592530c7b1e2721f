# The store's sources, named once: its own library and the fuzz project (a build of its own, with clang) take them
# from here. `trempal_store_sources` holds their paths.
set(trempal_store_sources
    ${CMAKE_CURRENT_LIST_DIR}/record_files.cpp ${CMAKE_CURRENT_LIST_DIR}/record_store.cpp
    ${CMAKE_CURRENT_LIST_DIR}/file_calls.h ${CMAKE_CURRENT_LIST_DIR}/record_files.h
    ${CMAKE_CURRENT_LIST_DIR}/record_store.h)
if(WIN32)
  list(APPEND trempal_store_sources ${CMAKE_CURRENT_LIST_DIR}/file_calls_win32.cpp
                                    ${CMAKE_CURRENT_LIST_DIR}/table_win32.cpp)
else()
  list(APPEND trempal_store_sources ${CMAKE_CURRENT_LIST_DIR}/file_calls_posix.cpp
                                    ${CMAKE_CURRENT_LIST_DIR}/table_posix.cpp)
endif()
