# What `cmake --install` puts under the prefix, and the Debian package that
# `cpack -G DEB` makes from the same rules.
include(GNUInstallDirs)

install(TARGETS kelvorit RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/doc/kelvorit.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The programs for other systems, when they were built: the DOS program here,
# the OS/2 program in os2/ below it.
set(KEL_INSTALL_PROGRAMS_DIR ${CMAKE_INSTALL_DATADIR}/kelvorit)
install(FILES ${CMAKE_BINARY_DIR}/KELVORIT.EXE DESTINATION ${KEL_INSTALL_PROGRAMS_DIR} OPTIONAL)
install(FILES ${CMAKE_BINARY_DIR}/os2/KELVORIT.EXE DESTINATION ${KEL_INSTALL_PROGRAMS_DIR}/os2
  OPTIONAL)

set(KELVORIT_MAINTAINER "KELVORIT developers <kelvorit@example.org>"
  CACHE STRING "Maintainer named in the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kelvorit)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "disk usage by directory, as a foldable list in the terminal")
set(CPACK_PACKAGE_VENDOR "KELVORIT developers")
set(CPACK_PACKAGE_CONTACT ${KELVORIT_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [=[kelvorit scans the whole directory tree of a drive, or of the directory it is
given, and shows it as a foldable list: per directory its place in the tree,
a coloured bar of its share of all bytes, its file count, its size and its
percentage. The status line tells how full the file system is. The arrow
keys, Page Up, Page Down, Home and End move; Enter, + and - fold and unfold.
.
It follows no symbolic link, enters no other file system or mount, counts a
file with several hard links once and tells how many directories could not
be read. The same program for DOS and for OS/2, each a KELVORIT.EXE, comes
with it.]=])
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${KELVORIT_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_KELVORIT_DEBIAN_DIR ${CMAKE_CURRENT_LIST_DIR}/debian)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debian_files.cmake)
include(CPack)
