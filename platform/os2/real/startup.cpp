// What the program needs before main, and its end: the command line as argc
// and argv, and DosExit with main's status.
#include <stdlib.h>
#include <string.h>

#include "platform/libc/libc_internal.h"
#include "platform/os2/doscalls.h"

int main(int argc, char **argv);

namespace {

// Without memory for the arguments the program can't do what was asked.
constexpr os2_ulong no_memory_status = 2;

}  // namespace

extern "C" {

// OS/2 passes the command line as the program's name, a zero, the arguments
// as typed, and two zeros. The arguments are split into a copy, since the
// system's text stays the system's.
[[noreturn]] void kel_start(const char *command_line)
{
  heap_init(nullptr, 0);
  const char *name = command_line;
  const char *arguments = name + strlen(name) + 1;
  char *words = (char *)malloc(strlen(arguments) + 1);
  if (!words)
    DosExit(exit_process, no_memory_status);
  strcpy(words, arguments);
  const int count = split_command_line(words);
  char **argv = (char **)malloc(((size_t)count + 2) * sizeof *argv);
  if (!argv)
    DosExit(exit_process, no_memory_status);
  const int argc = argv_from_words((char *)name, words, count, count, argv);
  DosExit(exit_process, (os2_ulong)main(argc, argv));
}

// The entry point. OS/2 starts the process with the stack holding the return
// address, the module handle, 0, the environment and the command line.
__attribute__((naked, section(".text.start"))) void _start()
{
  asm(R"(
	fninit				# round to nearest, exceptions masked,
	pushl	$0x027F			# and doubles rounded to 53 bits, as on the
	fldcw	(%esp)			# host, so that both builds compute alike
	addl	$4, %esp
	cld
	pushl	16(%esp)		# the command line
	call	kel_start
)");
}
}
