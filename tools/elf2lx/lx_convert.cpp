// From the linked ELF program to the LX module: each loaded segment becomes
// an object, and each relocation of the program's fields a fixup. The linker
// script names two sections the converter looks for: .text16 makes its
// segment the 16-bit object, .stack makes its segment the stack.
//
// A 32-bit absolute relocation is a 32-bit offset fixup, or a 16:16 pointer
// to the alias of its target when that is 16-bit: code in the 16-bit object
// or a 16-bit entry point of the system. A 32-bit relative relocation is a
// self-relative fixup where its target may move apart from it: another
// object, or a 32-bit entry point of the system.
#include <elf.h>
#include <stdio.h>

#include <algorithm>

#include "tools/elf2lx/elf_image.h"
#include "tools/elf2lx/lx_imports.h"
#include "tools/elf2lx/lx_module.h"
#include "tools/elf2lx/lx_refusal.h"

namespace {

constexpr uint32_t tile_size = 0x10000;

std::string hex(uint32_t value)
{
  char text[16];
  snprintf(text, sizeof text, "0x%X", value);
  return text;
}

bool holds(const elf_segment &segment, const elf_section &section)
{
  return (section.flags & SHF_ALLOC) && section.addr >= segment.vaddr &&
         section.addr - segment.vaddr < segment.memsz;
}

bool has_section(const elf_image &elf, const elf_segment &segment, const char *name)
{
  for (const elf_section &s : elf.sections) {
    if (s.name == name && holds(segment, s))
      return true;
  }
  return false;
}

lx_object object_of(const elf_image &elf, const elf_segment &segment)
{
  lx_object o;
  o.base = segment.vaddr;
  o.virtual_size = segment.memsz;
  o.bytes.assign(elf.bytes.begin() + segment.offset,
                 elf.bytes.begin() + segment.offset + segment.filesz);
  if (o.base % lx_page_size != 0)
    refuse("the segment at " + hex(o.base) + " does not start a page");
  const bool code = segment.flags & PF_X;
  if (code && (segment.flags & PF_W))
    refuse("the segment at " + hex(o.base) + " is code and writable");
  o.flags = lx_readable | (code ? lx_executable : lx_writable);
  if (!has_section(elf, segment, ".text16")) {
    o.flags |= lx_big;
    return o;
  }
  if (!code)
    refuse("the 16-bit segment at " + hex(o.base) + " is no code");
  if (o.base % tile_size != 0 || o.virtual_size > tile_size)
    refuse("the 16-bit segment at " + hex(o.base) + " is not one 64 KB tile");
  o.flags |= lx_alias16;
  return o;
}

// The object an address belongs to; an address just past an object's end
// (the end of an array) still counts as that object's.
int object_at(const lx_module &m, uint32_t address)
{
  for (size_t i = 0; i < m.objects.size(); i++) {
    const lx_object &o = m.objects[i];
    if (address >= o.base && address - o.base <= o.virtual_size)
      return (int)i;
  }
  return -1;
}

void add_objects(const elf_image &elf, lx_module *m)
{
  int stack = -1;
  for (const elf_segment &s : elf.segments) {
    if (!m->objects.empty()) {
      const lx_object &last = m->objects.back();
      if (s.vaddr - last.base < last.virtual_size)
        refuse("the segments at " + hex(last.base) + " and " + hex(s.vaddr) + " overlap");
    }
    if (has_section(elf, s, ".stack")) {
      if (stack >= 0)
        refuse("the program has two stacks");
      stack = (int)m->objects.size();
    }
    m->objects.push_back(object_of(elf, s));
  }
  if (stack < 0)
    refuse("the program has no .stack section");
  m->stack_object = (uint32_t)stack;
  m->stack_top = m->objects[(size_t)stack].virtual_size;
  const int entry = object_at(*m, elf.entry);
  if (entry < 0 ||
      (m->objects[(size_t)entry].flags & (lx_executable | lx_big)) != (lx_executable | lx_big))
    refuse("the entry point " + hex(elf.entry) + " is not in the 32-bit code");
  m->entry_object = (uint32_t)entry;
  m->entry_offset = elf.entry - m->objects[(size_t)entry].base;
}

uint16_t module_number(lx_module *m, const char *name)
{
  auto at = std::find(m->modules.begin(), m->modules.end(), name);
  if (at == m->modules.end())
    at = m->modules.insert(m->modules.end(), name);
  return (uint16_t)(at - m->modules.begin() + 1);
}

// Where a relocation is, for messages.
std::string place(const elf_relocation &r, const elf_symbol &s)
{
  return " at " + hex(r.offset) + (s.name.empty() ? "" : " (to " + s.name + ")");
}

std::string type_name(uint32_t type)
{
  switch (type) {
  case R_386_GOT32:
    return "R_386_GOT32";
  case R_386_PLT32:
    return "R_386_PLT32";
  case R_386_GOTOFF:
    return "R_386_GOTOFF";
  case R_386_GOTPC:
    return "R_386_GOTPC";
  case R_386_16:
    return "R_386_16";
  case R_386_PC16:
    return "R_386_PC16";
  case R_386_8:
    return "R_386_8";
  case R_386_PC8:
    return "R_386_PC8";
  default:
    return "type " + std::to_string(type);
  }
}

void import_fixup(const elf_relocation &r, const elf_symbol &s, uint32_t target, lx_module *m,
                  lx_fixup *f)
{
  const lx_import *i = find_import(s.name);
  if (!i)
    refuse("the undefined name " + s.name + " is no known import" + place(r, s));
  f->import = true;
  f->module = module_number(m, i->module);
  f->ordinal = i->ordinal;
  f->additive = target;
  if (!i->entry16) {
    f->source = r.type == R_386_32 ? lx_offset32 : lx_relative32;
    return;
  }
  if (r.type != R_386_32)
    refuse("the 16-bit entry point " + s.name + " is called near" + place(r, s));
  f->source = lx_far16 | lx_to_alias;
}

// An internal fixup, or none where the target can't move apart from the
// field: a relative reference within one object.
bool internal_fixup(const elf_image &elf, const elf_relocation &r, const elf_symbol &s,
                    uint32_t target, lx_module *m, lx_fixup *f)
{
  if (s.section == SHN_ABS)
    refuse("the absolute symbol " + s.name + " is referred to" + place(r, s));
  if (s.section >= elf.sections.size())
    refuse("a relocation refers to a symbol of no section" + place(r, s));
  const int object = object_at(*m, elf.sections[s.section].addr);
  if (object < 0)
    refuse("a relocation refers to a section that is not loaded" + place(r, s));
  const lx_object &to = m->objects[(size_t)object];
  const lx_object &from = m->objects[f->object];
  const bool to16 = !(to.flags & lx_big);
  f->import = false;
  f->target_object = (uint32_t)object;
  f->target_offset = target - to.base;
  if (r.type == R_386_32) {
    if (to16 && f->target_offset >= tile_size)
      refuse("a 16:16 reference beyond its 64 KB tile" + place(r, s));
    f->source = to16 ? (lx_far16 | lx_to_alias) : lx_offset32;
    return true;
  }
  if (to16 != !(from.flags & lx_big))
    refuse("a relative reference between 16-bit and 32-bit code" + place(r, s));
  f->source = lx_relative32;
  return f->target_object != f->object;
}

void add_fixup(const elf_image &elf, const elf_relocation &r, lx_module *m)
{
  if (r.type == R_386_NONE)
    return;
  const elf_symbol &s = elf.symbols[r.symbol];
  if (r.type != R_386_32 && r.type != R_386_PC32)
    refuse("the relocation " + type_name(r.type) + place(r, s) + " can't be represented");
  const int object = object_at(*m, r.offset);
  if (object < 0 ||
      r.offset + 4 - m->objects[(size_t)object].base > m->objects[(size_t)object].bytes.size())
    refuse("a relocated field is not in an object's file bytes" + place(r, s));
  lx_fixup f = {};
  f.object = (uint32_t)object;
  f.offset = r.offset - m->objects[(size_t)object].base;
  // The field holds S + A, or S + A - P for a relative one, and the loader
  // writes target - (P + 4) into a self-relative field.
  const uint32_t held = elf_word_at(elf, r.offset);
  const uint32_t target = r.type == R_386_32 ? held : held + r.offset + 4;
  if (r.symbol == 0)
    refuse("a relocation without a symbol" + place(r, s));
  if (s.section == SHN_UNDEF)
    import_fixup(r, s, target, m, &f);
  else if (!internal_fixup(elf, r, s, target, m, &f))
    return;
  m->fixups.push_back(f);
}

}  // namespace

lx_module convert_elf(const elf_image &elf)
{
  lx_module m = {};
  add_objects(elf, &m);
  for (const elf_relocation &r : elf.relocations)
    add_fixup(elf, r, &m);
  return m;
}
