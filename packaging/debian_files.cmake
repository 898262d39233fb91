# Run by CPack on the staged files before it builds the Debian package: the
# manual page compressed as Debian has them, and the changelog and copyright
# file every Debian package carries.
set(root ${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
set(doc ${root}/share/doc/${CPACK_PACKAGE_NAME})

function(gzip_file file)
  # -n keeps the name and time out of the file, so that builds of the same
  # sources give the same package.
  execute_process(COMMAND gzip -9nf ${file} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip ${file} failed")
  endif()
endfunction()

gzip_file(${root}/share/man/man1/kelvorit.1)
file(COPY ${CPACK_KELVORIT_DEBIAN_DIR}/copyright DESTINATION ${doc})
file(COPY ${CPACK_KELVORIT_DEBIAN_DIR}/changelog DESTINATION ${doc})
gzip_file(${doc}/changelog)
