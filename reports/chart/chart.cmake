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
orvelin_reports_test(reports_chart_test 30
  ${CHART_TEST_DIR}/sample_figures.cpp
  ${CHART_TEST_DIR}/chart_test.cpp)
