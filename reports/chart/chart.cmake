# The chart layer on the PDF canvas: figures, panels, axes, bars, lines, pies, legends.
target_sources(reports PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/colour.cpp         # "#RRGGBB" colours
  ${CMAKE_CURRENT_LIST_DIR}/axes.cpp           # what one panel records
  ${CMAKE_CURRENT_LIST_DIR}/ticks.cpp          # automatic ranges, nice ticks, tick labels
  ${CMAKE_CURRENT_LIST_DIR}/pen.cpp            # drawing that keeps the box it covers
  ${CMAKE_CURRENT_LIST_DIR}/panel_drawing.cpp  # one panel: frame, ticks, data, legend
  ${CMAKE_CURRENT_LIST_DIR}/figure.cpp)        # panel grid, drawing, crop and save

# Tests read the figures back with poppler-utils, qpdf and a second renderer.
set(CHART_TEST_DIR ${CMAKE_CURRENT_LIST_DIR}/tests)
add_executable(reports_chart_test
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/pages/pdf_reader.cpp
  ${CHART_TEST_DIR}/sample_figures.cpp
  ${CHART_TEST_DIR}/chart_test.cpp)
target_link_libraries(reports_chart_test PRIVATE reports test_support GTest::gtest_main)
add_dependencies(reports_chart_test report_fonts)
gtest_discover_tests(reports_chart_test DISCOVERY_TIMEOUT 30)
