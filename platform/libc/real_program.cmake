# kel_real_program_objects(objects tgt OPTIONS options... SOURCES sources...)
# makes the object library of a real DOS or OS/2 program (tgt dos or os2):
# the sources and our own C library subset, compiled by the host g++ as
# freestanding code (no exceptions, no RTTI, no standard library) with the
# options both real programs share and the target's own mode and
# optimisation options.
include_guard(GLOBAL)

function(kel_real_program_objects objects tgt)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "OPTIONS;SOURCES")
  string(TOUPPER ${tgt} upper)
  add_library(${objects} OBJECT EXCLUDE_FROM_ALL ${arg_SOURCES} ${KEL_LIBC_SOURCES})
  target_compile_options(${objects} PRIVATE ${arg_OPTIONS}
    -march=i386 -ffreestanding -fno-exceptions -fno-rtti -g0
    -fno-pie -fno-asynchronous-unwind-tables -fno-stack-protector
    -fno-threadsafe-statics -fno-use-cxa-atexit -fno-tree-loop-distribute-patterns
    -ffunction-sections -fdata-sections -mpreferred-stack-boundary=2 -nostdinc
    -Wall -Wextra -Wpedantic -Wshadow)
  # The OS/2 program computes floats on the x87 unit, which keeps results
  # wider than float; g++ 12 rounds a C++ float to its type only where it is
  # stored, so every float variable is stored, and the program computes the
  # same floats as the host with SSE does. (The DOS programs have no x87
  # code: dos_program.cmake.)
  target_compile_options(${objects} PRIVATE -ffloat-store)
  if(KELVORIT_WERROR)
    target_compile_options(${objects} PRIVATE -Werror)
  endif()
  target_compile_definitions(${objects} PRIVATE KELVORIT_TARGET_${upper})
  kel_libc_headers(${objects})
endfunction()

# The C library's headers for target, before the compiler's own
# freestanding ones, which CMake drops from include directories as implicit
# and so are named here.
function(kel_libc_headers target)
  target_include_directories(${target} BEFORE PRIVATE ${KEL_LIBC_INCLUDE} ${CMAKE_SOURCE_DIR})
  target_compile_options(${target} PRIVATE -isystem ${KEL_GCC_INCLUDE})
endfunction()

# The target that makes the program file out; with all true, as part of the
# default build.
function(kel_real_program_target target out all)
  if(all)
    add_custom_target(${target} ALL DEPENDS ${out})
  else()
    add_custom_target(${target} DEPENDS ${out})
  endif()
endfunction()
