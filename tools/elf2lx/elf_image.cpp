// Reading the linked program's ELF file: the loaded segments, the sections,
// the symbols and the relocations of the loaded sections. Every offset and
// size taken from the file is checked against the file before it is used.
#include "tools/elf2lx/elf_image.h"

#include <elf.h>
#include <string.h>

#include <algorithm>

#include "tools/elf2lx/lx_refusal.h"

namespace {

// Copies the value out with memcpy, so offset needs no alignment. The first test keeps the
// subtraction from wrapping: in a 100-byte file, offset 98 leaves 2 bytes, and a 4-byte T is
// refused.
template <typename T> T read_at(const std::vector<uint8_t> &bytes, uint64_t offset)
{
  if (offset > bytes.size() || bytes.size() - offset < sizeof(T))
    refuse("the ELF file is cut short");
  T value;
  memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

// An empty range passes even when it starts exactly at the end of the file.
void check_range(const std::vector<uint8_t> &bytes, uint64_t offset, uint64_t size,
                 const std::string &what)
{
  if (offset > bytes.size() || bytes.size() - offset < size)
    refuse(what + " lies outside the ELF file");
}

Elf32_Ehdr read_header(const std::vector<uint8_t> &bytes)
{
  if (bytes.size() < SELFMAG || memcmp(bytes.data(), ELFMAG, SELFMAG) != 0)
    refuse("not an ELF file");
  const Elf32_Ehdr h = read_at<Elf32_Ehdr>(bytes, 0);
  if (h.e_ident[EI_CLASS] != ELFCLASS32 || h.e_ident[EI_DATA] != ELFDATA2LSB ||
      h.e_machine != EM_386)
    refuse("not a 32-bit little-endian i386 ELF file");
  if (h.e_type != ET_EXEC)
    refuse("not an executable linked at fixed addresses (ET_EXEC)");
  // The loops over both tables step by the size of these structs, not by the header's entry sizes,
  // so the two must agree.
  if (h.e_phentsize != sizeof(Elf32_Phdr) || h.e_shentsize != sizeof(Elf32_Shdr))
    refuse("ELF header and table entries of unknown sizes");
  return h;
}

// Once checked here, a segment's offset and filesz are used as they are to copy its bytes into an
// object.
std::vector<elf_segment> read_segments(const std::vector<uint8_t> &bytes, const Elf32_Ehdr &h)
{
  std::vector<elf_segment> segments;
  for (uint32_t i = 0; i < h.e_phnum; i++) {
    const Elf32_Phdr p = read_at<Elf32_Phdr>(bytes, h.e_phoff + (uint64_t)i * sizeof p);
    // Tested before the filter below, which would otherwise pass over these entries silently.
    if (p.p_type == PT_DYNAMIC || p.p_type == PT_INTERP)
      refuse("the program is linked for dynamic loading, which OS/2 does not do");
    if (p.p_type != PT_LOAD || p.p_memsz == 0)
      continue;
    if (p.p_filesz > p.p_memsz)
      refuse("a segment has more file bytes than memory");
    check_range(bytes, p.p_offset, p.p_filesz, "a segment's bytes");
    segments.push_back({p.p_vaddr, p.p_memsz, p.p_filesz, p.p_offset, p.p_flags});
  }
  // add_objects compares each segment only with the one before it, so its overlap test depends on
  // this order.
  std::sort(segments.begin(), segments.end(),
            [](const elf_segment &a, const elf_segment &b) { return a.vaddr < b.vaddr; });
  return segments;
}

// strnlen stops at the table's end, so a name without a terminating zero can't run past it: in a
// 10-byte table, offset 7 yields at most 3 characters.
std::string name_at(const std::vector<uint8_t> &bytes, const Elf32_Shdr &strings, uint32_t offset)
{
  if (offset >= strings.sh_size)
    refuse("a name lies outside its string table");
  const uint64_t start = (uint64_t)strings.sh_offset + offset;
  check_range(bytes, strings.sh_offset, strings.sh_size, "a string table");
  const char *text = (const char *)bytes.data() + start;
  return std::string(text, strnlen(text, strings.sh_size - offset));
}

std::vector<Elf32_Shdr> read_section_headers(const std::vector<uint8_t> &bytes, const Elf32_Ehdr &h)
{
  std::vector<Elf32_Shdr> headers;
  for (uint32_t i = 0; i < h.e_shnum; i++)
    headers.push_back(read_at<Elf32_Shdr>(bytes, h.e_shoff + (uint64_t)i * sizeof(Elf32_Shdr)));
  // Also catches a file without sections, where index 0 is already out of range.
  if (h.e_shstrndx >= headers.size())
    refuse("the ELF file has no section names");
  return headers;
}

// Keeps every entry in file order, the null symbol at index 0 included, because relocations refer
// to symbols by index.
std::vector<elf_symbol> read_symbols(const std::vector<uint8_t> &bytes,
                                     const std::vector<Elf32_Shdr> &headers)
{
  std::vector<elf_symbol> symbols;
  for (const Elf32_Shdr &s : headers) {
    if (s.sh_type != SHT_SYMTAB)
      continue;
    if (s.sh_link >= headers.size() || s.sh_entsize != sizeof(Elf32_Sym))
      refuse("a symbol table of unknown form");
    check_range(bytes, s.sh_offset, s.sh_size, "the symbol table");
    // A tail shorter than one 16-byte entry is ignored: a size of 40 gives two symbols.
    for (uint32_t at = 0; at + sizeof(Elf32_Sym) <= s.sh_size; at += sizeof(Elf32_Sym)) {
      const Elf32_Sym sym = read_at<Elf32_Sym>(bytes, (uint64_t)s.sh_offset + at);
      symbols.push_back(
          {name_at(bytes, headers[s.sh_link], sym.st_name), sym.st_value, sym.st_shndx});
    }
    return symbols;
  }
  refuse("the ELF file has no symbol table");
}

// Relocations of sections that are not loaded (debugging information) don't
// concern the program.
void read_relocations(elf_image *elf, const std::vector<Elf32_Shdr> &headers)
{
  for (const Elf32_Shdr &s : headers) {
    if (s.sh_type == SHT_RELA)
      refuse("relocations with explicit addends (RELA), which i386 programs don't have");
    if (s.sh_type != SHT_REL)
      continue;
    if (s.sh_info >= headers.size() || s.sh_entsize != sizeof(Elf32_Rel))
      refuse("a relocation section of unknown form");
    if (!(headers[s.sh_info].sh_flags & SHF_ALLOC))
      continue;
    check_range(elf->bytes, s.sh_offset, s.sh_size, "a relocation section");
    for (uint32_t at = 0; at + sizeof(Elf32_Rel) <= s.sh_size; at += sizeof(Elf32_Rel)) {
      const Elf32_Rel r = read_at<Elf32_Rel>(elf->bytes, (uint64_t)s.sh_offset + at);
      // add_fixup indexes the symbols with this number without testing it again.
      if (ELF32_R_SYM(r.r_info) >= elf->symbols.size())
        refuse("a relocation names a symbol the symbol table doesn't have");
      // r_info holds the type in its low 8 bits and the symbol index above them: 0x502 is symbol
      // 5, type 2 (R_386_PC32).
      elf->relocations.push_back({r.r_offset, ELF32_R_TYPE(r.r_info), ELF32_R_SYM(r.r_info)});
    }
  }
}

}  // namespace

// The image keeps the whole file, since segments hold only offsets into it. Symbols must be read
// before relocations, whose symbol indexes are checked against them.
elf_image read_elf(std::vector<uint8_t> bytes)
{
  elf_image elf;
  elf.bytes = std::move(bytes);
  const Elf32_Ehdr h = read_header(elf.bytes);
  elf.entry = h.e_entry;
  elf.segments = read_segments(elf.bytes, h);
  const std::vector<Elf32_Shdr> headers = read_section_headers(elf.bytes, h);
  // Sections stay in header order, so that a symbol's section number can index them.
  for (const Elf32_Shdr &s : headers) {
    elf.sections.push_back({name_at(elf.bytes, headers[h.e_shstrndx], s.sh_name), s.sh_type,
                            s.sh_flags, s.sh_addr, s.sh_offset, s.sh_size, s.sh_info});
  }
  elf.symbols = read_symbols(elf.bytes, headers);
  read_relocations(&elf, headers);
  return elf;
}

// i386 relocations keep their addend in the field itself, which is why the converter needs this
// word. All 4 bytes must come from the file: with vaddr 0x10000 and filesz 0x100, address 0x100FC
// is read, while 0x100FD, with 3 bytes left, is refused.
uint32_t elf_word_at(const elf_image &elf, uint32_t address)
{
  for (const elf_segment &s : elf.segments) {
    if (address >= s.vaddr && address - s.vaddr <= s.filesz && s.filesz - (address - s.vaddr) >= 4)
      return read_at<uint32_t>(elf.bytes, (uint64_t)s.offset + (address - s.vaddr));
  }
  refuse("a relocated field lies outside the program's file bytes");
}
