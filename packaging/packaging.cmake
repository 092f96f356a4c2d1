# Installation layout and packages: the desktop entry, icon and AppStream file, and CPack
# configurations for a Debian package and a tarball. Windows has its own installer
# (packaging/windows/, made by scripts/windows/build.sh).
set(ORVELIN_APP_ID org.orvelin.Orvelin)
set(ORVELIN_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})

if(WIN32)
  include(${ORVELIN_PACKAGING_DIR}/windows/windows.cmake)
  return()
else()
  include(GNUInstallDirs)
  install(FILES ${ORVELIN_PACKAGING_DIR}/${ORVELIN_APP_ID}.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${ORVELIN_PACKAGING_DIR}/${ORVELIN_APP_ID}.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  install(FILES ${ORVELIN_PACKAGING_DIR}/${ORVELIN_APP_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

  # Debian's documentation files: the copyright (ours and the report fonts') and a changelog
  # compressed without a time stamp, as the policy asks.
  set(doc_dir ${CMAKE_BINARY_DIR}/packaging/doc)
  file(READ ${ORVELIN_PACKAGING_DIR}/copyright.head copyright_text)
  # The fonts' own Debian copyright files, their first stanza narrowed to the copied file.
  foreach(font_package_and_files
      "fonts-liberation2|usr/share/orvelin/font/arial.ttf usr/share/orvelin/font/arialbd.ttf"
      "fonts-dejavu-core|usr/share/orvelin/font/DejaVuSans.ttf")
    string(REPLACE "|" ";" parts "${font_package_and_files}")
    list(GET parts 0 font_package)
    list(GET parts 1 font_files)
    set(font_copyright /usr/share/doc/${font_package}/copyright)
    if(EXISTS ${font_copyright})
      file(READ ${font_copyright} font_text)
      string(FIND "${font_text}" "Files: *" files_at)
      if(files_at GREATER -1)
        string(SUBSTRING "${font_text}" ${files_at} -1 font_text)
        string(REPLACE "Files: *" "Files: ${font_files}" font_text "${font_text}")
        string(APPEND copyright_text "\n${font_text}")
      endif()
    endif()
  endforeach()
  file(WRITE ${doc_dir}/copyright "${copyright_text}")
  add_custom_command(OUTPUT ${doc_dir}/changelog.gz ${doc_dir}/orvelin.1.gz
    COMMAND gzip -9nc ${ORVELIN_PACKAGING_DIR}/changelog > ${doc_dir}/changelog.gz
    COMMAND gzip -9nc ${ORVELIN_PACKAGING_DIR}/orvelin.1 > ${doc_dir}/orvelin.1.gz
    DEPENDS ${ORVELIN_PACKAGING_DIR}/changelog ${ORVELIN_PACKAGING_DIR}/orvelin.1
    COMMENT "Compressing the package changelog and manual page")
  add_custom_target(package_docs ALL DEPENDS ${doc_dir}/changelog.gz ${doc_dir}/orvelin.1.gz)
  if(TARGET orvelin)
    add_dependencies(orvelin package_docs)
  endif()
  install(FILES ${doc_dir}/copyright ${doc_dir}/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/orvelin)
  install(FILES ${doc_dir}/orvelin.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

set(CPACK_PACKAGE_NAME orvelin)
set(CPACK_PACKAGE_VENDOR Orvelin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "reading log and report cards for a class teacher")
set(CPACK_PACKAGE_INSTALL_DIRECTORY Orvelin)
set(CPACK_STRIP_FILES ON)

set(CPACK_GENERATOR DEB TGZ)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Orvelin <orvelin@example.org>")
set(CPACK_PACKAGE_DESCRIPTION
  "Orvelin keeps a class's reading log and the parents' mail addresses in one
workbook, turns the log into printable PDF reports (a class ranking and a
report card for every student) and mails each card to the parent.")
# Library dependencies come from dpkg-shlibdeps, never typed by hand. The rest are not
# libraries: the toolkit's Turkish button texts ("Evet", "Hayır", "Tamam"), its platform
# plugins (only a recommendation of libqt6gui6; without them no window opens) and the emoji
# font the buttons' 🔄 💾 🚀 🎯 need (without it they show as empty boxes).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n, qt6-qpa-plugins, fonts-noto-color-emoji")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)

include(CPack)
