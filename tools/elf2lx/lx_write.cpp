// The LX file: a DOS stub that says the program needs OS/2, the LX header,
// the loader section (object table, object page table, resident names,
// entry table), the fixup section (fixup page table, fixup records, import
// modules, import procedure names) and the data pages. Table offsets are
// relative to the LX header, the data pages' offset to the file.
#include <stdint.h>
#include <string.h>

#include <algorithm>

#include "tools/elf2lx/lx_module.h"
#include "tools/elf2lx/lx_refusal.h"

namespace {

typedef std::vector<uint8_t> bytes;

void put8(bytes *b, uint32_t v)
{
  b->push_back((uint8_t)v);
}

void put16(bytes *b, uint32_t v)
{
  put8(b, v);
  put8(b, v >> 8);
}

void put32(bytes *b, uint32_t v)
{
  put16(b, v);
  put16(b, v >> 16);
}

void set32(bytes *b, size_t at, uint32_t v)
{
  for (int i = 0; i < 4; i++)
    (*b)[at + (size_t)i] = (uint8_t)(v >> (8 * i));
}

void pad_to(bytes *b, size_t multiple)
{
  while (b->size() % multiple != 0)
    put8(b, 0);
}

// A DOS program of its own, run when the file is started under DOS: it says
// so and ends with status 1. Its header points at the LX header (0x3C).
constexpr size_t stub_header_size = 0x40;
const char stub_message[] = "This program runs under OS/2.\r\n$";

bytes dos_stub()
{
  const uint8_t code[] = {
      0x0E,              // push cs
      0x1F,              // pop ds
      0xBA, 0x0E, 0x00,  // mov dx, message
      0xB4, 0x09,        // mov ah, 9
      0xCD, 0x21,        // int 21h
      0xB8, 0x01, 0x4C,  // mov ax, 4C01h
      0xCD, 0x21,        // int 21h
  };
  bytes image(code, code + sizeof code);
  image.insert(image.end(), stub_message, stub_message + sizeof stub_message - 1);
  pad_to(&image, 16);
  const size_t file_size = stub_header_size + image.size();
  bytes b;
  put16(&b, 0x5A4D);           // "MZ"
  put16(&b, file_size % 512);  // bytes in the last page
  put16(&b, (uint32_t)(file_size + 511) / 512);
  put16(&b, 0);                      // no relocations
  put16(&b, stub_header_size / 16);  // header paragraphs
  put16(&b, 0x10);                   // 256 bytes of stack beyond the file
  put16(&b, 0x10);
  put16(&b, (uint32_t)image.size() / 16);  // SS, after the code
  put16(&b, 0x100);                        // SP
  put16(&b, 0);                            // checksum
  put16(&b, 0);                            // IP
  put16(&b, 0);                            // CS
  put16(&b, stub_header_size);             // relocation table: past a new header
  put16(&b, 0);                            // overlay
  b.resize(0x3C, 0);
  put32(&b, (uint32_t)file_size);  // the LX header follows the stub
  b.insert(b.end(), image.begin(), image.end());
  return b;
}

uint32_t pages_of(const lx_object &o)
{
  return (uint32_t)((o.bytes.size() + lx_page_size - 1) / lx_page_size);
}

// One fixup record as it stands on a page: the field at offset from the
// page's start, which is negative for the part of a field that began on the
// page before.
void put_record(bytes *b, const lx_fixup &f, int32_t offset)
{
  uint8_t flags = f.import ? 0x01 : 0x00;
  const bool wide_target = !f.import && f.target_offset > 0xFFFF;
  const bool byte_ordinal = f.import && f.ordinal < 256;
  if (wide_target)
    flags |= 0x10;
  if (byte_ordinal)
    flags |= 0x80;
  if (f.additive != 0)
    flags |= 0x04 | 0x20;
  put8(b, f.source);
  put8(b, flags);
  put16(b, (uint32_t)offset);
  if (f.import) {
    put8(b, f.module);
    if (byte_ordinal)
      put8(b, f.ordinal);
    else
      put16(b, f.ordinal);
  } else {
    put8(b, f.target_object + 1);
    if (wide_target)
      put32(b, f.target_offset);
    else
      put16(b, f.target_offset);
  }
  if (f.additive != 0)
    put32(b, f.additive);
}

struct page_fixup {
  uint32_t page;  // in the module, from 0
  int32_t offset;
  const lx_fixup *fixup;
};

// A loader that placed every object at its base may skip internal offset
// fixups, so on each page they come after the imports and the pointers.
bool internal_offset(const lx_fixup &f)
{
  return !f.import && (f.source == lx_offset32 || f.source == lx_relative32);
}

// Each fixup on the page its field starts on, and again on the next page if
// the field runs on into it.
std::vector<page_fixup> fixups_by_page(const lx_module &m)
{
  std::vector<uint32_t> first_page;
  uint32_t pages = 0;
  for (const lx_object &o : m.objects) {
    first_page.push_back(pages);
    pages += pages_of(o);
  }
  std::vector<page_fixup> list;
  for (const lx_fixup &f : m.fixups) {
    const uint32_t page = first_page[f.object] + f.offset / lx_page_size;
    const int32_t offset = (int32_t)(f.offset % lx_page_size);
    list.push_back({page, offset, &f});
    if (offset + 4 > (int32_t)lx_page_size)
      list.push_back({page + 1, offset - (int32_t)lx_page_size, &f});
  }
  std::stable_sort(list.begin(), list.end(), [](const page_fixup &a, const page_fixup &b) {
    if (a.page != b.page)
      return a.page < b.page;
    if (internal_offset(*a.fixup) != internal_offset(*b.fixup))
      return internal_offset(*b.fixup);
    return a.offset < b.offset;
  });
  return list;
}

struct lx_tables {
  bytes loader;  // object table to entry table
  bytes fixups;  // fixup page table to import procedure names
  uint32_t object_pages, resident_names, entry_table;
  uint32_t fixup_records, import_modules, import_procedures;
  uint32_t pages;
};

void put_objects(lx_tables *t, const lx_module &m)
{
  uint32_t page = 1;
  for (const lx_object &o : m.objects) {
    put32(&t->loader, o.virtual_size);
    put32(&t->loader, o.base);
    put32(&t->loader, o.flags);
    put32(&t->loader, page);
    put32(&t->loader, pages_of(o));
    put32(&t->loader, 0);
    page += pages_of(o);
  }
  t->pages = page - 1;
}

void put_object_pages(lx_tables *t, const lx_module &m)
{
  uint32_t data_offset = 0;
  for (const lx_object &o : m.objects) {
    for (uint32_t p = 0; p < pages_of(o); p++) {
      const size_t size = std::min<size_t>(lx_page_size, o.bytes.size() - p * lx_page_size);
      put32(&t->loader, data_offset);
      put16(&t->loader, (uint32_t)size);
      put16(&t->loader, 0);  // a page of data in the file
      data_offset += (uint32_t)size;
    }
  }
}

void put_name(bytes *b, const std::string &name)
{
  if (name.size() > 127)
    refuse("the name " + name + " is longer than 127 characters");
  put8(b, (uint32_t)name.size());
  b->insert(b->end(), name.begin(), name.end());
}

void put_fixup_section(lx_tables *t, const lx_module &m)
{
  const std::vector<page_fixup> list = fixups_by_page(m);
  bytes records;
  size_t next = 0;
  for (uint32_t page = 0; page <= t->pages; page++) {
    put32(&t->fixups, (uint32_t)records.size());
    for (; next < list.size() && list[next].page == page; next++)
      put_record(&records, *list[next].fixup, list[next].offset);
  }
  t->fixup_records = (uint32_t)t->fixups.size();
  t->fixups.insert(t->fixups.end(), records.begin(), records.end());
  t->import_modules = (uint32_t)t->fixups.size();
  for (const std::string &name : m.modules)
    put_name(&t->fixups, name);
  // Imports go by ordinal: no procedure names, the table is empty.
  t->import_procedures = (uint32_t)t->fixups.size();
}

lx_tables make_tables(const lx_module &m, const std::string &name)
{
  lx_tables t = {};
  put_objects(&t, m);
  t.object_pages = (uint32_t)t.loader.size();
  put_object_pages(&t, m);
  t.resident_names = (uint32_t)t.loader.size();
  put_name(&t.loader, name);
  put16(&t.loader, 0);  // the module's name has ordinal 0
  put8(&t.loader, 0);
  t.entry_table = (uint32_t)t.loader.size();
  put8(&t.loader, 0);  // the program exports nothing
  put_fixup_section(&t, m);
  return t;
}

constexpr size_t lx_header_size = 0xC4;
constexpr size_t lx_stack_size_field = 0xAC;
constexpr size_t data_pages_field = 0x80;
constexpr uint16_t cpu_386 = 2;
constexpr uint16_t os_os2 = 1;
constexpr uint32_t windowable_vio = 0x200;

void put_header(bytes *b, const lx_module &m, const lx_tables &t)
{
  const size_t start = b->size();
  const uint32_t loader = lx_header_size;
  const uint32_t fixups = loader + (uint32_t)t.loader.size();
  put8(b, 'L');
  put8(b, 'X');
  put16(b, 0);  // little-endian bytes and words
  put32(b, 0);  // format level
  put16(b, cpu_386);
  put16(b, os_os2);
  put32(b, 0);  // module version
  put32(b, windowable_vio);
  put32(b, t.pages);
  put32(b, m.entry_object + 1);
  put32(b, m.entry_offset);
  put32(b, m.stack_object + 1);
  put32(b, m.stack_top);
  put32(b, lx_page_size);
  put32(b, 0);  // page offset shift
  put32(b, (uint32_t)t.fixups.size());
  put32(b, 0);
  put32(b, (uint32_t)t.loader.size());
  put32(b, 0);
  put32(b, loader);  // object table
  put32(b, (uint32_t)m.objects.size());
  put32(b, loader + t.object_pages);
  put32(b, 0);  // no iterated pages
  put32(b, 0);  // no resources
  put32(b, 0);
  put32(b, loader + t.resident_names);
  put32(b, loader + t.entry_table);
  put32(b, 0);  // no module directives
  put32(b, 0);
  put32(b, fixups);
  put32(b, fixups + t.fixup_records);
  put32(b, fixups + t.import_modules);
  put32(b, (uint32_t)m.modules.size());
  put32(b, fixups + t.import_procedures);
  put32(b, 0);  // no per-page checksums
  put32(b, 0);  // data pages: set once the file's layout is known
  put32(b, 0);  // no preload pages
  b->resize(start + lx_stack_size_field, 0);
  // The stack object's size, as OS/2's linkers give it beside the object.
  put32(b, m.objects[m.stack_object].virtual_size);
  b->resize(start + lx_header_size, 0);  // the rest is unused here
}

}  // namespace

std::vector<uint8_t> write_lx(const lx_module &m, const std::string &name)
{
  const lx_tables t = make_tables(m, name);
  bytes file = dos_stub();
  const size_t header = file.size();
  put_header(&file, m, t);
  file.insert(file.end(), t.loader.begin(), t.loader.end());
  file.insert(file.end(), t.fixups.begin(), t.fixups.end());
  pad_to(&file, lx_page_size);
  set32(&file, header + data_pages_field, (uint32_t)file.size());
  for (const lx_object &o : m.objects)
    file.insert(file.end(), o.bytes.begin(), o.bytes.end());
  return file;
}
