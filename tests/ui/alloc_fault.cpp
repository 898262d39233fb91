// The wrapped heap calls: each request is checked against the rule in force
// and either refused with a null result or passed on to the real call.
#include "alloc_fault.h"

#include <stdlib.h>

#include <algorithm>
#include <vector>

extern "C" {
void *__real_malloc(size_t size);
void *__real_calloc(size_t count, size_t size);
void *__real_realloc(void *block, size_t size);
}

namespace {

enum class rule { none, all, size, growth };

rule current = rule::none;
size_t rule_bytes = 0;
std::vector<size_t> rule_sizes;
const void *(*rule_table)() = nullptr;
int refusals = 0;

// block is the block a realloc moves, null for malloc and calloc.
bool refuse(size_t bytes, const void *block)
{
  const bool grows = block && current == rule::growth && block == rule_table();
  const bool sized = current == rule::size &&
                     std::find(rule_sizes.begin(), rule_sizes.end(), bytes) != rule_sizes.end();
  const bool no = current == rule::all || sized || (grows && bytes > rule_bytes);
  if (no)
    refusals++;
  return no;
}

}  // namespace

extern "C" {

void *__wrap_malloc(size_t size)
{
  return refuse(size, nullptr) ? nullptr : __real_malloc(size);
}

void *__wrap_calloc(size_t count, size_t size)
{
  size_t bytes = 0;
  bool overflow = __builtin_mul_overflow(count, size, &bytes);
  return !overflow && refuse(bytes, nullptr) ? nullptr : __real_calloc(count, size);
}

void *__wrap_realloc(void *block, size_t size)
{
  return refuse(size, block) ? nullptr : __real_realloc(block, size);
}

}  // extern "C"

void alloc_fail_all()
{
  current = rule::all;
}

void alloc_fail_size(size_t bytes)
{
  if (current != rule::size)
    rule_sizes.clear();
  current = rule::size;
  rule_sizes.push_back(bytes);
}

void alloc_fail_growth_above(const void *(*table)(), size_t bytes)
{
  current = rule::growth;
  rule_table = table;
  rule_bytes = bytes;
}

void alloc_fault_clear()
{
  current = rule::none;
  rule_bytes = 0;
  rule_sizes.clear();
  rule_table = nullptr;
  refusals = 0;
}

int alloc_refusals()
{
  return refusals;
}
