// The system's entry points the program may call, each by the name the
// program's code refers to it by: the module that exports it, its ordinal,
// and whether it is a 16-bit entry point (reached through a 16:16 address)
// or a 32-bit one (called near).
#ifndef KELVORIT_LX_IMPORTS_H
#define KELVORIT_LX_IMPORTS_H

#include <stdint.h>

#include <string>

struct lx_import {
  const char *name;
  const char *module;
  uint16_t ordinal;
  bool entry16;
};

// The entry point named name; nullptr when the name is no known import.
const lx_import *find_import(const std::string &name);

#endif
