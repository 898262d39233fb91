// Reads an LX file field by field at the offsets the format gives. Table
// offsets count from the LX header, the data pages' offset from the start of
// the file.
#include "lx_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace {

struct cursor {
  const std::vector<uint8_t> *bytes;
  size_t at;
  bool ok = true;

  uint32_t get(int n)
  {
    if (at + n > bytes->size()) {
      ok = false;
      at += n;
      return 0;
    }
    uint32_t v = 0;
    for (int i = 0; i < n; i++)
      v |= (uint32_t)(*bytes)[at + i] << (8 * i);
    at += n;
    return v;
  }
  uint32_t u8()
  {
    return get(1);
  }
  uint32_t u16()
  {
    return get(2);
  }
  uint32_t u32()
  {
    return get(4);
  }
};

std::string name_at(cursor c)
{
  uint32_t n = c.u8() & 0x7F;
  std::string name;
  for (uint32_t i = 0; i < n; i++)
    name += (char)c.u8();
  return name;
}

// The records of one page: from offset from to offset to of the record table.
void read_page_fixups(cursor c, size_t to, uint32_t page, lx_read_file *lx)
{
  while (c.ok && c.at < to) {
    lx_read_fixup f = {};
    f.page = page;
    f.source = (uint8_t)c.u8();
    f.flags = (uint8_t)c.u8();
    EXPECT_EQ(f.source & 0x20, 0) << "no record needs a source list";
    f.offset = (int16_t)c.u16();
    switch (f.flags & 0x03) {
    case 0x00:
      f.object = (f.flags & 0x40) ? c.u16() : c.u8();
      f.target_offset = (f.flags & 0x10) ? c.u32() : c.u16();
      break;
    case 0x01:
      f.import = true;
      f.module = (f.flags & 0x40) ? c.u16() : c.u8();
      f.ordinal = (f.flags & 0x80) ? c.u8() : (f.flags & 0x10) ? c.u32() : c.u16();
      break;
    default:
      ADD_FAILURE() << "fixup record of target kind " << (f.flags & 3) << " on page " << page;
      return;
    }
    if (f.flags & 0x04)
      f.additive = (f.flags & 0x20) ? c.u32() : c.u16();
    lx->fixups.push_back(f);
  }
  EXPECT_TRUE(c.ok && c.at == to) << "the records of page " << page << " overrun";
}

}  // namespace

lx_read_file read_lx_file(const std::string &path)
{
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  lx_read_file lx = {};
  cursor file{&bytes, 0};
  EXPECT_EQ(file.u16(), 0x5A4Du) << "no MZ stub";
  file.at = 0x3C;
  const uint32_t h = lx.header_offset = file.u32();
  cursor c{&bytes, h};
  EXPECT_EQ(c.u8(), (uint32_t)'L');
  EXPECT_EQ(c.u8(), (uint32_t)'X');
  EXPECT_EQ(c.u16(), 0u) << "little-endian bytes and words";
  EXPECT_EQ(c.u32(), 0u) << "format level";
  lx.cpu = (uint16_t)c.u16();
  lx.os = (uint16_t)c.u16();
  c.u32();  // module version
  lx.module_flags = c.u32();
  const uint32_t pages = c.u32();
  lx.eip_object = c.u32();
  lx.eip = c.u32();
  lx.esp_object = c.u32();
  lx.esp = c.u32();
  lx.page_size = c.u32();
  EXPECT_EQ(c.u32(), 0u) << "page offset shift";
  c.at = h + 0x40;
  const uint32_t object_table = c.u32();
  const uint32_t object_count = c.u32();
  const uint32_t page_table = c.u32();
  c.at = h + 0x58;
  const uint32_t resident_names = c.u32();
  c.at = h + 0x68;
  const uint32_t fixup_pages = c.u32();
  const uint32_t fixup_records = c.u32();
  const uint32_t import_modules = c.u32();
  const uint32_t module_count = c.u32();
  c.at = h + 0x80;
  const uint32_t data_pages = c.u32();
  c.at = h + 0xAC;
  lx.stack_size = c.u32();
  EXPECT_TRUE(c.ok) << "the LX header is cut short";

  lx.name = name_at(cursor{&bytes, h + resident_names});
  cursor m{&bytes, h + import_modules};
  for (uint32_t i = 0; i < module_count; i++) {
    lx.modules.push_back(name_at(m));
    m.at += 1 + lx.modules.back().size();
  }

  for (uint32_t i = 0; i < object_count; i++) {
    cursor o{&bytes, h + object_table + 24 * i};
    lx_read_object obj = {};
    obj.virtual_size = o.u32();
    obj.base = o.u32();
    obj.flags = o.u32();
    obj.first_page = o.u32();
    obj.page_count = o.u32();
    for (uint32_t p = 0; p < obj.page_count; p++) {
      cursor e{&bytes, h + page_table + 8 * (obj.first_page - 1 + p)};
      const uint32_t offset = e.u32();
      const uint32_t size = e.u16();
      EXPECT_EQ(e.u16(), 0u) << "page flags: a page of data in the file";
      const size_t from = (size_t)data_pages + offset;
      if (!e.ok || from + size > bytes.size()) {
        ADD_FAILURE() << "page " << p + 1 << " of object " << i + 1 << " lies outside the file";
        break;
      }
      obj.bytes.insert(obj.bytes.end(), bytes.begin() + from, bytes.begin() + from + size);
      obj.page_sizes.push_back(size);
    }
    lx.objects.push_back(obj);
  }

  for (uint32_t page = 1; page <= pages; page++) {
    cursor t{&bytes, h + fixup_pages + 4 * (page - 1)};
    const uint32_t from = t.u32();
    const uint32_t to = t.u32();
    read_page_fixups(cursor{&bytes, h + fixup_records + from}, h + fixup_records + to, page, &lx);
  }
  return lx;
}
