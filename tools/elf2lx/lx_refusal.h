// How the converter refuses an input it can't represent: with a message that
// names what it could not take, and no output file.
#ifndef KELVORIT_LX_REFUSAL_H
#define KELVORIT_LX_REFUSAL_H

#include <stdexcept>
#include <string>

struct lx_refusal : std::runtime_error {
  using std::runtime_error::runtime_error;
};

[[noreturn]] inline void refuse(const std::string &why)
{
  throw lx_refusal(why);
}

#endif
