# The Windows build makes the test programs that run under Wine without a Linux peer: the file
# writer's Windows branches, UTF-8, the store's tables and dates, and the window. The others read
# their results back with Linux programs (Python's openpyxl, qpdf, poppler, a local SMTP server)
# and stay with the Linux build. Libraries are built as far as these programs need them.
set(ORVELIN_WINDOWS_TEST_PROGRAMS common_test store_tables_test app_test)

function(orvelin_collect_executables dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  set(found)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "EXECUTABLE" OR type STREQUAL "STATIC_LIBRARY" OR type STREQUAL "OBJECT_LIBRARY")
      list(APPEND found ${t})
    endif()
  endforeach()
  foreach(sub IN LISTS subdirs)
    orvelin_collect_executables(${sub} sub_found)
    list(APPEND found ${sub_found})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

orvelin_collect_executables(${PROJECT_SOURCE_DIR} all_executables)
foreach(t IN LISTS all_executables)
  if(NOT t STREQUAL "orvelin" AND NOT t IN_LIST ORVELIN_WINDOWS_TEST_PROGRAMS)
    set_target_properties(${t} PROPERTIES EXCLUDE_FROM_ALL TRUE)
  endif()
endforeach()
