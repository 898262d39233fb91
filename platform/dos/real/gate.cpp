// The interrupt gate: dos_int(number, regs) loads the registers of a
// dos_regs record, issues INT number, stores the registers and flags the
// interrupt returned, and gives the compiled code its DS = ES = SS back, with
// the segment limits it had before the call.
#include "platform/dos/real/dos_gate.h"
#include "platform/dos/real/segment_limits.h"

namespace {

// The compiled code calls this as any function: arguments in 32-bit stack
// slots, EBX, ESI, EDI and EBP kept, a 32-bit return.
__attribute__((naked)) void issue_interrupt(uint8_t, dos_regs *)
{
  asm(R"(
	.code16
	pushl	%ebp
	pushl	%ebx
	pushl	%esi
	pushl	%edi
	movl	%esp, %ebp
	movzbw	20(%bp), %bx		# number
	movw	%bx, %ax
	addw	%bx, %bx
	addw	%ax, %bx
	addw	$kel_int_stubs, %bx		# each stub is 3 bytes
	movw	24(%bp), %si		# regs
	pushw	%si			# -2(%bp): regs
	pushw	%bx			# -4(%bp): the stub
	movw	0(%si), %ax
	movw	2(%si), %bx
	movw	4(%si), %cx
	movw	6(%si), %dx
	movw	10(%si), %di
	movw	14(%si), %es
	pushw	12(%si)
	movw	8(%si), %si
	popw	%ds
	callw	*-4(%bp)		# through SS: DS is the call's now
	pushfw
	pushw	%ds
	pushw	%si
	pushw	%ax
	movw	%sp, %bp		# the interrupt may have changed BP
	movw	%ss, %ax
	movw	%ax, %ds
	movw	10(%bp), %si		# regs
	popw	0(%si)
	popw	8(%si)
	popw	12(%si)
	popw	16(%si)
	movw	%bx, 2(%si)
	movw	%cx, 4(%si)
	movw	%dx, 6(%si)
	movw	%di, 10(%si)
	movw	%es, 14(%si)
	movw	%ds, %ax
	movw	%ax, %es
	cld
	addw	$4, %sp
	popl	%edi
	popl	%esi
	popl	%ebx
	popl	%ebp
	retl

	# INT n and a near return, for every n.
kel_int_stubs:
	.set	kel_stub_number, 0
	.rept	256
	.byte	0xCD, kel_stub_number, 0xC3
	.set	kel_stub_number, kel_stub_number + 1
	.endr
	.code16gcc
)");
}

}  // namespace

void dos_int(uint8_t number, dos_regs *regs)
{
  issue_interrupt(number, regs);
  renew_segment_limits();
}
