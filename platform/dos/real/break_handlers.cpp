// The Ctrl-Break and Ctrl-C handler. It runs with whatever DS the interrupted
// code had, so it finds the program's data segment from its own code segment,
// which the data segment follows. It also clears the BIOS's break flag
// (bit 7 of 0040:0071h), which FreeDOS checks besides its own.
#include "platform/dos/real/break_handlers.h"

namespace {

__attribute__((naked)) void break_handler()
{
  asm(R"(
	.code16
	pushw	%ax
	pushw	%ds
	movw	%cs, %ax
	addw	$kel_code_paragraphs, %ax
	movw	%ax, %ds
	movb	$1, kel_break_seen
	movw	$0x40, %ax
	movw	%ax, %ds
	andb	$0x7F, 0x71
	popw	%ds
	popw	%ax
	iretw
	.code16gcc
)");
}

}  // namespace

far_vector break_handler_vector()
{
  uint16_t code;
  asm("movw %%cs, %0" : "=r"(code));
  return {(uint16_t)(uintptr_t)&break_handler, code};
}
