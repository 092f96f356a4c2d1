# The one way a test program is made and registered:
#
#   orvelin_test(NAME SOURCES file... [LIBRARIES target...] [MAIN gtest|qt_widgets|qt_core|own]
#                [DEFINITIONS NAME=value...] [ENVIRONMENT NAME=value...] [TIMEOUT seconds])
#
# One program per module (its tests/ folder) links the module and tests/support. Each GoogleTest
# case becomes one ctest test named Suite.Case, listed when the program is built (when ctest
# runs, for the Windows build). MAIN picks the main function: GoogleTest's (the default), one
# QApplication for widget tests (headless unless a platform is given; leak checking skips Qt's
# allocations that live as long as the process), one QCoreApplication for code that runs in
# Qt's event loop, or a main among the sources. TIMEOUT is for each test, in seconds (ctest's
# default of 1500 when not given).

function(orvelin_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "MAIN;TIMEOUT"
    "SOURCES;LIBRARIES;DEFINITIONS;ENVIRONMENT")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "orvelin_test(${name}): unknown arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT arg_MAIN)
    set(arg_MAIN gtest)
  endif()
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LIBRARIES} test_support)
  set(environment ${arg_ENVIRONMENT})
  if(arg_MAIN STREQUAL "gtest")
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  elseif(arg_MAIN STREQUAL "qt_widgets")
    target_link_libraries(${name} PRIVATE qt_test_main GTest::gtest)
    list(APPEND environment "QT_QPA_PLATFORM=offscreen"
      "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/support/qt_leaks.supp")
  elseif(arg_MAIN STREQUAL "qt_core")
    target_link_libraries(${name} PRIVATE qt_core_test_main GTest::gtest)
  elseif(arg_MAIN STREQUAL "own")
    target_link_libraries(${name} PRIVATE GTest::gtest)
  else()
    message(FATAL_ERROR "orvelin_test(${name}): MAIN ${arg_MAIN} is not one of gtest, "
      "qt_widgets, qt_core, own")
  endif()
  if(arg_DEFINITIONS)
    target_compile_definitions(${name} PRIVATE ${arg_DEFINITIONS})
  endif()
  if(NOT arg_TIMEOUT)
    set(arg_TIMEOUT 1500)  # ctest's own default
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "${environment}" TIMEOUT ${arg_TIMEOUT})
endfunction()
