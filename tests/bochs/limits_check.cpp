// The DOS program's switch of segment limits on a processor that checks
// them: booted by Bochs from a floppy, this program runs the DOS program's
// own set_segment_limits, keep_4gb_limits and interrupt gate, and reaches
// memory far past 64 KB of its segment through DS, ES and SS. A limit fault
// is caught (interrupt 0Dh, or 0Ch for SS) and the access counted as failed,
// so that each check can report. One line per check goes out through Bochs'
// port E9, then "done", and Bochs is told to end.
#include <stdint.h>

#include "platform/dos/real/dos_gate.h"
#include "platform/dos/real/segment_limits.h"

extern "C" {

// Counted by the fault handler below.
volatile uint16_t limit_faults;

// Each writes value at offset through one segment register and returns what
// a read through another gives; 0 when an access faulted.
uint32_t probe_ds_es(uint32_t offset, uint32_t value);
uint32_t probe_es_ds(uint32_t offset, uint32_t value);
uint32_t probe_ss(uint32_t offset, uint32_t value);  // through EBP, written and read
// What DS:offset holds, or 0 after a fault.
uint32_t read_ds(uint32_t offset);
uint32_t read_es(uint32_t offset);

void check_limits();
}

// The probes share one way back after a fault: the handler makes the
// interrupted access return to probe_faulted, whose stack is the probe's.
// Interrupts are off meanwhile, as the vectors of the faults are those of
// IRQ 5 and IRQ 4 too.
__attribute__((naked)) void limit_probes()
{
  asm(R"(
	.globl	probe_ds_es, probe_es_ds, probe_ss, read_ds, read_es
	# The offset in EBX, the value in EAX (read, not used, by read_ds and
	# read_es).
	.macro	probe_entry
	pushfl
	cli
	pushl	%ebx
	pushl	%ebp
	movl	16(%esp), %ebx
	movl	20(%esp), %eax
	.endm
probe_ds_es:
	probe_entry
	movl	%eax, (%ebx)
	movl	%es:(%ebx), %eax
	jmp	probe_done
probe_es_ds:
	probe_entry
	movl	%eax, %es:(%ebx)
	movl	(%ebx), %eax
	jmp	probe_done
probe_ss:
	probe_entry
	movl	%ebx, %ebp
	movl	%eax, (%ebp)
	xorl	%eax, %eax
	movl	(%ebp), %eax
	jmp	probe_done
read_ds:
	probe_entry
	movl	(%ebx), %eax
	jmp	probe_done
read_es:
	probe_entry
	movl	%es:(%ebx), %eax
	jmp	probe_done
probe_faulted:
	xorl	%eax, %eax
probe_done:
	popl	%ebp
	popl	%ebx
	popfl
	retl

	# A real-mode fault pushes FLAGS, CS and IP, with no error code.
	.code16
	.globl	limit_fault
limit_fault:
	pushw	%bp
	movw	%sp, %bp
	movw	$probe_faulted, 2(%bp)
	incw	%cs:limit_faults
	popw	%bp
	iretw
	.code16gcc
)");
}

extern "C" void limit_fault();

