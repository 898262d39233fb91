/* Links the OS/2 program at the addresses OS/2 loads an EXE's objects at,
 * each in a program header of its own, which the converter makes an object
 * of the LX file: the 32-bit code with the constant data, the 16-bit code
 * (one 64 KB tile, addressed through its 16:16 alias), the data, and the
 * stack. A tile left empty below the stack makes a stack that runs over it
 * fault instead of writing over the data. Relocations are kept in the output
 * (ld --emit-relocs) for the converter to turn into fixups. */
OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(_start)

PHDRS
{
  code PT_LOAD FLAGS(5);
  code16 PT_LOAD FLAGS(5);
  data PT_LOAD FLAGS(6);
  stack PT_LOAD FLAGS(6);
}

kel_stack_size = 0x40000;

SECTIONS
{
  .text 0x10000 :
  {
    KEEP(*(.text.start))
    *(.text .text.*)
    *(.rodata .rodata.*)
  } :code

  .text16 ALIGN(0x10000) : { *(.text16) } :code16

  .data ALIGN(0x10000) : { *(.data .data.*) } :data
  .bss (NOLOAD) : { *(.bss .bss.*) *(COMMON) } :data

  .stack ALIGN(0x10000) + 0x10000 (NOLOAD) : { . += kel_stack_size; } :stack

  /* Tables of position-independent and dynamic code, which this program
   * has none of; the linker makes them in any case. */
  .unused 0 (NOLOAD) : { *(.got .got.plt .igot.plt .iplt .rel.dyn .rel.plt .rel.iplt) } :NONE

  /* With the system's entry points left undefined, the linker prepares
   * relocations for a dynamic loader, which OS/2 is not; the relocations the
   * converter reads are those --emit-relocs keeps. */
  /DISCARD/ :
  {
    *(.rel.got) *(.rel.text .rel.text.* .rel.data .rel.data.* .rel.rodata .rel.rodata.*)
    *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr)
  }
}

ASSERT(SIZEOF(.unused) == 0, "position-independent or dynamic code can not run here")
ASSERT(SIZEOF(.text16) <= 0x10000, "the 16-bit code does not fit one tile")
