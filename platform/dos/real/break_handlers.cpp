// The interrupt handlers. They run with whatever DS the interrupted code had.
// The break handler finds the program's data segment from its own code
// segment, which the data segment follows, and also clears the BIOS's break
// flag (bit 7 of 0040:0071h), which FreeDOS checks besides its own. The
// critical-error handler reaches the vectors it keeps through CS, so that
// the system's handler gets every register as DOS gave them.
#include "platform/dos/real/break_handlers.h"

#include "platform/dos/real/dos_gate.h"

volatile uint8_t kel_critical_asked = 0;
volatile uint8_t kel_critical_failed = 0;

extern "C" far_vector kel_system_critical;
extern "C" far_vector kel_system_break;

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

// The system's handler asks the question (DOS's "Abort, Retry, Fail" and
// its message) and gives the answer in AL: 0 ignore, 1 retry, 2 abort, 3
// fail. Where the call may fail (bit 3 of AH), an Ignore counts as Fail, so
// that a call never goes on as if the drive had answered, and once a call has
// been failed, its further errors are failed without asking again. Every
// question is noted in kel_critical_asked, since DOS wrote it on the
// program's screen, and every failed call in kel_critical_failed. Abort: DOS
// then ends the program and never comes back to it.
__attribute__((naked)) void critical_handler()
{
  asm(R"(
	.code16
	pushw	%ds
	pushw	%bx
	movw	%cs, %bx
	addw	$kel_code_paragraphs, %bx
	movw	%bx, %ds
	testb	$0x08, %ah
	jz	1f
	cmpb	$0, kel_critical_failed
	je	1f
	movb	$3, %al
	popw	%bx
	popw	%ds
	iretw
1:	movb	$1, kel_critical_asked
	movb	%ah, %cs:kel_critical_answers
	popw	%bx
	popw	%ds
	pushfw
	lcallw	*%cs:kel_system_critical
	testb	$0x08, %cs:kel_critical_answers
	jz	2f
	cmpb	$0, %al
	jne	3f
	movb	$3, %al
3:	cmpb	$3, %al
	jne	2f
	pushw	%ds
	pushw	%bx
	movw	%cs, %bx
	addw	$kel_code_paragraphs, %bx
	movw	%bx, %ds
	movb	$1, kel_critical_failed
	popw	%bx
	popw	%ds
2:	cmpb	$2, %al
	jne	4f
	pushw	%ds
	pushw	%ax
	xorw	%ax, %ax
	movw	%ax, %ds
	cli
	movw	%cs:kel_system_break, %ax
	movw	%ax, 0x1B * 4
	movw	%cs:kel_system_break + 2, %ax
	movw	%ax, 0x1B * 4 + 2
	sti
	popw	%ax
	popw	%ds
4:	iretw

	.global	kel_system_critical
	.global	kel_system_break
	.balign	2
kel_system_critical:
	.long	0
kel_system_break:
	.long	0
kel_critical_answers:			# AH of the question under way
	.byte	0
	.code16gcc
)");
}

uint16_t code_segment()
{
  uint16_t code;
  asm("movw %%cs, %0" : "=r"(code));
  return code;
}

}  // namespace

far_vector break_handler_vector()
{
  return {(uint16_t)(uintptr_t)&break_handler, code_segment()};
}

far_vector critical_handler_vector()
{
  return {(uint16_t)(uintptr_t)&critical_handler, code_segment()};
}

// The two vectors lie in the code segment, beside the handler.
void keep_system_handlers(far_vector critical, far_vector ctrl_break)
{
  far_write(code_segment(), (uint16_t)(uintptr_t)&kel_system_critical, &critical, sizeof critical);
  far_write(code_segment(), (uint16_t)(uintptr_t)&kel_system_break, &ctrl_break, sizeof ctrl_break);
}
