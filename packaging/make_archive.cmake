# Run at build time (cmake -P) to make one ZIP archive: the files given, each
# as NAME=SOURCE (a path inside the archive, then the file it holds), the
# text ones given as TEXT_NAME=SOURCE written with CR LF line ends, as DOS
# and OS/2 read them; the archive's entries carry the time of
# SOURCE_DATE_EPOCH when it is set, so that the same sources make the same
# archive.
#
#   cmake -DARCHIVE=out.zip -DSTAGE=dir "-DFILES=a=b;..." "-DTEXT_FILES=..." -P make_archive.cmake
cmake_minimum_required(VERSION 3.20)
file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${STAGE})
set(names)
foreach(entry IN LISTS FILES TEXT_FILES)
  string(FIND "${entry}" "=" at)
  string(SUBSTRING "${entry}" 0 ${at} name)
  math(EXPR from "${at} + 1")
  string(SUBSTRING "${entry}" ${from} -1 source)
  get_filename_component(folder ${STAGE}/${name} DIRECTORY)
  file(MAKE_DIRECTORY ${folder})
  if(entry IN_LIST TEXT_FILES)
    file(READ ${source} text)
    string(REPLACE "\r\n" "\n" text "${text}")
    string(REPLACE "\n" "\r\n" text "${text}")
    file(WRITE ${STAGE}/${name} "${text}")
  else()
    file(COPY_FILE ${source} ${STAGE}/${name})
  endif()
  list(APPEND names ${name})
endforeach()
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(mtime "--mtime=@$ENV{SOURCE_DATE_EPOCH}")
else()
  set(mtime)
endif()
file(REMOVE ${ARCHIVE})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${ARCHIVE} --format=zip ${mtime} -- ${names}
  WORKING_DIRECTORY ${STAGE} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "could not make ${ARCHIVE}")
endif()
