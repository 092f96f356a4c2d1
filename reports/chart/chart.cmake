# The chart layer on the PDF canvas: figures, panels, axes, bars, lines, pies, legends.
target_sources(reports PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/colour.cpp   # "#RRGGBB" colours
  ${CMAKE_CURRENT_LIST_DIR}/axes.cpp     # what one panel records
  ${CMAKE_CURRENT_LIST_DIR}/figure.cpp)  # panel grid, drawing, crop and save
