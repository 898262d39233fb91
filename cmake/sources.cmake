# Which sources make which program. Every list is set here once, and every
# program and test takes its sources from these lists:
#
#   kelvorit             shared program, OS/2 API layer, Linux stand-in
#   os2/KELVORIT.EXE     shared program, OS/2 API layer, real OS/2, C library
#   KELVORIT.EXE         shared program, DOS, real DOS, C library
#
# The shared program is compiled for both targets; no file of it asks which
# target it is built for (platform/target.h holds what differs).

macro(kel_sources var)
  set(${var} ${ARGN})
  list(TRANSFORM ${var} PREPEND ${CMAKE_SOURCE_DIR}/)
endmacro()

# The shared program: the driver, the directory tree and report, the
# interface, and the text width of code page 437 that both real programs use.
kel_sources(KEL_DRIVE_SOURCES app/drive.cpp)
kel_sources(KEL_RUN_SOURCES app/run.cpp app/usage.cpp)
set(KEL_APP_SOURCES ${KEL_DRIVE_SOURCES} ${KEL_RUN_SOURCES})
kel_sources(KEL_MAIN_SOURCE app/main.cpp)
kel_sources(KEL_CORE_SOURCES core/size_text.cpp core/dir_table.cpp core/report.cpp core/line_text.cpp
  core/size_order.cpp core/file_list.cpp core/tree_change.cpp core/tree_delete.cpp
  core/figure_switch.cpp core/name_filter.cpp)
kel_sources(KEL_UI_SOURCES ui/frame.cpp ui/rows.cpp ui/browser.cpp ui/browser_boxes.cpp
  ui/popup_box.cpp ui/files_box.cpp ui/help_box.cpp ui/filter_box.cpp ui/message_box.cpp ui/tree_keys.cpp)
kel_sources(KEL_CODE_PAGE_SOURCES platform/code_page_text_width.cpp)
# What the DOS and the OS/2 console share, over each one's cell writer.
kel_sources(KEL_CONSOLE_CORE_SOURCES platform/console_core.cpp)
# The program's hooks for a program that has none of them (program_hooks.h).
kel_sources(KEL_HOOK_DEFAULT_SOURCES platform/unsupported/program_hooks.cpp)

# The OS/2 API layer: services, keyboard and console over the OS/2 calls, the
# same source for kelvorit and the LX program.
kel_sources(KEL_OS2_SERVICES_SOURCES platform/os2/services.cpp)
kel_sources(KEL_OS2_DELETE_SOURCES platform/os2/delete_calls.cpp)
kel_sources(KEL_OS2_KEYBOARD_SOURCES platform/os2/keyboard.cpp)
kel_sources(KEL_OS2_CONSOLE_SOURCES platform/os2/console.cpp)
set(KEL_OS2_API_SOURCES
  ${KEL_OS2_SERVICES_SOURCES} ${KEL_OS2_DELETE_SOURCES} ${KEL_OS2_KEYBOARD_SOURCES}
  ${KEL_OS2_CONSOLE_SOURCES})

# The Linux stand-in for the OS/2 calls, in two rooms: the terminal (the
# video and keyboard calls over curses) and the scanner (the control
# program's calls over the file system, with the parallel scanner beneath
# the directory search); beside them the services Linux gives the program.
kel_sources(KEL_TERMINAL_SOURCES
  platform/os2/terminal/vio_calls.cpp platform/os2/terminal/screen_cells.cpp
  platform/os2/terminal/screen_session.cpp platform/os2/terminal/terminal_look.cpp
  platform/os2/terminal/terminal_signals.cpp platform/os2/terminal/kbd_calls.cpp
  platform/os2/terminal/cp437.cpp platform/os2/terminal/colours.cpp
  platform/os2/terminal/key_map.cpp platform/os2/terminal/term_probe.cpp
  platform/os2/terminal/block_look.cpp platform/os2/terminal/signal_sets.cpp
  platform/os2/terminal/ending_signals.cpp platform/os2/terminal/mouse.cpp
  platform/os2/terminal/memory_screen.cpp platform/os2/terminal/box_sides.cpp
  platform/os2/terminal/term_entry.cpp)
kel_sources(KEL_SCANNER_SOURCES
  platform/os2/scanner/dos_calls.cpp platform/os2/scanner/listing_seam.cpp
  platform/os2/scanner/drives.cpp platform/os2/scanner/common_prefix.cpp
  platform/os2/scanner/dir_listing.cpp platform/os2/scanner/dir_reader.cpp
  platform/os2/scanner/dir_records.cpp platform/os2/scanner/dir_ranges.cpp
  platform/os2/scanner/entry_stats.cpp
  platform/os2/scanner/read_ahead.cpp platform/os2/scanner/read_ahead_nodes.cpp
  platform/os2/scanner/read_ahead_workers.cpp platform/os2/scanner/read_ahead_fork.cpp
  platform/os2/scanner/fd_budget.cpp platform/os2/scanner/file_calls.cpp)
kel_sources(KEL_LINUX_TEXT_SOURCES platform/os2/linux/text_width.cpp
  platform/os2/linux/printable_name.cpp)
kel_sources(KEL_LINUX_SERVICES_SOURCES
  platform/os2/linux/directory_argument.cpp platform/os2/linux/mouse_cell.cpp
  platform/os2/linux/listings_stale.cpp platform/os2/linux/freed_bytes.cpp
  platform/os2/linux/trash.cpp)

