// The program's hooks where a program has none of them, as the DOS and the
// real OS/2 program: no options of their own but /R, a drive always shown as
// it is and compared with no other scan, and the keyboard alone, never a
// click.
// Each is weak, so that a program (or a test's fake) that has some of the
// hooks links its own in their place and these for the rest.
#include "platform/program_hooks.h"

#define KEL_DEFAULT __attribute__((weak))

KEL_DEFAULT int run_take_options(int *, char **)
{
  return run_goes_on;
}

KEL_DEFAULT uword run_prepare()
{
  return 1;
}

KEL_DEFAULT uword run_open(char)
{
  return 1;
}

KEL_DEFAULT uword run_on_screen()
{
  return 1;
}

KEL_DEFAULT uword run_starts_in_size_order()
{
  return 0;
}

KEL_DEFAULT int run_finish(const char *)
{
  return 0;
}

KEL_DEFAULT void run_abandon() {}

// A directory named on the command line is not taken and stays an invalid
// drive letter.
KEL_DEFAULT uword take_directory(const char *)
{
  return directory_not_taken;
}

// Any other argument is a drive letter, valid or not, as it always was.
KEL_DEFAULT uword take_directory_name(const char *)
{
  return directory_not_taken;
}

KEL_DEFAULT const char *directory_usage()
{
  return "";
}

KEL_DEFAULT uword source_summary(char *, size_t)
{
  return 0;
}

KEL_DEFAULT const char *drive_place(char)
{
  return "";
}

KEL_DEFAULT uword down_arrow_shown()
{
  return 1;
}

KEL_DEFAULT uword change_width()
{
  return 0;
}

KEL_DEFAULT const char *change_heading(uword by_change)
{
  return by_change ? "\x19"
                     "Change"
                   : "Change";
}

KEL_DEFAULT void change_text(uword, char *text)
{
  text[0] = 0;
}

KEL_DEFAULT void change_amount(uword, uword *grew, bytes64 *bytes)
{
  *grew = 1;
  *bytes = 0;
}

KEL_DEFAULT const char *read_only_switches()
{
  return "/R /r";
}

// The tree is always the drive's, which can be changed.
KEL_DEFAULT const char *change_refusal(uword)
{
  return nullptr;
}

// A file has one name: a delete frees what the list counts.
KEL_DEFAULT uword freed_bytes(const char *, bytes64 *, bytes64 *, uint32_t *)
{
  return 0;
}

// No trash: a delete is for good.
KEL_DEFAULT uword trash_usable(const char *)
{
  return 0;
}

KEL_DEFAULT uword move_to_trash(const char *)
{
  return 5;
}

// The system reads the drive afresh at each search.
KEL_DEFAULT void listings_stale() {}

KEL_DEFAULT uword mouse_cell(sword *col, sword *row)
{
  *col = 0;
  *row = 0;
  return 0;
}
