# Highlight charts (sources and tests).
target_sources(reports PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/highlight_figures.cpp   # top fives, class average, months
  ${CMAKE_CURRENT_LIST_DIR}/highlight_charts.cpp)   # the two chart files

# Tests read the real PDFs back with poppler-utils and qpdf.
set(CHARTS_TEST_DIR ${CMAKE_CURRENT_LIST_DIR}/tests/charts)
add_executable(reports_charts_test
  ${CMAKE_CURRENT_LIST_DIR}/tests/pages/pdf_reader.cpp
  ${CHARTS_TEST_DIR}/highlight_figures_test.cpp
  ${CHARTS_TEST_DIR}/highlight_charts_test.cpp)
target_link_libraries(reports_charts_test PRIVATE reports test_support GTest::gtest_main)
add_dependencies(reports_charts_test report_fonts)
gtest_discover_tests(reports_charts_test DISCOVERY_TIMEOUT 30)
