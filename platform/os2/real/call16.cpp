// The one way into 16-bit code: the arguments are copied onto the stack in
// the form a 16-bit caller leaves them, the stack is switched to its 16:16
// alias, and a far call is made from a few instructions in the program's
// 16-bit object, which then returns to the 32-bit code.
#include "platform/os2/real/call16.h"

#include <string.h>

namespace {

constexpr uint32_t tile_size = 0x10000;

// Lies within one tile: it is as large as a tile and aligned to one.
alignas(tile_size) uint8_t transfer_area[tile_size];

// Pointers to each argument's copy start at an even offset, as 16-bit code
// expects its words.
constexpr uint32_t area_align = 2;

}  // namespace

extern "C" {

// DOSCALLS' DosFlatToSel takes the flat address in EAX and gives the 16:16
// alias in EAX.
void DosFlatToSel();

__attribute__((naked)) uint32_t flat_to_far16(const void *)
{
  asm(R"(
	movl	4(%esp), %eax
	call	DosFlatToSel
	ret
)");
}

// What the thunk keeps while the stack is a 16-bit one.
uint32_t call16_saved_esp;
uint16_t call16_saved_ss;
uint16_t call16_saved_ds;

// uint16_t call16_enter(uint32_t entry, const void *words, uint32_t bytes):
// calls the 16:16 address entry with the bytes bytes at words on top of the
// stack. 16-bit code sees SP alone, so the arguments, three far addresses
// and 8 KB of room for the entry point below them must lie in the segment of
// ESP's 16:16 alias; where they don't, the call is made from the start of
// that segment, the top of the one below. SS:SP for the call is the alias
// DosFlatToSel gives for ESP: selector and offset are the system's, not
// worked out from the address, which holds only where the system tiles all
// of a program's memory. Afterwards SS is the flat selector again. The entry
// point may have changed DS, so the flat selector is read back through CS.
// DosFlatToSel keeps EBX, ESI, EDI and EBP.
__attribute__((naked)) uint16_t call16_enter(uint32_t, const void *, uint32_t)
{
  asm(R"(
	pushl	%ebp
	pushl	%esi
	pushl	%edi
	pushl	%ebx
	movl	%esp, call16_saved_esp
	movw	%ss, call16_saved_ss
	movw	%ds, call16_saved_ds
	movl	20(%esp), %ebp		# entry
	movl	24(%esp), %esi		# words
	movl	28(%esp), %ebx		# bytes; SP + BX is where the entry point will be
	movl	%esp, %eax
	call	DosFlatToSel
	movzwl	%ax, %eax		# ESP's offset in its alias
	leal	0x2000+12(%ebx), %edx
	cmpl	%edx, %eax
	jae	1f
	subl	%eax, %esp
1:	pushl	%cs			# the 16-bit code returns to 2f
	pushl	$2f
	pushl	%ebp			# the entry point, for the far call
	movl	%ebx, %ecx
	subl	%ecx, %esp
	movl	%esp, %edi
	cld
	rep movsb
	movl	%esp, %eax
	call	DosFlatToSel
	movl	%eax, %edx
	shrl	$16, %edx
	movw	%dx, %ss		# no interrupt before the next instruction
	movzwl	%ax, %esp
	.byte	0x66, 0xEA		# jmp far to call16_far, a 16:16 address
	.long	call16_far
2:	movw	%cs:call16_saved_ds, %cx
	movw	%cx, %ds
	movw	%cx, %es
	movw	call16_saved_ss, %cx
	movw	%cx, %ss
	movl	call16_saved_esp, %esp
	popl	%ebx
	popl	%edi
	popl	%esi
	popl	%ebp
	movzwl	%ax, %eax
	ret

	.pushsection .text16, "ax"
	.code16
call16_far:
	movw	%sp, %bp
	addw	%bx, %bp
	lcallw	*(%bp)			# through SS; the entry point removes the arguments
	addw	$4, %sp
	lretl
	.code32
	.popsection
)");
}

}  // extern "C"

void call16_start(call16_frame *frame)
{
  frame->word_count = 0;
  frame->pointer_count = 0;
  frame->area_used = 0;
  frame->too_long = 0;
}

void call16_push_word(call16_frame *frame, uint16_t word)
{
  if (frame->word_count == call16_max_words) {
    frame->too_long = 1;
    return;
  }
  ++frame->word_count;
  frame->words[call16_max_words - frame->word_count] = word;
}

// A far pointer is pushed as its selector, then its offset, so that it lies
// in memory as it is stored: offset first.
static void push_far(call16_frame *frame, uint32_t far16)
{
  call16_push_word(frame, (uint16_t)(far16 >> 16));
  call16_push_word(frame, (uint16_t)far16);
}

static void push_pointer(call16_frame *frame, const void *data, void *copy_back, uint32_t bytes)
{
  if (data == nullptr) {
    push_far(frame, 0);
    return;
  }
  const uint32_t offset = (frame->area_used + area_align - 1) / area_align * area_align;
  if (frame->pointer_count == call16_max_pointers || offset > tile_size ||
      bytes > tile_size - offset) {
    frame->too_long = 1;
    return;
  }
  memcpy(transfer_area + offset, data, bytes);
  call16_pointer *p = &frame->pointers[frame->pointer_count++];
  p->flat = copy_back;
  p->offset = offset;
  p->bytes = bytes;
  frame->area_used = offset + bytes;
  // The area starts a tile, so the offset in it is the offset of the alias.
  push_far(frame, flat_to_far16(transfer_area) + offset);
}

void call16_push_in(call16_frame *frame, const void *data, uint32_t bytes)
{
  push_pointer(frame, data, nullptr, bytes);
}

void call16_push_in_out(call16_frame *frame, void *data, uint32_t bytes)
{
  push_pointer(frame, data, data, bytes);
}

uint16_t call16_finish(call16_frame *frame, void (*entry)())
{
  if (frame->too_long)
    return call16_error_too_long;
  const uint16_t *words = frame->words + call16_max_words - frame->word_count;
  const uint16_t result =
      call16_enter((uint32_t)(uintptr_t)entry, words, frame->word_count * sizeof *words);
  for (uint32_t i = 0; i < frame->pointer_count; ++i) {
    const call16_pointer *p = &frame->pointers[i];
    if (p->flat != nullptr)
      memcpy(p->flat, transfer_area + p->offset, p->bytes);
  }
  return result;
}
