#include "heap_fault.h"

#include <stddef.h>

extern "C" {
void *__real_realloc(void *block, size_t size);
void *__real_calloc(size_t count, size_t size);
}

namespace {

int realloc_pass = 0;
int realloc_refuse = 0;
int calloc_refuse = 0;
const void *(*growth_table)() = nullptr;
size_t growth_limit = 0;

// Counts down a rule: true when this request is to be refused.
bool refuse_realloc(void *block, size_t size)
{
  if (growth_table && block && block == growth_table() && size > growth_limit)
    return true;
  if (realloc_pass > 0) {
    --realloc_pass;
    return false;
  }
  if (realloc_refuse > 0) {
    --realloc_refuse;
    return true;
  }
  return false;
}

}  // namespace

void heap_refuse_reallocs(int pass, int count)
{
  realloc_pass = pass;
  realloc_refuse = count;
}

void heap_refuse_growth_above(const void *(*table)(), size_t bytes)
{
  growth_table = table;
  growth_limit = bytes;
}

void heap_refuse_callocs(int count)
{
  calloc_refuse = count;
}

void heap_fault_clear()
{
  realloc_pass = realloc_refuse = calloc_refuse = 0;
  growth_table = nullptr;
  growth_limit = 0;
}

extern "C" {

void *__wrap_realloc(void *block, size_t size)
{
  return refuse_realloc(block, size) ? nullptr : __real_realloc(block, size);
}

void *__wrap_calloc(size_t count, size_t size)
{
  if (calloc_refuse > 0) {
    --calloc_refuse;
    return nullptr;
  }
  return __real_calloc(count, size);
}
}
