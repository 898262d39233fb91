// The switch of segment limits: interrupts off, a descriptor table of a code
// segment where this code runs and a data segment with the limit asked for,
// protected mode for the loads of the data segment registers, then real mode
// again, where each register gets its own value (and so its base) back while
// its limit stays.
#include "platform/dos/real/segment_limits.h"

namespace {

struct __attribute__((packed)) descriptor {
  uint16_t limit_low;
  uint16_t base_low;
  uint8_t base_middle;
  uint8_t access;
  uint8_t limit_high_flags;  // limit bits 16-19, then the flags
  uint8_t base_high;
};

struct __attribute__((packed)) table_register {
  uint16_t limit;
  uint32_t base;
};

constexpr uint8_t access_code = 0x9A;  // present, ring 0, code, readable
constexpr uint8_t access_data = 0x92;  // present, ring 0, data, writable
// Counted in pages of 4 KB. The 16-bit default stays: SS keeps pushing with
// SP, as interrupts do in real mode.
constexpr uint8_t flag_pages = 0x80;
constexpr uint16_t code_selector = 0x08;
constexpr uint16_t data_selector = 0x10;

descriptor table[3];
table_register table_pointer;
bool keep_4gb;

descriptor make_descriptor(uint32_t base, uint32_t limit, uint8_t access)
{
  uint8_t flags = 0;
  if (limit > 0xFFFFF) {
    limit >>= 12;
    flags = flag_pages;
  }
  descriptor d;
  d.limit_low = (uint16_t)limit;
  d.base_low = (uint16_t)base;
  d.base_middle = (uint8_t)(base >> 16);
  d.access = access;
  d.limit_high_flags = (uint8_t)(flags | ((limit >> 16) & 0x0F));
  d.base_high = (uint8_t)(base >> 24);
  return d;
}

uint32_t linear(uint16_t segment, const void *offset)
{
  return ((uint32_t)segment << 4) + (uint32_t)(uintptr_t)offset;
}

}  // namespace

void set_segment_limits(uint32_t limit)
{
  uint16_t code, data;
  asm("movw %%cs, %0" : "=r"(code));
  asm("movw %%ds, %0" : "=r"(data));
  table[1] = make_descriptor((uint32_t)code << 4, 0xFFFF, access_code);
  table[2] = make_descriptor(0, limit, access_data);
  table_pointer.limit = sizeof table - 1;
  table_pointer.base = linear(data, table);
  // SS is loaded with its real-mode value before anything is pushed, and CS
  // through a far return.
  asm volatile(R"(
	pushfw
	cli
	lgdtl	%[pointer]
	movw	%%cs, %%bx
	movw	%%ss, %%dx
	pushw	%%ds
	pushw	%%es
	pushw	%%fs
	pushw	%%gs
	movl	%%cr0, %%eax
	orb	$1, %%al
	movl	%%eax, %%cr0
	ljmpw	%[code], $1f
1:	movw	%[data], %%cx
	movw	%%cx, %%ds
	movw	%%cx, %%es
	movw	%%cx, %%fs
	movw	%%cx, %%gs
	movw	%%cx, %%ss
	andb	$0xFE, %%al
	movl	%%eax, %%cr0
	movw	%%dx, %%ss
	pushw	%%bx
	pushw	$2f
	lretw
2:	popw	%%gs
	popw	%%fs
	popw	%%es
	popw	%%ds
	popfw
)"
               :
               : [pointer] "m"(table_pointer), [code] "i"(code_selector), [data] "i"(data_selector)
               : "eax", "ebx", "ecx", "edx", "memory", "cc");
}

void keep_4gb_limits()
{
  keep_4gb = true;
  set_segment_limits(limit_4gb);
}

void renew_segment_limits()
{
  if (keep_4gb)
    set_segment_limits(limit_4gb);
}
