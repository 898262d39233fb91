// What the program needs before main: the heap over the free part of the
// data segment and, in real mode, over all the memory DOS has beyond it, and
// the command line as argc and argv.
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "platform/dos/break_keys.h"
#include "platform/dos/real/dos_gate.h"
#include "platform/dos/real/segment_limits.h"
#include "platform/libc/libc_internal.h"

// Set by the linker script: the bytes between the program's data and the
// stack.
extern char kel_heap_start[];
extern char kel_heap_end[];

namespace {

constexpr int max_args = 16;
constexpr uint16_t command_tail_offset = 0x80;
constexpr uint32_t data_segment_bytes = 0x10000;

char tail[128];  // up to 127 characters and a terminator
char program_name[] = "KELVORIT";
char *arg_list[max_args + 2];

// The command tail of the program segment prefix: a length byte, then the
// text, ended by a carriage return. It is split as DOS C run-times split it
// (double quotes group and are removed), and its words become argv[1] on.
int split_command_tail(uint16_t psp)
{
  uint8_t len = 0;
  far_read(psp, command_tail_offset, &len, 1);
  if (len > sizeof tail - 1)
    len = sizeof tail - 1;
  far_read(psp, command_tail_offset + 1, tail, len);
  tail[len] = 0;
  char *end = strchr(tail, '\r');
  if (end)
    *end = 0;
  return argv_from_words(program_name, tail, split_command_line(tail), max_args, arg_list);
}

// Resizes the program's memory block (the program segment prefix and what
// follows it) to *paragraphs; on a refusal, *paragraphs becomes the largest
// size the block can have.
bool resize_block(uint16_t psp, uint16_t *paragraphs)
{
  dos_regs r = {};
  r.ax = 0x4A00;
  r.bx = *paragraphs;
  r.ds = data_segment();
  r.es = psp;
  dos_int(0x21, &r);
  if (!(r.flags & carry_flag))
    return true;
  *paragraphs = r.bx;
  return false;
}

// Grows the memory block to the largest DOS has and hands the heap what lies
// beyond the data segment's 64 KB, reached through 4 GB segment limits.
// Under a virtual-8086 monitor no limit can change: the heap stays in the
// data segment.
void add_memory_above_data_segment(uint16_t psp)
{
  if (runs_in_virtual_8086())
    return;
  uint16_t paragraphs = 0xFFFF;
  if (!resize_block(psp, &paragraphs) && !resize_block(psp, &paragraphs))
    return;
  uint32_t block_end = ((uint32_t)psp + paragraphs) << 4;
  uint32_t above = ((uint32_t)data_segment() << 4) + data_segment_bytes;
  if (block_end <= above)
    return;
  keep_4gb_limits();
  heap_add((void *)(uintptr_t)data_segment_bytes, block_end - above);
}

}  // namespace

extern "C" {

int kel_argc;
char **kel_argv;

// The whole heap is handed over at start; there is no more to ask DOS for.
int heap_more(size_t)
{
  return 0;
}

void kel_start(uint32_t psp)
{
  heap_init(kel_heap_start, (size_t)(kel_heap_end - kel_heap_start));
  add_memory_above_data_segment((uint16_t)psp);
  kel_argc = split_command_tail((uint16_t)psp);
  kel_argv = arg_list;
  break_keys_install();
}

// Every way out of main comes here before the program ends.
void kel_finish()
{
  break_keys_restore();
}

// The entry point. DOS starts the program with CS on the code, DS and ES on
// the program segment prefix, and SS:SP at the top of the data segment, as
// the EXE header asks; the data segment follows the code in memory.
//
// Its first instructions are the 8086's, up to kel_cpu_386: they tell an
// 8086, 8088, 80186 or 286 from a 386 and end the program on the older ones
// with a message and status 1. The 8086 and 80186 keep the flags' bits 12
// to 15 set, a 286 in real mode keeps them clear; a 386 in virtual-8086 mode
// may keep them clear too, but runs with the machine status word's
// protection bit set, which a 286 running DOS never has. The flags are
// then as DOS gave them (a nested-task flag left set would make an IRET in
// protected mode a task switch). No x87 instruction
// follows: the program runs without a maths coprocessor.
__attribute__((naked, section(".text.start"))) void _start()
{
  asm(R"(
	.code16
	pushfw				# the flags as DOS gave them, back after the test
	pushfw
	popw	%ax
	andw	$0x0FFF, %ax
	pushw	%ax
	popfw
	pushfw
	popw	%ax
	andw	$0xF000, %ax
	cmpw	$0xF000, %ax
	je	kel_cpu_too_old
	pushfw
	popw	%ax
	orw	$0xF000, %ax
	pushw	%ax
	popfw
	pushfw
	popw	%ax
	testw	$0xF000, %ax
	jnz	kel_cpu_386
	smsw	%ax			# a 286 or later from here on
	testb	$1, %al
	jnz	kel_cpu_386
kel_cpu_too_old:
	pushw	%cs
	popw	%ds
	movw	$kel_cpu_message, %dx
	movb	$0x09, %ah
	int	$0x21
	movw	$0x4C01, %ax
	int	$0x21
kel_cpu_message:
	.ascii	"KELVORIT needs a 386 or later.\r\n$"
kel_cpu_386:
	popfw
	movw	%ds, %dx		# the program segment prefix
	movw	%cs, %ax
	addw	$kel_code_paragraphs, %ax
	movw	%ax, %ds
	movw	%ax, %es
	movw	%ax, %ss		# no interrupt before the next instruction
	movl	$kel_stack_top, %esp	# the compiled code addresses through ESP
	xorl	%ebp, %ebp
	cld
	movl	$kel_bss_start, %edi	# the BSS starts as zeros
	movl	$kel_bss_end, %ecx
	subl	%edi, %ecx
	xorb	%al, %al
	addr32 rep stosb

	addl	$2, %esp
	movzwl	%dx, %edx
	pushl	%edx
	calll	kel_start
	addl	$4, %esp
	pushl	kel_argv
	pushl	kel_argc
	calll	main
	pushl	%eax
	calll	kel_finish
	popl	%eax
	movb	$0x4C, %ah		# exit with the low byte of main's status
	int	$0x21
	.code16gcc
)");
}
}
