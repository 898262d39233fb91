# kel_os2_program(target file [ALL] SOURCES sources...) builds a real OS/2
# program, the LX executable named file (a path below the top build
# directory), from the sources, our own C library subset (platform/libc) and
# the runtime in real/: the host g++ in 32-bit freestanding mode, GNU ld with
# our linker script at fixed addresses with the relocations kept, and our
# converter from that ELF file to LX. The ELF file stays beside it, as
# target.elf in this directory's build directory. With ALL the target is part
# of the default build. Every file that includes this one gets the variables
# below; the converter is defined once.
include(${CMAKE_CURRENT_LIST_DIR}/../libc/real_program.cmake)

set(KEL_OS2_REAL_DIR ${CMAKE_CURRENT_LIST_DIR}/real)
set(KEL_OS2_LINKER_SCRIPT ${KEL_OS2_REAL_DIR}/kelvorit.ld)

# The converter, a program for this machine.
if(NOT TARGET elf2lx)
  add_executable(elf2lx
    ${KEL_OS2_REAL_DIR}/elf2lx.cpp ${KEL_OS2_REAL_DIR}/elf_image.cpp
    ${KEL_OS2_REAL_DIR}/lx_convert.cpp ${KEL_OS2_REAL_DIR}/lx_write.cpp
    ${KEL_OS2_REAL_DIR}/lx_imports.cpp)
  target_include_directories(elf2lx PRIVATE ${CMAKE_SOURCE_DIR})
  kel_host_options(elf2lx)
endif()

# How every OS/2 program is linked: at fixed addresses, with the relocations
# kept for the converter. The system's entry points stay undefined here; the
# converter makes them imports, and refuses any other undefined name.
set(KEL_OS2_LINK_OPTIONS -m elf_i386 -nostdlib -static --gc-sections --emit-relocs
  --unresolved-symbols=ignore-all --orphan-handling=error)

function(kel_os2_program target file)
  cmake_parse_arguments(PARSE_ARGV 2 arg "ALL" "" "SOURCES")
  set(real ${KEL_OS2_REAL_DIR})
  set(script ${KEL_OS2_LINKER_SCRIPT})

  set(objects ${target}_objects)
  kel_real_program_objects(${objects} os2 OPTIONS -m32 -O2 SOURCES ${arg_SOURCES}
    ${real}/startup.cpp ${real}/call16.cpp ${real}/vio_calls.cpp ${real}/kbd_calls.cpp
    ${real}/libc_bottom.cpp)

  set(elf ${CMAKE_CURRENT_BINARY_DIR}/${target}.elf)
  set(out ${CMAKE_BINARY_DIR}/${file})
  get_filename_component(out_dir ${out} DIRECTORY)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_LINKER} ${KEL_OS2_LINK_OPTIONS} -T ${script} -Map=${CMAKE_CURRENT_BINARY_DIR}/${target}.map
      -o ${elf} $<TARGET_OBJECTS:${objects}>
    COMMAND ${CMAKE_COMMAND} -E make_directory ${out_dir}
    COMMAND $<TARGET_FILE:elf2lx> ${elf} ${out}
    DEPENDS ${objects} $<TARGET_OBJECTS:${objects}> ${script} elf2lx
    COMMAND_EXPAND_LISTS
    COMMENT "Linking the OS/2 program ${file}")
  kel_real_program_target(${target} ${out} ${arg_ALL})
endfunction()
