# Card figures, totals sheet and analysis run (sources and tests).
target_sources(reports PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/analysis.h
  ${CMAKE_CURRENT_LIST_DIR}/card_figures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/totals_sheet.cpp
  ${CMAKE_CURRENT_LIST_DIR}/analysis_run.cpp)

add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/tests/run ${CMAKE_CURRENT_BINARY_DIR}/tests/run)
