# The Windows program: a GUI executable (no console window beside it) with its icon and version
# information. The installer is made from the build folder by scripts/windows/build.sh.
enable_language(RC)
set(ORVELIN_ICON ${CMAKE_CURRENT_LIST_DIR}/orvelin.ico)
configure_file(${CMAKE_CURRENT_LIST_DIR}/orvelin.rc.in ${CMAKE_BINARY_DIR}/packaging/orvelin.rc @ONLY)
if(TARGET orvelin)
  target_sources(orvelin PRIVATE ${CMAKE_BINARY_DIR}/packaging/orvelin.rc)
  set_target_properties(orvelin PROPERTIES WIN32_EXECUTABLE ON)
endif()
