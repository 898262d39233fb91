// The OS/2 program's LX file read back and held against the ELF file it was
// made from: the header, the objects and their bytes, the import modules,
// and every fixup on the page(s) its field is on, with the target the ELF
// relocation gives it. A field that runs over a page's end is fixed up from
// both pages, as OS/2 applies fixups page by page; a fixture program makes
// sure there is such a field.
#include <elf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "elf_reader.h"
#include "lx_fixture.h"
#include "lx_reader.h"

namespace {

constexpr uint32_t page_size = 4096;

// Object flags: readable, writable, executable, needs a 16:16 alias, 32-bit.
constexpr uint32_t code_flags = 0x2005;
constexpr uint32_t code16_flags = 0x1005;
constexpr uint32_t data_flags = 0x2003;
constexpr uint8_t offset32 = 0x07, relative32 = 0x08, far16_alias = 0x13;

struct entry_point {
  const char *module;
  uint32_t ordinal;
  bool bits16;
};

// The system's entry points the program calls, as the documentation of the
// OS/2 API numbers them.
const std::map<std::string, entry_point> documented = {
    {"DosSetPathInfo", {"DOSCALLS", 219, false}},
    {"DosQueryPathInfo", {"DOSCALLS", 223, false}},
    {"DosDeleteDir", {"DOSCALLS", 226, false}},
    {"DosExit", {"DOSCALLS", 234, false}},
    {"DosDelete", {"DOSCALLS", 259, false}},
    {"DosFindClose", {"DOSCALLS", 263, false}},
    {"DosFindFirst", {"DOSCALLS", 264, false}},
    {"DosFindNext", {"DOSCALLS", 265, false}},
    {"DosQueryCurrentDir", {"DOSCALLS", 274, false}},
    {"DosQueryCurrentDisk", {"DOSCALLS", 275, false}},
    {"DosQueryFSInfo", {"DOSCALLS", 278, false}},
    {"DosWrite", {"DOSCALLS", 282, false}},
    {"DosBeep", {"DOSCALLS", 286, false}},
    {"DosAllocMem", {"DOSCALLS", 299, false}},
    {"DosFlatToSel", {"DOSCALLS", 425, false}},
    {"VIOSCROLLUP", {"VIOCALLS", 7, true}},
    {"VIOGETCURPOS", {"VIOCALLS", 9, true}},
    {"VIOWRTCELLSTR", {"VIOCALLS", 10, true}},
    {"VIOSETCURPOS", {"VIOCALLS", 15, true}},
    {"VIOGETMODE", {"VIOCALLS", 21, true}},
    {"VIOREADCELLSTR", {"VIOCALLS", 24, true}},
    {"VIOSETCURTYPE", {"VIOCALLS", 32, true}},
    {"VIOWRTCHARSTRATT", {"VIOCALLS", 48, true}},
    {"VIOWRTNCELL", {"VIOCALLS", 52, true}},
    {"KBDCHARIN", {"KBDCALLS", 4, true}},
    {"KBDGETSTATUS", {"KBDCALLS", 10, true}},
    {"KBDSETSTATUS", {"KBDCALLS", 11, true}},
};

// A fixup record reduced to what the loader does with it.
typedef std::tuple<uint32_t, int32_t, uint8_t, bool, uint32_t, uint32_t, uint32_t> record;

record key_of(const lx_read_fixup &f)
{
  return f.import
             ? record{f.page, f.offset, f.source, true, f.module, f.ordinal, f.additive}
             : record{f.page, f.offset, f.source, false, f.object, f.target_offset, f.additive};
}

// The 1-based object an address is in; an address just past an object's
// end (the end of an array) counts as that object's. 0 when none.
uint32_t object_at(const lx_read_file &lx, uint32_t address)
{
  for (size_t i = 0; i < lx.objects.size(); i++) {
    const lx_read_object &o = lx.objects[i];
    if (address >= o.base && address - o.base <= o.virtual_size)
      return (uint32_t)i + 1;
  }
  return 0;
}

uint32_t module_number(const lx_read_file &lx, const std::string &name)
{
  auto at = std::find(lx.modules.begin(), lx.modules.end(), name);
  return at == lx.modules.end() ? 0 : (uint32_t)(at - lx.modules.begin()) + 1;
}

// The records the relocations of the ELF file call for: none for a
// relative reference within one object, two for a field over a page's end.
std::vector<record> records_for(const elf_read_file &elf, const lx_read_file &lx)
{
  std::vector<record> expected;
  for (const elf_read_relocation &r : elf.relocations) {
    EXPECT_TRUE(r.type == R_386_32 || r.type == R_386_PC32) << "relocation type " << r.type;
    const uint32_t object = object_at(lx, r.address);
    if (object == 0) {
      ADD_FAILURE() << "a field outside every object at " << std::hex << r.address;
      continue;
    }
    const lx_read_object &from = lx.objects[object - 1];
    const uint32_t page = from.first_page + (r.address - from.base) / page_size;
    const int32_t offset = (int32_t)((r.address - from.base) % page_size);
    record rec;
    if (r.undefined) {
      const auto e = documented.find(r.symbol);
      if (e == documented.end()) {
        ADD_FAILURE() << r.symbol << " is no documented entry point";
        continue;
      }
      const uint8_t source = e->second.bits16     ? far16_alias
                             : r.type == R_386_32 ? offset32
                                                  : relative32;
      // A call's field holds -4 less the field's address; the entry point
      // itself is the target, with nothing to add.
      const uint32_t additive = r.type == R_386_32 ? r.field : r.field + r.address + 4;
      rec = {page,    offset, source, true, module_number(lx, e->second.module), e->second.ordinal,
             additive};
    } else {
      const uint32_t target = r.type == R_386_32 ? r.field : r.field + r.address + 4;
      const uint32_t to = object_at(lx, target);
      if (to == 0) {
        ADD_FAILURE() << "a target outside every object: " << r.symbol;
        continue;
      }
      if (r.type == R_386_PC32 && to == object)
        continue;
      const bool alias = lx.objects[to - 1].flags & 0x1000;
      const uint8_t source = r.type == R_386_PC32 ? relative32 : alias ? far16_alias : offset32;
      rec = {page, offset, source, false, to, target - lx.objects[to - 1].base, 0};
    }
    expected.push_back(rec);
    if (offset + 4 > (int32_t)page_size) {
      std::get<0>(rec) = page + 1;
      std::get<1>(rec) = offset - (int32_t)page_size;
      expected.push_back(rec);
    }
  }
  std::sort(expected.begin(), expected.end());
  return expected;
}

std::vector<record> records_in(const lx_read_file &lx)
{
  std::vector<record> found;
  for (const lx_read_fixup &f : lx.fixups)
    found.push_back(key_of(f));
  std::sort(found.begin(), found.end());
  return found;
}

class ProgramFile : public ::testing::Test {
protected:
  static void SetUpTestSuite()
  {
    lx = new lx_read_file(read_lx_file(KEL_LX_PROGRAM));
    elf = new elf_read_file(read_elf_file(KEL_LX_ELF));
  }
  static void TearDownTestSuite()
  {
    delete lx;
    delete elf;
  }
  static lx_read_file *lx;
  static elf_read_file *elf;
};

lx_read_file *ProgramFile::lx;
elf_read_file *ProgramFile::elf;

TEST_F(ProgramFile, HeaderSaysA32BitWindowableOs2Program)
{
  EXPECT_EQ(lx->cpu, 2) << "80386";
  EXPECT_EQ(lx->os, 1) << "OS/2";
  EXPECT_EQ(lx->module_flags, 0x200u) << "a program for a window or the full screen, no library";
  EXPECT_EQ(lx->page_size, page_size);
  EXPECT_EQ(lx->name, "KELVORIT");
}

TEST_F(ProgramFile, ObjectsAreTheElfSegmentsWithTheirBytes)
{
  ASSERT_EQ(lx->objects.size(), 4u);
  ASSERT_EQ(elf->segments.size(), 4u);
  const uint32_t flags[] = {code_flags, code16_flags, data_flags, data_flags};
  uint32_t next_page = 1;
  for (size_t i = 0; i < 4; i++) {
    const lx_read_object &o = lx->objects[i];
    SCOPED_TRACE("object " + std::to_string(i + 1));
    EXPECT_EQ(o.flags, flags[i]);
    EXPECT_EQ(o.base, elf->segments[i].vaddr);
    EXPECT_EQ(o.virtual_size, elf->segments[i].memsz);
    EXPECT_EQ(o.bytes, elf->segments[i].bytes);
    EXPECT_EQ(o.first_page, next_page);
    next_page += o.page_count;
    for (size_t p = 0; p + 1 < o.page_sizes.size(); p++)
      EXPECT_EQ(o.page_sizes[p], page_size);
  }
  const lx_read_object &code16 = lx->objects[1];
  EXPECT_EQ(code16.base % 0x10000, 0u) << "the 16-bit object starts a 64 KB tile";
  EXPECT_LE(code16.virtual_size, 0x10000u);
  EXPECT_EQ(lx->objects[3].page_count, 0u) << "the stack takes no bytes of the file";
  EXPECT_GT(lx->objects[2].virtual_size, lx->objects[2].bytes.size())
      << "zero data takes none either";
}

TEST_F(ProgramFile, EntryPointAndStack)
{
  EXPECT_EQ(lx->eip_object, 1u);
  EXPECT_EQ(lx->eip, elf->entry - lx->objects[0].base);
  EXPECT_EQ(lx->esp_object, 4u);
  EXPECT_EQ(lx->esp, lx->objects[3].virtual_size) << "the stack starts at its top";
  EXPECT_EQ(lx->stack_size, lx->objects[3].virtual_size) << "the header gives the stack's size";
}

TEST_F(ProgramFile, ImportsComeFromTheThreeModules)
{
  const std::set<std::string> modules(lx->modules.begin(), lx->modules.end());
  EXPECT_EQ(modules, (std::set<std::string>{"DOSCALLS", "VIOCALLS", "KBDCALLS"}));
  EXPECT_EQ(modules.size(), lx->modules.size());
}

TEST_F(ProgramFile, EveryRelocationIsAFixupWhereTheElfFileSaysAndNoOtherIs)
{
  const std::vector<record> expected = records_for(*elf, *lx);
  const std::vector<record> found = records_in(*lx);
  EXPECT_GT(expected.size(), 100u);
  std::vector<record> missing, extra;
  std::set_difference(expected.begin(), expected.end(), found.begin(), found.end(),
                      std::back_inserter(missing));
  std::set_difference(found.begin(), found.end(), expected.begin(), expected.end(),
                      std::back_inserter(extra));
  EXPECT_TRUE(missing.empty()) << missing.size() << " fixups missing, the first on page "
                               << std::get<0>(missing[0]) << " at " << std::get<1>(missing[0]);
  EXPECT_TRUE(extra.empty()) << extra.size() << " fixups too many, the first on page "
                             << std::get<0>(extra[0]) << " at " << std::get<1>(extra[0]);
}

TEST_F(ProgramFile, EveryCallIntoTheSystemIsImportedByItsOrdinal)
{
  std::set<std::string> called;
  for (const elf_read_relocation &r : elf->relocations)
    if (r.undefined)
      called.insert(r.symbol);
  for (const char *name : {"DosFindFirst", "DosQueryFSInfo", "DosExit", "DosWrite", "DosFlatToSel",
                           "VIOWRTCHARSTRATT", "VIOREADCELLSTR", "KBDCHARIN"})
    EXPECT_TRUE(called.count(name)) << name;
  for (const lx_read_fixup &f : lx->fixups) {
    if (!f.import)
      continue;
    const std::string module = lx->modules.at(f.module - 1);
    const bool is16 = module != "DOSCALLS";
    EXPECT_EQ(f.source, is16 ? far16_alias : relative32) << module << " ordinal " << f.ordinal;
  }
}

// A loader that placed every object at its base may stop at a page's first
// internal offset fixup: imports and 16:16 pointers come before them.
TEST_F(ProgramFile, OnEachPageImportsAndPointersComeBeforeInternalOffsets)
{
  std::map<uint32_t, bool> offsets_begun;
  for (const lx_read_fixup &f : lx->fixups) {
    const bool internal_offset = !f.import && (f.source == offset32 || f.source == relative32);
    if (internal_offset)
      offsets_begun[f.page] = true;
    else
      EXPECT_FALSE(offsets_begun[f.page]) << "page " << f.page << " offset " << f.offset;
  }
}

// Fields over a page's end, made sure of: a 32-bit address, a call into
// DOSCALLS and a 16:16 address of a 16-bit entry point, each starting two
// bytes before the end of the first page.
TEST(PageStraddlingFixups, AreRecordedOnBothPages)
{
  const std::string elf_path = link_fixture("straddle", R"(
	.text
	.globl	_start
_start:	ret
	.org	4094
	.long	target
	.org	8189
	call	DosBeep
	.org	12286
	.long	VIOGETMODE
	.data
target:	.long	0
)");
  ASSERT_FALSE(elf_path.empty());
  const std::string exe = fixture_path("STRADDLE.EXE");
  const conversion c = convert_fixture(elf_path, exe);
  ASSERT_EQ(c.status, 0) << c.message;
  const lx_read_file lx = read_lx_file(exe);
  std::vector<std::tuple<uint32_t, int32_t, uint8_t>> found;
  for (const lx_read_fixup &f : lx.fixups)
    found.emplace_back(f.page, f.offset, f.source);
  const std::vector<std::tuple<uint32_t, int32_t, uint8_t>> expected = {
      {1, 4094, offset32}, {2, -2, offset32},      {2, 4094, relative32},
      {3, -2, relative32}, {3, 4094, far16_alias}, {4, -2, far16_alias}};
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, expected);
  // Both parts of a field have the same target.
  std::map<std::pair<uint32_t, int32_t>, lx_read_fixup> at;
  for (const lx_read_fixup &f : lx.fixups)
    at[{f.page, f.offset}] = f;
  for (uint32_t page = 1; page <= 3; page++) {
    const lx_read_fixup &a = at[{page, 4094}], &b = at[{page + 1, -2}];
    EXPECT_EQ(std::make_tuple(a.import, a.object, a.target_offset, a.module, a.ordinal),
              std::make_tuple(b.import, b.object, b.target_offset, b.module, b.ordinal))
        << "page " << page;
  }
}

}  // namespace
