# kel_dos_program(target file [ALL] SOURCES sources...) builds a real-mode DOS
# program, the EXE file named file in the top build directory, from the
# sources, our own C library subset (platform/libc) and the runtime beside
# this file: the host g++ in 16-bit mode, our start-up code, GNU ld with our
# linker script, and objcopy to the EXE file the script lays out. With ALL
# the target is part of the default build.
include_guard(GLOBAL)

function(kel_dos_program target file)
  cmake_parse_arguments(PARSE_ARGV 2 arg "ALL" "" "SOURCES")
  set(real ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/real)
  set(libc ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../libc)
  set(script ${real}/kelvorit.ld)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=include
    OUTPUT_VARIABLE gcc_include OUTPUT_STRIP_TRAILING_WHITESPACE)

  set(objects ${target}_objects)
  add_library(${objects} OBJECT EXCLUDE_FROM_ALL ${arg_SOURCES}
    ${real}/startup.cpp ${real}/gate.cpp ${real}/far.cpp ${real}/handle_write.cpp
    ${libc}/format.cpp ${libc}/string.cpp ${libc}/qsort.cpp ${libc}/heap.cpp
    ${libc}/divdi.cpp ${libc}/print.cpp)
  target_compile_options(${objects} PRIVATE
    -m16 -march=i386 -ffreestanding -fno-exceptions -fno-rtti -Os -g0
    -fno-pie -fno-asynchronous-unwind-tables -fno-stack-protector
    -fno-threadsafe-statics -fno-use-cxa-atexit -fno-tree-loop-distribute-patterns
    --param=min-pagesize=0 -ffunction-sections -fdata-sections
    -mpreferred-stack-boundary=2 -nostdinc
    -Wall -Wextra -Wpedantic -Wshadow)
  if(KELVORIT_WERROR)
    target_compile_options(${objects} PRIVATE -Werror)
  endif()
  target_compile_definitions(${objects} PRIVATE KELVORIT_TARGET_DOS)
  target_include_directories(${objects} BEFORE PRIVATE ${libc}/include ${CMAKE_SOURCE_DIR})
  # The compiler's own freestanding headers (stdint.h, stddef.h, stdarg.h):
  # CMake drops them from include directories as implicit, so name them here.
  target_compile_options(${objects} PRIVATE -isystem ${gcc_include})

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
  if(arg_ALL)
    add_custom_target(${target} ALL DEPENDS ${out})
  else()
    add_custom_target(${target} DEPENDS ${out})
  endif()
endfunction()
