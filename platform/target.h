// Target constants: the only file that knows whether this is the DOS or the
// OS/2 build. Everything else takes its integer widths, buffer sizes, limits
// and title text from here.
#ifndef KELVORIT_TARGET_H
#define KELVORIT_TARGET_H

#include <stddef.h>
#include <stdint.h>

// Byte counts are 64-bit in both builds, so nothing wraps at 4 GiB.
typedef uint64_t bytes64;

#if defined(KELVORIT_TARGET_DOS)

// Indexes, counts and flags.
typedef uint16_t uword;
// Screen coordinates and the browser's line numbers.
typedef int16_t sword;

constexpr size_t name_size = 13;          // an 8.3 name and its terminator
constexpr size_t search_path_size = 160;  // pattern of the directory being read
constexpr size_t text_size = 32;          // display text of a report line
constexpr size_t tree_prefix_size = 20;   // guides of the ancestors of a line
// The status line's text and its terminator, and the drive summary it
// begins with: wider than any screen of DOS, 132 columns at most.
constexpr size_t status_size = 256;
constexpr size_t summary_size = 80;
constexpr uword max_dir_slots = 2520;  // slot 0 included
// A directory's disk use is kept in whole sectors of 512 bytes, every
// cluster's multiple, so that it takes 4 bytes of a record: 2 TiB, the
// largest FAT drive.
typedef uint32_t alloc_units;
constexpr uword alloc_unit_bytes = 512;
// The most files the list of one directory's files keeps, the largest.
constexpr uword file_budget = 256;
// Memory is tight and the tables small: the directory table and its names
// grow by fixed steps, and the search pattern keeps to its buffer.
constexpr uword geometric_growth = 0;
// The lines are allocated after the scan, from what the tables left: where
// that is too little (a small heap), the last directories are left out of the
// list until the lines fit, rather than showing none.
constexpr uword lines_may_leave_dirs_out = 1;
constexpr char title_text[] = " Kelvorith V1.0 DOS ";
// The command's name, and the arguments that ask for its usage and for its
// version, separated by blanks ("" for none).
constexpr char program_name[] = "KELVORIT";
constexpr char usage_arguments[] = "/?";
constexpr char version_arguments[] = "";

#elif defined(KELVORIT_TARGET_OS2)

typedef uint32_t uword;
typedef int32_t sword;

constexpr size_t name_size = 256;  // the longest name a directory search returns
// The search pattern starts in a buffer of the system's longest path and
// grows on the heap for longer ones.
constexpr size_t search_path_size = 260;
constexpr size_t text_size = 256;
constexpr size_t tree_prefix_size = 256;
// The status line's text and its terminator, and the summary it begins
// with, which may name a file by its whole path: longer than the widest
// screen drawn on, 4,096 columns, so that a text cut short to its buffer is
// still wider than the screen and shows the screen's cut mark.
constexpr size_t status_size = 4160;
constexpr size_t summary_size = 4100;
constexpr uword max_dir_slots = UINT32_MAX;  // no limit but the index width
typedef uint64_t alloc_units;                // a directory's disk use, in bytes
constexpr uword alloc_unit_bytes = 1;
constexpr uword file_budget = 2048;
// The directory table, its names and the search pattern grow by half their
// size at a time, so that a large tree costs few moves.
constexpr uword geometric_growth = 1;
constexpr uword lines_may_leave_dirs_out = 0;
constexpr char title_text[] = " Kelvorith V1.0 OS/2";
constexpr char program_name[] = "kelvorit";
constexpr char usage_arguments[] = "/? -h --help";
constexpr char version_arguments[] = "-V --version";

#else
#error "build for KELVORIT_TARGET_DOS or KELVORIT_TARGET_OS2"
#endif

#endif
