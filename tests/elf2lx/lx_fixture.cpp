#include "lx_fixture.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

// A directory of this test process's own, removed when the process ends.
struct scratch_dir {
  fs::path path = fs::temp_directory_path() / ("kelvorit-lx-fixtures-" + std::to_string(getpid()));
  scratch_dir()
  {
    fs::create_directories(path);
  }
  ~scratch_dir()
  {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
};

const fs::path &work_dir()
{
  static const scratch_dir dir;
  return dir.path;
}

void write_text(const fs::path &path, const std::string &text)
{
  std::ofstream(path) << text;
}

std::string read_text(const fs::path &path)
{
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

int run(const std::string &command)
{
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

std::string fixture_path(const std::string &name)
{
  return (work_dir() / name).string();
}

std::string link_fixture(const std::string &name, const std::string &assembly,
                         const std::string &script, const std::string &extra)
{
  const fs::path source = work_dir() / (name + ".s");
  const fs::path object = work_dir() / (name + ".o");
  const fs::path elf = work_dir() / (name + ".elf");
  const fs::path log = work_dir() / (name + ".log");
  write_text(source, assembly);
  std::string script_path = KEL_LINKER_SCRIPT;
  if (!script.empty()) {
    script_path = (work_dir() / (name + ".ld")).string();
    write_text(script_path, script);
  }
  const std::string command = std::string(KEL_AS) + " --32 -o " + object.string() + " " +
                              source.string() + " && " + KEL_LD + " " + KEL_LINK_OPTIONS + " -T " +
                              script_path + " " + extra + " -o " + elf.string() + " " +
                              object.string();
  if (run(command + " >" + log.string() + " 2>&1") != 0) {
    ADD_FAILURE() << "the fixture " << name << " did not link:\n" << read_text(log);
    return "";
  }
  return elf.string();
}

conversion convert_fixture(const std::string &input, const std::string &output)
{
  const fs::path log = output + ".stderr";
  fs::remove(output);
  conversion c;
  c.status = run(std::string(KEL_ELF2LX) + " " + input + " " + output + " 2>" + log.string());
  c.message = read_text(log);
  c.wrote_output = fs::exists(output) || fs::exists(output + ".part");
  return c;
}