namespace {

constexpr uint32_t value = 0x4B454C56;  // "VLEK"
constexpr uint16_t general_protection = 0x0D;
constexpr uint16_t stack_fault = 0x0C;

void put(const char *text)
{
  for (; *text; text++)
    asm volatile("outb %0, $0xE9" : : "a"(*text));
}

void report(bool ok, const char *what)
{
  put(ok ? "ok " : "FAILED ");
  put(what);
  put("\n");
}

void hook(uint16_t vector)
{
  uint16_t entry[2] = {(uint16_t)(uintptr_t)limit_fault, 0};
  asm("movw %%cs, %0" : "=r"(entry[1]));
  far_write(0, (uint16_t)(vector * 4), entry, sizeof entry);
}

uint32_t linear_base()
{
  return (uint32_t)data_segment() << 4;
}

// Top of conventional memory (INT 12h gives its kilobytes), as an offset in
// the data segment, less a dword.
uint32_t top_of_memory()
{
  dos_regs r = {};
  r.ds = r.es = data_segment();
  dos_int(0x12, &r);
  return ((uint32_t)r.ax << 10) - 4 - linear_base();
}

// Whether an access through offset works, and faults exactly when expected.
bool reaches(uint32_t (*probe)(uint32_t, uint32_t), uint32_t offset)
{
  uint16_t faults = limit_faults;
  uint32_t back = probe(offset, value);
  return back == value && limit_faults == faults;
}

bool faults(uint32_t (*probe)(uint32_t, uint32_t), uint32_t offset)
{
  uint16_t before = limit_faults;
  probe(offset, value);
  return limit_faults == before + 1;
}

// The dword at the top of 1 MB read through DS and ES at its offset, against
// the same bytes read through segment F000h.
bool reads_top_of_first_megabyte()
{
  uint32_t rom = 0;
  far_read(0xF000, 0xFFFC, &rom, sizeof rom);
  uint32_t offset = 0xFFFFC - linear_base();
  uint16_t before = limit_faults;
  return rom != 0 && read_ds(offset) == rom && read_es(offset) == rom && limit_faults == before;
}

// A BIOS block move of 16 bytes to 1 MB and back through the gate, which
// the BIOS does in protected mode.
bool bios_block_move()
{
  struct __attribute__((packed)) move_descriptor {
    uint16_t limit;
    uint16_t base_low;
    uint8_t base_high;
    uint8_t access;
    uint16_t reserved;
  };
  static move_descriptor table[6];
  static char out[16] = "moved and back.";
  static char back[16];
  const uint32_t extended = 0x100000;
  bool ok = true;
  for (int way = 0; way < 2; way++) {
    uint32_t from = way == 0 ? linear_base() + (uint32_t)(uintptr_t)out : extended;
    uint32_t to = way == 0 ? extended : linear_base() + (uint32_t)(uintptr_t)back;
    table[2] = {0xFFFF, (uint16_t)from, (uint8_t)(from >> 16), 0x93, 0};
    table[3] = {0xFFFF, (uint16_t)to, (uint8_t)(to >> 16), 0x93, 0};
    dos_regs r = {};
    r.ax = 0x8700;
    r.cx = sizeof out / 2;
    r.si = (uint16_t)(uintptr_t)table;
    r.ds = r.es = data_segment();
    dos_int(0x15, &r);
    ok = ok && !(r.flags & carry_flag) && (r.ax >> 8) == 0;
  }
  for (unsigned i = 0; i < sizeof out; i++)
    ok = ok && back[i] == out[i];
  return ok;
}

}  // namespace

void check_limits()
{
  hook(general_protection);
  hook(stack_fault);
  const uint32_t top = top_of_memory();
  report(top > 0x10000, "the top of conventional memory lies past 64 KB of the segment");
  report(!runs_in_virtual_8086(), "the processor runs the program in real mode");
  report(faults(probe_ds_es, top), "with the limits of real mode, an access past 64 KB faults");

  set_segment_limits(limit_4gb);
  report(reaches(probe_ds_es, top), "with 4 GB limits, DS writes and ES reads the top of memory");
  report(reaches(probe_es_ds, top), "ES writes and DS reads it");
  report(reaches(probe_ss, top), "SS writes and reads it through EBP");
  report(reads_top_of_first_megabyte(), "DS and ES read the top of 1 MB as segment F000h has it");
  report(reaches(probe_ds_es, 0xFFFC), "the first 64 KB are reached as before");

  set_segment_limits(limit_64kb);
  report(faults(probe_ds_es, top), "a switch with 64 KB limits puts the faults back");
  report(faults(probe_ss, top), "for SS too");

  // Not kept yet: the gate leaves the limits as the BIOS leaves them.
  set_segment_limits(limit_4gb);
  report(bios_block_move(), "a BIOS block move through protected mode copies to 1 MB and back");
  report(faults(probe_ds_es, top), "and leaves 64 KB limits behind");

  keep_4gb_limits();
  set_segment_limits(limit_64kb);
  dos_regs r = {};
  r.ds = r.es = data_segment();
  dos_int(0x12, &r);
  report(reaches(probe_ds_es, top) && reaches(probe_ss, top),
         "with the 4 GB limits kept, a call through the gate after a reset sets them again");
  report(bios_block_move() && reaches(probe_ds_es, top) && reaches(probe_es_ds, top),
         "and a BIOS block move through the gate leaves them in force");
  put("done\n");
}

// Entered from the boot sector with CS on the program: one segment for all,
// the stack at its top, the BSS cleared; Bochs is told to end afterwards.
__attribute__((naked, section(".text.start"))) void start()
{
  asm(R"(
	.code16
	movw	%cs, %ax
	movw	%ax, %ds
	movw	%ax, %es
	cli
	movw	%ax, %ss
	movl	$0xFFF0, %esp
	sti
	cld
	movl	$check_bss_start, %edi
	movl	$check_bss_end, %ecx
	subl	%edi, %ecx
	xorb	%al, %al
	addr32 rep stosb
	calll	check_limits
	movw	$0x8900, %dx
	movw	$1f, %si
2:	lodsb
	outb	%al, %dx
	testb	%al, %al
	jnz	2b
3:	hlt
	jmp	3b
1:	.asciz	"Shutdown"
	.code16gcc
)");
}
