# The archives for DOS and OS/2 users, part of the default build beside the
# programs they carry:
# - KELVORIT.ZIP, a FreeDOS package laid out as FreeDOS's package tools
#   install it: APPINFO/KELVORIT.LSM (its description), BIN/KELVORIT.EXE,
#   DOC/KELVORIT/ (the README and the licence) and SOURCE/KELVORIT/
#   SOURCES.ZIP (the sources it is built from);
# - KELVOS2.ZIP, for ArcaOS and Warp users: the OS/2 program, its README and
#   licence, and a FILE_ID.DIZ, the description archives for OS/2 carry.
# Text files are written with CR LF line ends; the README is ASCII, the
# same in every code page DOS and OS/2 use.
string(TIMESTAMP KEL_ARCHIVE_DATE "%Y-%m-%d" UTC)
set(kel_archive_dir ${CMAKE_BINARY_DIR}/archives)
configure_file(${CMAKE_CURRENT_LIST_DIR}/freedos/KELVORIT.LSM.in ${kel_archive_dir}/KELVORIT.LSM
  @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/os2/FILE_ID.DIZ.in ${kel_archive_dir}/FILE_ID.DIZ @ONLY)
set(kel_make_archive ${CMAKE_CURRENT_LIST_DIR}/make_archive.cmake)

# The sources: the top folder's files and its source folders, whole.
set(kel_source_folders app bench cmake core doc linux packaging platform tests tools ui)
set(kel_source_files)
foreach(folder ${kel_source_folders})
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*)
  list(APPEND kel_source_files ${found})
endforeach()
set(kel_top_files CMakeLists.txt LICENSE README.md)
foreach(file ${kel_top_files})
  list(APPEND kel_source_files ${CMAKE_SOURCE_DIR}/${file})
endforeach()
add_custom_command(OUTPUT ${kel_archive_dir}/SOURCES.ZIP
  COMMAND ${CMAKE_COMMAND} -E rm -f ${kel_archive_dir}/SOURCES.ZIP
  COMMAND ${CMAKE_COMMAND} -E tar cf ${kel_archive_dir}/SOURCES.ZIP --format=zip --
    ${kel_top_files} ${kel_source_folders}
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
  DEPENDS ${kel_source_files}
  COMMENT "Archiving the sources")

set(kel_freedos_zip ${CMAKE_BINARY_DIR}/KELVORIT.ZIP)
add_custom_command(OUTPUT ${kel_freedos_zip}
  COMMAND ${CMAKE_COMMAND} -DARCHIVE=${kel_freedos_zip} -DSTAGE=${kel_archive_dir}/freedos
    "-DFILES=BIN/KELVORIT.EXE=${CMAKE_BINARY_DIR}/KELVORIT.EXE\;SOURCE/KELVORIT/SOURCES.ZIP=${kel_archive_dir}/SOURCES.ZIP"
    "-DTEXT_FILES=APPINFO/KELVORIT.LSM=${kel_archive_dir}/KELVORIT.LSM\;DOC/KELVORIT/README.TXT=${CMAKE_SOURCE_DIR}/README.md\;DOC/KELVORIT/LICENSE.TXT=${CMAKE_SOURCE_DIR}/LICENSE"
    -P ${kel_make_archive}
  DEPENDS kelvorit_exe ${CMAKE_BINARY_DIR}/KELVORIT.EXE ${kel_archive_dir}/SOURCES.ZIP
    ${kel_archive_dir}/KELVORIT.LSM ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/LICENSE
    ${kel_make_archive}
  COMMENT "Making the FreeDOS package KELVORIT.ZIP")

set(kel_os2_zip ${CMAKE_BINARY_DIR}/KELVOS2.ZIP)
add_custom_command(OUTPUT ${kel_os2_zip}
  COMMAND ${CMAKE_COMMAND} -DARCHIVE=${kel_os2_zip} -DSTAGE=${kel_archive_dir}/os2
    "-DFILES=KELVORIT.EXE=${CMAKE_BINARY_DIR}/os2/KELVORIT.EXE"
    "-DTEXT_FILES=README.TXT=${CMAKE_SOURCE_DIR}/README.md\;LICENSE.TXT=${CMAKE_SOURCE_DIR}/LICENSE\;FILE_ID.DIZ=${kel_archive_dir}/FILE_ID.DIZ"
    -P ${kel_make_archive}
  DEPENDS kelvorit_lx ${CMAKE_BINARY_DIR}/os2/KELVORIT.EXE ${kel_archive_dir}/FILE_ID.DIZ
    ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/LICENSE ${kel_make_archive}
  COMMENT "Making the OS/2 archive KELVOS2.ZIP")

add_custom_target(kelvorit_archives ALL DEPENDS ${kel_freedos_zip} ${kel_os2_zip})
