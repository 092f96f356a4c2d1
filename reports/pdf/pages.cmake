# The PDF writer is a library of its own that needs nothing but FreeType and the program's one
# file writer in common (standard library only): no store, no Qt. The ranking report and the
# card pages are drawn on it.
add_library(pdf STATIC
  ${CMAKE_CURRENT_LIST_DIR}/canvas.cpp          # pages as PDF content streams
  ${CMAKE_CURRENT_LIST_DIR}/pdf_file.cpp        # objects, streams, cross-reference table
  ${CMAKE_CURRENT_LIST_DIR}/pdf_syntax.cpp      # numbers, text strings
  ${CMAKE_CURRENT_LIST_DIR}/font_use.cpp        # a font as one document uses it
  ${CMAKE_CURRENT_LIST_DIR}/font_subset.cpp     # the used glyphs cut out of a font
  ${CMAKE_CURRENT_LIST_DIR}/truetype_font.cpp   # a TrueType font in memory
  ${CMAKE_CURRENT_LIST_DIR}/sfnt.cpp            # the font file's table container
  ${CMAKE_CURRENT_LIST_DIR}/font_set.cpp        # the fonts of one run, by name
  ${CMAKE_CURRENT_LIST_DIR}/font_strip.cpp      # glyphs without hinting for embedding
  ${CMAKE_CURRENT_LIST_DIR}/report_fonts.cpp)   # the three report fonts, foot lines
target_include_directories(pdf PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(pdf PRIVATE PkgConfig::FREETYPE common)

target_sources(reports PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/run_fonts.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/document_date.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/fitted_text.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/text_case.cpp     # names in capitals (ICU)
  ${CMAKE_CURRENT_SOURCE_DIR}/ranking_report.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/card_pages.cpp)