# The Linux program's own part: its scan files (export, import, comparison,
# and what the status line says of them), its command line and printed list.
kel_sources(KEL_SCAN_FILE_SOURCES
  linux/scan_file/export.cpp linux/scan_file/export_target.cpp linux/scan_file/import.cpp
  linux/scan_file/scan_tree.cpp linux/scan_file/source_note.cpp linux/scan_file/compare.cpp
  linux/scan_file/exclude.cpp linux/scan_file/scan_set.cpp linux/scan_file/merged_trees.cpp
  linux/scan_file/change_parts.cpp linux/scan_file/history.cpp linux/scan_file/history_files.cpp
  linux/scan_file/change_column.cpp linux/scan_file/import_fields.cpp)
kel_sources(KEL_LINUX_MAIN_SOURCES
  linux/main.cpp linux/options.cpp linux/run_hooks.cpp linux/print_list.cpp)

# What a real OS/2 program needs beneath the API layer.
kel_sources(KEL_OS2_REAL_RUNTIME_SOURCES
  platform/os2/real/startup.cpp platform/os2/real/call16.cpp platform/os2/real/vio_calls.cpp
  platform/os2/real/kbd_calls.cpp platform/os2/real/libc_bottom.cpp)
set(KEL_OS2_LINKER_SCRIPT ${CMAKE_SOURCE_DIR}/platform/os2/real/kelvorit.ld)

# The DOS platform, and what a real DOS program needs beneath it. The
# processor's mode is told apart by cpu_mode.cpp; tests put another in its
# place.
kel_sources(KEL_DOS_CONSOLE_SOURCES platform/dos/console.cpp)
kel_sources(KEL_DOS_PLATFORM_SOURCES platform/dos/services.cpp platform/dos/delete_calls.cpp
  platform/dos/keyboard.cpp)
list(APPEND KEL_DOS_PLATFORM_SOURCES ${KEL_DOS_CONSOLE_SOURCES})
kel_sources(KEL_DOS_GATE_SOURCES
  platform/dos/real/gate.cpp platform/dos/real/far.cpp platform/dos/real/segment_limits.cpp)
kel_sources(KEL_DOS_START_SOURCE platform/dos/real/startup.cpp)
kel_sources(KEL_DOS_OUTPUT_SOURCE platform/dos/real/handle_write.cpp)
# Ctrl-C, Ctrl-Break and critical errors, which the start-up code sets up.
kel_sources(KEL_DOS_BREAK_KEYS_SOURCE platform/dos/break_keys.cpp)
kel_sources(KEL_DOS_BREAK_SOURCES platform/dos/real/break_handlers.cpp)
list(APPEND KEL_DOS_BREAK_SOURCES ${KEL_DOS_BREAK_KEYS_SOURCE})
set(KEL_DOS_REAL_RUNTIME_SOURCES
  ${KEL_DOS_START_SOURCE} ${KEL_DOS_GATE_SOURCES} ${KEL_DOS_OUTPUT_SOURCE}
  ${KEL_DOS_BREAK_SOURCES})
kel_sources(KEL_DOS_CPU_MODE_SOURCE platform/dos/real/cpu_mode.cpp)
set(KEL_DOS_LINKER_SCRIPT ${CMAKE_SOURCE_DIR}/platform/dos/real/kelvorit.ld)

# The C library subset both real programs use, with its own headers in
# front of the compiler's freestanding ones (stdint.h, stddef.h, stdarg.h).
kel_sources(KEL_LIBC_SOURCES
  platform/libc/format.cpp platform/libc/string.cpp platform/libc/qsort.cpp
  platform/libc/heap.cpp platform/libc/divdi.cpp platform/libc/print.cpp
  platform/libc/command_line.cpp)
# The DOS programs run on a 386 without a maths coprocessor too: their
# floats are computed in integers.
kel_sources(KEL_SOFT_FLOAT_SOURCES platform/libc/soft_float.cpp)
set(KEL_LIBC_INCLUDE ${CMAKE_SOURCE_DIR}/platform/libc/include)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=include
  OUTPUT_VARIABLE KEL_GCC_INCLUDE OUTPUT_STRIP_TRAILING_WHITESPACE)

# The programs as lists: the shared program with its target's platform. The
# drive choice is linked beside the core, the run beside the interface, so
# that the programs' layout stays as it has been.
set(KEL_SHARED_PROGRAM_SOURCES
  ${KEL_CORE_SOURCES} ${KEL_DRIVE_SOURCES} ${KEL_UI_SOURCES} ${KEL_RUN_SOURCES} ${KEL_MAIN_SOURCE})
set(KEL_LX_PROGRAM_SOURCES
  ${KEL_SHARED_PROGRAM_SOURCES} ${KEL_OS2_API_SOURCES}
  ${KEL_CODE_PAGE_SOURCES} ${KEL_CONSOLE_CORE_SOURCES} ${KEL_HOOK_DEFAULT_SOURCES})
set(KEL_DOS_PROGRAM_SOURCES
  ${KEL_SHARED_PROGRAM_SOURCES} ${KEL_DOS_PLATFORM_SOURCES} ${KEL_CODE_PAGE_SOURCES}
  ${KEL_CONSOLE_CORE_SOURCES} ${KEL_HOOK_DEFAULT_SOURCES})

# The ELF-to-LX converter, a build tool for this machine.
kel_sources(KEL_ELF2LX_SOURCES
  tools/elf2lx/elf2lx.cpp tools/elf2lx/elf_image.cpp tools/elf2lx/lx_convert.cpp
  tools/elf2lx/lx_write.cpp tools/elf2lx/lx_imports.cpp)
