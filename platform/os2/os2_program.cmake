# kel_os2_program(target file [ALL] SOURCES sources...) builds a real OS/2
# program, the LX executable named file (a path below the top build
# directory), from the sources, our own C library subset (platform/libc) and
# the real OS/2 runtime: the host g++ in 32-bit freestanding mode, GNU ld with
# our linker script at fixed addresses with the relocations kept, and the
# converter from that ELF file to LX (tools/elf2lx). The ELF file stays beside
# it, as target.elf in this directory's build directory. With ALL the target
# is part of the default build.
include(${CMAKE_CURRENT_LIST_DIR}/../libc/real_program.cmake)

# How every OS/2 program is linked: at fixed addresses, with the relocations
# kept for the converter. The system's entry points stay undefined here; the
# converter makes them imports, and refuses any other undefined name.
set(KEL_OS2_LINK_OPTIONS -m elf_i386 -nostdlib -static --gc-sections --emit-relocs
  --unresolved-symbols=ignore-all --orphan-handling=error)

function(kel_os2_program target file)
  cmake_parse_arguments(PARSE_ARGV 2 arg "ALL" "" "SOURCES")
  set(script ${KEL_OS2_LINKER_SCRIPT})

  set(objects ${target}_objects)
  kel_real_program_objects(${objects} os2 OPTIONS -m32 -O2 SOURCES ${arg_SOURCES}
    ${KEL_OS2_REAL_RUNTIME_SOURCES})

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
