# The Windows program: a GUI executable (no console window beside it) with its icon and version
# information. The installer is made from the build folder by scripts/windows/build.sh.
enable_language(RC)
set(ORVELIN_ICON ${CMAKE_CURRENT_LIST_DIR}/orvelin.ico)
configure_file(${CMAKE_CURRENT_LIST_DIR}/orvelin.rc.in ${CMAKE_BINARY_DIR}/packaging/orvelin.rc @ONLY)
if(TARGET orvelin)
  target_sources(orvelin PRIVATE ${CMAKE_BINARY_DIR}/packaging/orvelin.rc)
  set_target_properties(orvelin PROPERTIES WIN32_EXECUTABLE ON)
endif()

# The toolkit's Turkish button texts ("Tamam", "Evet", "Hayır") are Qt's own translation file,
# the same for every system (Debian's qt6-translations-l10n). Qt looks for it through qt.conf
# beside the executable; in the build folder the plugins stay in the dependency prefix.
set(ORVELIN_QT_TRANSLATION /usr/share/qt6/translations/qtbase_tr.qm
  CACHE FILEPATH "Qt's Turkish translation, shipped beside orvelin.exe")
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/bin/translations)
configure_file(${ORVELIN_QT_TRANSLATION} ${CMAKE_BINARY_DIR}/bin/translations/qtbase_tr.qm COPYONLY)
file(WRITE ${CMAKE_BINARY_DIR}/bin/qt.conf
  "[Paths]\nPrefix=.\nPlugins=Z:${ORVELIN_WINDOWS_PREFIX}/plugins\nTranslations=translations\n")
