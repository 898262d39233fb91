// What the converter refuses, and that it then writes no file: each case is
// a program it can't represent as an LX file, with the message that must
// name what it could not take.
#include <gtest/gtest.h>

#include <string>

#include "lx_fixture.h"

namespace {

// A linker script with the program's layout and one thing changed.
std::string script_with(const std::string &code_flags, const std::string &stack,
                        const std::string &code16_at = "ALIGN(0x10000)")
{
  return "ENTRY(_start)\nPHDRS { code PT_LOAD FLAGS(" + code_flags +
         "); code16 PT_LOAD FLAGS(5); data PT_LOAD FLAGS(6); stack PT_LOAD FLAGS(6); }\n"
         "SECTIONS {\n"
         "  .text 0x10000 : { *(.text) } :code\n"
         "  .text16 " +
         code16_at +
         " : { *(.text16) } :code16\n"
         "  .data ALIGN(0x10000) : { *(.data) } :data\n"
         "  .bss (NOLOAD) : { *(.bss) } :data\n" +
         stack +
         "  .unused 0 (NOLOAD) : { *(.got .got.plt .igot.plt .iplt .rel.iplt) } :NONE\n"
         "  /DISCARD/ : { *(.rel.got) *(.note .note.*) }\n}\n";
}
const std::string stack = "  .stack ALIGN(0x10000) (NOLOAD) : { . += 0x1000; } :stack\n";

struct refusal_case {
  const char *name;
  const char *assembly;
  std::string script;  // "" for the program's own
  const char *linker_arguments;
  const char *message;
};

// 16-bit code beside each case's own, kept by the linker (-u far16) though
// nothing calls it.
const char code16[] =
    "\n\t.section .text16, \"ax\"\n\t.code16\n\t.globl far16\nfar16:\tlret\n\t.code32\n";

TEST(Elf2lxRefuses, WhatItCantRepresentAndWritesNoFile)
{
  const refusal_case cases[] = {
      {"unknown_name", "\t.text\n\t.globl _start\n_start:\tcall DosMysteryCall\n", "", "",
       "the undefined name DosMysteryCall is no known import at 0x10001"},
      {"relocation_16", "\t.text\n\t.globl _start\n_start:\tret\n\t.word DosBeep\n", "", "",
       "the relocation R_386_16 at 0x10001 (to DosBeep) can't be represented"},
      {"relocation_plt", "\t.text\n\t.globl _start\n_start:\tcall DosBeep@PLT\n", "", "",
       "the relocation R_386_PLT32"},
      {"near_call_16", "\t.text\n\t.globl _start\n_start:\tcall VIOGETMODE\n", "", "",
       "the 16-bit entry point VIOGETMODE is called near"},
      {"near_call_into_16", "\t.text\n\t.globl _start\n_start:\tcall far16\n", "", "",
       "a relative reference between 16-bit and 32-bit code"},
      {"absolute_symbol", "\t.text\n\t.globl _start\n_start:\tmovl $kel_somewhere, %eax\n", "",
       "--defsym=kel_somewhere=0x1234", "the absolute symbol kel_somewhere is referred to"},
      {"no_stack", "\t.text\n\t.globl _start\n_start:\tret\n", script_with("5", ""), "",
       "the program has no .stack section"},
      {"writable_code", "\t.text\n\t.globl _start\n_start:\tret\n", script_with("7", stack), "",
       "the segment at 0x10000 is code and writable"},
      {"code16_off_tile", "\t.text\n\t.globl _start\n_start:\tret\n",
       script_with("5", stack, "0x21000"), "",
       "the 16-bit segment at 0x21000 is not one 64 KB tile"},
      {"entry_in_data", "\t.text\n\tret\n\t.data\n\t.globl _start\n_start:\t.long 0\n", "", "",
       "is not in the 32-bit code"},
  };
  for (const refusal_case &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string assembly = std::string(c.assembly) + code16;
    const std::string elf =
        link_fixture(c.name, assembly, c.script, std::string(c.linker_arguments) + " -u far16");
    if (elf.empty())
      continue;
    const conversion result = convert_fixture(elf, fixture_path(std::string(c.name) + ".exe"));
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.message.find(c.message), std::string::npos) << result.message;
    EXPECT_FALSE(result.wrote_output);
  }
}

TEST(Elf2lxRefuses, FilesThatAreNoLinkedProgram)
{
  const std::string text = fixture_path("not_elf.txt");
  FILE *f = fopen(text.c_str(), "w");
  ASSERT_NE(f, nullptr);
  fputs("not an executable\n", f);
  fclose(f);
  const conversion not_elf = convert_fixture(text, fixture_path("not_elf.exe"));
  EXPECT_EQ(not_elf.status, 1);
  EXPECT_NE(not_elf.message.find("not an ELF file"), std::string::npos) << not_elf.message;
  EXPECT_FALSE(not_elf.wrote_output);

  ASSERT_FALSE(link_fixture("object", "\t.text\n\t.globl _start\n_start:\tret\n").empty());
  const conversion object = convert_fixture(fixture_path("object.o"), fixture_path("object.exe"));
  EXPECT_EQ(object.status, 1);
  EXPECT_NE(object.message.find("not an executable linked at fixed addresses"), std::string::npos)
      << object.message;
  EXPECT_FALSE(object.wrote_output);
}

}  // namespace
