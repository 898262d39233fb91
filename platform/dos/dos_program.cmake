# kel_dos_program(target file [ALL] [CPU_MODE source] SOURCES sources...)
# builds a real-mode DOS program, the EXE file named file in the top build
# directory, from the sources, our own C library subset (platform/libc) and
# the real DOS runtime: the host g++ in 16-bit mode, our start-up
# code, GNU ld with our linker script, and objcopy to the EXE file the script
# lays out. With ALL the target is part of the default build. CPU_MODE names
# a source that tells real from virtual-8086 mode in place of the runtime's
# own, for tests of either path.
#
# kel_dos_objects(objects sources...) compiles sources and the C library
# subset as the DOS programs' code is compiled, into the object library
# objects.
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/../libc/real_program.cmake)

function(kel_dos_objects objects)
  # The heap lies past 64 KB of the data segment. The assembler gives string
  # instructions no address-size prefix in 16-bit code, so they would address
  # through SI and DI and wrap at 64 KB; with EDI out of the compiler's hands
  # it can use none of them.
  # -mno-80387: no x87 instruction, so that a 386 or 486SX without a maths
  # coprocessor runs the program; the compiler calls the soft-float helpers.
  kel_real_program_objects(${objects} dos OPTIONS -m16 -Os --param=min-pagesize=0 -ffixed-edi
    -mno-80387 SOURCES ${ARGN} ${KEL_SOFT_FLOAT_SOURCES})
endfunction()

function(kel_dos_program target file)
  cmake_parse_arguments(PARSE_ARGV 2 arg "ALL" "CPU_MODE" "SOURCES")
  set(script ${KEL_DOS_LINKER_SCRIPT})
  if(NOT arg_CPU_MODE)
    set(arg_CPU_MODE ${KEL_DOS_CPU_MODE_SOURCE})
  endif()

  set(objects ${target}_objects)
  kel_dos_objects(${objects} ${arg_SOURCES} ${arg_CPU_MODE} ${KEL_DOS_REAL_RUNTIME_SOURCES})

  set(elf ${CMAKE_CURRENT_BINARY_DIR}/${target}.elf)
  set(out ${CMAKE_BINARY_DIR}/${file})
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_LINKER} -m elf_i386 -nostdlib --gc-sections --orphan-handling=error
      -T ${script} -Map=${CMAKE_CURRENT_BINARY_DIR}/${target}.map
      -o ${elf} $<TARGET_OBJECTS:${objects}>
    COMMAND ${CMAKE_OBJCOPY} -O binary ${elf} ${out}
    DEPENDS ${objects} $<TARGET_OBJECTS:${objects}> ${script}
    COMMAND_EXPAND_LISTS
    COMMENT "Linking the DOS program ${file}")
  kel_real_program_target(${target} ${out} ${arg_ALL})
endfunction()
