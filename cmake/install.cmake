# What `cmake --install` puts where, under the GNU folder names: the two
# programs, the ready dictionary folder, the manual pages with this build's
# version, data folder and README written in, the desktop entry with its
# icon and metainfo, the shell completion of vocadb, the licence and the
# README.
option(VOCA_DEBIAN_DOCS "Install the documentation as a Debian package lays it out" OFF)

install(TARGETS voca RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET vocadb)
  install(TARGETS vocadb RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
if(VOCA_DATA_FILES)
  install(FILES ${VOCA_DATA_FILES} DESTINATION ${CMAKE_INSTALL_DATADIR}/voca)
endif()

foreach(page voca.6 vocadb.1)
  string(REGEX REPLACE ".*\\." "" section ${page})
  set(source ${CMAKE_SOURCE_DIR}/data/man/${page})
  set(filled ${CMAKE_BINARY_DIR}/man/${page})
  configure_file(${source} ${filled} @ONLY)
  if(VOCA_DEBIAN_DOCS)
    add_custom_command(OUTPUT ${filled}.gz
      COMMAND gzip -9nc ${filled} > ${filled}.gz
      DEPENDS ${filled} VERBATIM)
    add_custom_target(man_${section} ALL DEPENDS ${filled}.gz)
    install(FILES ${filled}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
  else()
    install(FILES ${filled} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
  endif()
endforeach()

install(FILES ${CMAKE_SOURCE_DIR}/data/desktop/voca.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The icon (the main screen's logo, drawn by tools/make-icons) in the sizes
# of the desktop's icon theme, and what software centres show of the program.
install(FILES ${CMAKE_SOURCE_DIR}/data/icons/voca.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES ${CMAKE_SOURCE_DIR}/data/icons/${size}x${size}/voca.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
configure_file(${CMAKE_SOURCE_DIR}/data/desktop/voca.metainfo.xml.in
  ${CMAKE_BINARY_DIR}/desktop/org.example.voca.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/desktop/org.example.voca.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/data/completion/vocadb.bash
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME vocadb)

if(VOCA_DEBIAN_DOCS)
  # A Debian package carries its licence as doc/NAME/copyright and its
  # history as doc/NAME/changelog.gz.
  configure_file(${CMAKE_SOURCE_DIR}/cmake/debian/copyright.in
    ${CMAKE_BINARY_DIR}/debian/copyright @ONLY)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/debian/changelog.in
    ${CMAKE_BINARY_DIR}/debian/changelog @ONLY)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/debian/changelog.gz
    COMMAND gzip -9nc ${CMAKE_BINARY_DIR}/debian/changelog > ${CMAKE_BINARY_DIR}/debian/changelog.gz
    DEPENDS ${CMAKE_BINARY_DIR}/debian/changelog VERBATIM)
  add_custom_target(debian_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/debian/changelog.gz)
  # The README, which the manual pages point to for the spreadsheet steps,
  # compressed as Debian keeps documents of more than a few kilobytes.
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/debian/README.md.gz
    COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/README.md > ${CMAKE_BINARY_DIR}/debian/README.md.gz
    DEPENDS ${CMAKE_SOURCE_DIR}/README.md VERBATIM)
  add_custom_target(debian_readme ALL DEPENDS ${CMAKE_BINARY_DIR}/debian/README.md.gz)
  install(FILES ${CMAKE_BINARY_DIR}/debian/copyright ${CMAKE_BINARY_DIR}/debian/changelog.gz
    ${CMAKE_BINARY_DIR}/debian/README.md.gz
    DESTINATION ${CMAKE_INSTALL_DOCDIR})
else()
  install(FILES ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/README.md
    DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()
