// Choosing the drive from the command line, and the summary sentence that
// says how full it is.
#include "app/drive.h"

#include <stdio.h>
#include <string.h>

#include "core/size_text.h"
#include "platform/program_hooks.h"
#include "platform/services.h"

static char invalid_drive()
{
  printf("Specified drive letter is invalid.\n");
  return 0;
}

// Only the first character of the argument counts. It is taken as a signed
// character, so a byte above 127 is below 'A' and invalid.
static char drive_letter(const char *arg)
{
  int c = (signed char)arg[0];
  if (c >= 'a' && c <= 'z')
    c = c - 'a' + 'A';
  if (c < 'A' || c > 'Z')
    return invalid_drive();
  return (char)c;
}

static char current_drive()
{
  sword drive = get_current_drive();
  if (drive < 0 || drive > 'Z' - 'A')
    return invalid_drive();
  return (char)('A' + drive);
}

// Neither '/' nor '.' can be a drive letter, so such an argument may name a
// directory; "/?" asks for the usage instead.
static bool names_directory(const char *arg)
{
  return (arg[0] == '/' || arg[0] == '.') && strcmp(arg, "/?") != 0;
}

// What the system makes of the argument as a directory: one that can only
// be a directory, or one that may be a drive letter as well, which the
// system tells apart where it takes directories at all.
static uword offer_directory(const char *arg)
{
  if (names_directory(arg))
    return take_directory(arg);
  if (strcmp(arg, "/?") == 0)
    return directory_not_taken;
  return take_directory_name(arg);
}

// Only the first argument is looked at.
char choose_drive(int argc, char **argv)
{
  if (argc <= 1)
    return current_drive();
  const char *arg = argv[1];
  const uword answer = offer_directory(arg);
  if (answer == directory_taken)
    return current_drive();
  if (answer == directory_refused)
    return 0;
  return drive_letter(arg);
}

// The size text of used is written into the sentence before the size text of
// total is asked for, since both come in the same buffer.
uword drive_summary(char letter, char *text)
{
  if (source_summary(text, summary_size))
    return 1;
  bytes64 used = 0;
  bytes64 total = get_disk_space((uword)(letter - 'A'), &used);
  if (total == 0)
    return 0;
  float percent = (float)((double)used / (double)total * 100.0);
  snprintf(text, summary_size, " Drive %c is %.0f%% full (%s used from ", letter, (double)percent,
           format_size(used));
  size_t len = strlen(text);
  snprintf(text + len, summary_size - len, "%s)", format_size(total));
  return 1;
}
