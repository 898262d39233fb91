// elf2lx ELF_FILE LX_FILE: turns the linked OS/2 program into the LX
// executable OS/2 loads. What it can't represent it refuses with a message
// naming it, and then writes no file.
#include <ctype.h>
#include <stdio.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tools/elf2lx/elf_image.h"
#include "tools/elf2lx/lx_module.h"
#include "tools/elf2lx/lx_refusal.h"

namespace {

std::vector<uint8_t> read_file(const char *path)
{
  std::ifstream in(path, std::ios::binary);
  if (!in)
    refuse(std::string("can't read ") + path);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The module's name: the file's name without its extension, in capitals.
std::string module_name(const char *path)
{
  std::string name = std::filesystem::path(path).stem().string();
  for (char &c : name)
    c = (char)toupper((unsigned char)c);
  return name;
}

// Written beside the target and renamed onto it, so that a failed run leaves
// no part of a file behind.
void write_file(const char *path, const std::vector<uint8_t> &bytes)
{
  const std::string part = std::string(path) + ".part";
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out.write((const char *)bytes.data(), (std::streamsize)bytes.size());
    if (!out.flush()) {
      std::filesystem::remove(part);
      refuse("can't write " + part);
    }
  }
  std::error_code error;
  std::filesystem::rename(part, path, error);
  if (error) {
    std::filesystem::remove(part, error);
    refuse(std::string("can't write ") + path);
  }
}

}  // namespace

int main(int argc, char **argv)
{
  if (argc != 3) {
    fprintf(stderr, "usage: elf2lx ELF_FILE LX_FILE\n");
    return 2;
  }
  try {
    const elf_image elf = read_elf(read_file(argv[1]));
    write_file(argv[2], write_lx(convert_elf(elf), module_name(argv[2])));
  } catch (const lx_refusal &refusal) {
    fprintf(stderr, "elf2lx: %s: %s\n", argv[1], refusal.what());
    return 1;
  }
  return 0;
}
