# Highlight charts (sources and tests).
target_sources(reports PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/highlight_figures.cpp   # top fives, class average, months
  ${CMAKE_CURRENT_LIST_DIR}/highlight_charts.cpp)   # the two chart files

# Tests read the real PDFs back with poppler-utils and qpdf.
set(CHARTS_TEST_DIR ${CMAKE_CURRENT_LIST_DIR}/tests/charts)
orvelin_reports_test(reports_charts_test 30
  ${CHARTS_TEST_DIR}/highlight_figures_test.cpp
  ${CHARTS_TEST_DIR}/highlight_charts_test.cpp)
