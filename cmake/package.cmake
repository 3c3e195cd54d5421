# The Debian package, made by CPack from the install rules (`make deb`
# configures a build for /usr with the Debian documentation layout).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME voca)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The voca developers")
set(CPACK_PACKAGE_CONTACT "The voca developers <voca@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "text-mode Spanish dictionary of computing terms")
# CPack puts the summary first and indents the text; an empty line is a
# paragraph break.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "El Voca's is a dictionary of the computing terms of the PC era, with its
screens in Spanish: DOS commands, keys, abbreviations, acronyms and symbols,
and the words of Basic, Cobol, C, Dbase and Pascal.  Terms are browsed in
alphabetical order on an 80x25 screen as cards with a grid of categories,
found by their beginning, and asked in a ten-question quiz; six help sheets
and an animated title come with it.

The package also holds vocadb, the tool that builds, checks, searches and
exports the dictionary's dBASE III table and its index.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Real tones need the sound server's client library, loaded when present;
# vocadb's dictd export is compressed by dictzip when it is there.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libpulse0, dictzip")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_STRIP_FILES ON)
include(CPack)
