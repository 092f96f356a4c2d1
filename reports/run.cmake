# Card figures, totals sheet and analysis run (sources and tests).
target_sources(reports PRIVATE ${CMAKE_CURRENT_LIST_DIR}/analysis.h)
