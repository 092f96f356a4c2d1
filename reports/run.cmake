# Card figures, totals sheet, analysis run and audit report.
target_sources(reports PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/analysis_run.h
  ${CMAKE_CURRENT_LIST_DIR}/card_figures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/totals_sheet.cpp
  ${CMAKE_CURRENT_LIST_DIR}/analysis_run.cpp
  ${CMAKE_CURRENT_LIST_DIR}/run_tables.cpp    # the sheets the run reads, once each
  ${CMAKE_CURRENT_LIST_DIR}/data_check.cpp)   # the look at the data before the run

target_sources(reports PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/audit_figures.cpp   # improvers, target, least read, below average
  ${CMAKE_CURRENT_LIST_DIR}/audit_report.cpp    # the audit step: sheet, then page
  ${CMAKE_CURRENT_LIST_DIR}/audit_page.cpp)     # the audit page's four panels
