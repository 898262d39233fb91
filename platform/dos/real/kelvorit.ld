/* Links the DOS program in the small model: the code in one segment, and
 * all data, the heap and the stack in one 64 KB data segment that follows
 * the code in memory. Offsets in both start at 0. The file is an EXE header,
 * the code padded to a whole paragraph, and the initialised data; the header
 * asks DOS for the rest of the data segment beyond the file. */
OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(_start)

kel_header_size = 32;
kel_data_segment_size = 0x10000;
kel_stack_top = 0xFFF0;
kel_stack_size = 6144;

SECTIONS
{
  .header 0 : AT(0)
  {
    SHORT(0x5A4D)                         /* "MZ" */
    SHORT(kel_file_size % 512)            /* bytes in the last page */
    SHORT((kel_file_size + 511) / 512)    /* pages of 512 bytes */
    SHORT(0)                              /* no relocations */
    SHORT(kel_header_size / 16)           /* header paragraphs */
    SHORT(kel_extra_paragraphs)           /* least memory beyond the file */
    SHORT(kel_extra_paragraphs)           /* most memory beyond the file */
    SHORT(kel_code_paragraphs)            /* SS, relative to the code */
    SHORT(kel_stack_top)                  /* SP */
    SHORT(0)                              /* checksum */
    SHORT(_start)                         /* IP */
    SHORT(0)                              /* CS, relative to the code */
    SHORT(0x1C)                           /* relocation table */
    SHORT(0)                              /* overlay */
    LONG(0)
  }

  /* Offset 0 of either segment is the null pointer, so nothing that is
   * pointed to may sit there: the entry code comes first in the code, and
   * the data starts with a word of zeros. */
  .text 0 : AT(kel_header_size)
  {
    KEEP(*(.text.start))
    *(.text .text.*)
  }
  kel_code_paragraphs = (SIZEOF(.text) + 15) / 16;

  .data 0 : AT(kel_header_size + kel_code_paragraphs * 16)
  {
    LONG(0)
    *(.rodata .rodata.*)
    *(.data .data.*)
  }
  kel_data_file_size = SIZEOF(.data);

  .bss (NOLOAD) : ALIGN(2)
  {
    kel_bss_start = .;
    *(.bss .bss.*)
    *(COMMON)
    . = ALIGN(2);
    kel_bss_end = .;
  }

  kel_file_size = kel_header_size + kel_code_paragraphs * 16 + kel_data_file_size;
  kel_extra_paragraphs = (kel_data_segment_size - kel_data_file_size + 15) / 16;
  kel_heap_start = ALIGN(kel_bss_end, 16);
  kel_heap_end = kel_stack_top - kel_stack_size;

  /* Tables of position-independent and dynamic code, which this program
   * has none of; the linker makes them in any case. */
  .unused 0 (NOLOAD) : { *(.got .got.plt .igot.plt .iplt .rel.*) }

  /DISCARD/ : { *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr) }
}

ASSERT(SIZEOF(.unused) == 0, "position-independent or dynamic code can not run here")

ASSERT(SIZEOF(.text) <= 0x10000, "the code does not fit one segment")
ASSERT(kel_heap_start <= kel_heap_end, "the data does not fit the data segment")
