/* The limits check's floppy: the boot sector, then the check program, whose
 * code, data and stack share one segment from offset 0 (the stack at its
 * top). The segment's low bits are not 0, as a DOS program's need not be. */
OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(boot)

check_segment = 0x1003;

SECTIONS
{
  .boot 0x7C00 : AT(0)
  {
    KEEP(*(.boot))
    . = 510;
    SHORT(0xAA55)
  }

  .text 0 : AT(512)
  {
    KEEP(*(.text.start))
    *(.text .text.*)
  }

  .data : AT(512 + ADDR(.data))
  {
    *(.rodata .rodata.*)
    *(.data .data.*)
  }

  .bss (NOLOAD) : ALIGN(4)
  {
    check_bss_start = .;
    *(.bss .bss.*)
    *(COMMON)
    check_bss_end = .;
  }

  check_sectors = (ADDR(.data) + SIZEOF(.data) + 511) / 512;

  .unused 0 (NOLOAD) : { *(.got .got.plt .igot.plt .iplt .rel.*) }
  /DISCARD/ : { *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr) }
}

ASSERT(SIZEOF(.unused) == 0, "position-independent or dynamic code can not run here")
/* The rest of the first track. */
ASSERT(check_sectors <= 17, "the check program does not fit the first track")
ASSERT(check_bss_end <= 0xF000, "the check program leaves no room for its stack")
