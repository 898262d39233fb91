// Reads a 32-bit ELF file through the structures of <elf.h>.
#include "elf_reader.h"

#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace {

template <typename T> T at(const std::vector<uint8_t> &bytes, size_t offset)
{
  T value{};
  if (offset + sizeof value <= bytes.size())
    memcpy(&value, bytes.data() + offset, sizeof value);
  else
    ADD_FAILURE() << "the ELF file is cut short at " << offset;
  return value;
}

}  // namespace

elf_read_file read_elf_file(const std::string &path)
{
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  elf_read_file elf = {};
  const auto h = at<Elf32_Ehdr>(bytes, 0);
  EXPECT_EQ(memcmp(h.e_ident, ELFMAG, SELFMAG), 0) << path << " is no ELF file";
  elf.entry = h.e_entry;
  for (int i = 0; i < h.e_phnum; i++) {
    const auto p = at<Elf32_Phdr>(bytes, h.e_phoff + i * sizeof(Elf32_Phdr));
    if (p.p_type != PT_LOAD || p.p_offset + p.p_filesz > bytes.size())
      continue;
    elf.segments.push_back({p.p_vaddr, p.p_memsz,
                            std::vector<uint8_t>(bytes.begin() + p.p_offset,
                                                 bytes.begin() + p.p_offset + p.p_filesz)});
  }
  std::vector<Elf32_Shdr> sections;
  for (int i = 0; i < h.e_shnum; i++)
    sections.push_back(at<Elf32_Shdr>(bytes, h.e_shoff + i * sizeof(Elf32_Shdr)));
  for (const Elf32_Shdr &s : sections) {
    if (s.sh_type != SHT_REL || !(sections.at(s.sh_info).sh_flags & SHF_ALLOC))
      continue;
    const Elf32_Shdr &symbols = sections.at(s.sh_link);
    const Elf32_Shdr &names = sections.at(symbols.sh_link);
    const Elf32_Shdr &target = sections.at(s.sh_info);
    for (uint32_t off = 0; off < s.sh_size; off += sizeof(Elf32_Rel)) {
      const auto r = at<Elf32_Rel>(bytes, s.sh_offset + off);
      const auto sym =
          at<Elf32_Sym>(bytes, symbols.sh_offset + ELF32_R_SYM(r.r_info) * sizeof(Elf32_Sym));
      elf_read_relocation rel;
      rel.address = r.r_offset;
      rel.type = ELF32_R_TYPE(r.r_info);
      rel.symbol = (const char *)bytes.data() + names.sh_offset + sym.st_name;
      rel.undefined = sym.st_shndx == SHN_UNDEF;
      rel.field = at<uint32_t>(bytes, target.sh_offset + (r.r_offset - target.sh_addr));
      elf.relocations.push_back(rel);
    }
  }
  return elf;
}
