# Highlight charts.
target_sources(reports PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/highlight_figures.cpp   # top fives, class average, months
  ${CMAKE_CURRENT_LIST_DIR}/highlight_charts.cpp)   # the two chart files
