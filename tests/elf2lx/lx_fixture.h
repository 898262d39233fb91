// Small programs for the converter, assembled and linked while the tests run
// as the build links the OS/2 program, and the converter's run on them.
#ifndef KELVORIT_TESTS_LX_FIXTURE_H
#define KELVORIT_TESTS_LX_FIXTURE_H

#include <string>

// Assembles 32-bit GNU assembler text and links it with the build's options,
// by the program's linker script unless script is given, with extra linker
// arguments; the ELF file's path, or "" after a test failure.
std::string link_fixture(const std::string &name, const std::string &assembly,
                         const std::string &script = "", const std::string &extra = "");

// The path of a file in the tests' working directory.
std::string fixture_path(const std::string &name);

struct conversion {
  int status;
  std::string message;  // what the converter wrote to standard error
  bool wrote_output;
};

// Runs the converter from input to output.
conversion convert_fixture(const std::string &input, const std::string &output);

#endif
