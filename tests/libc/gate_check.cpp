// Checks the interrupt gate and far memory under DOS: registers and segments
// reach the interrupt and come back, the carry reports a failure, and bytes
// written far away read back. Prints one line per check.
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "platform/dos/real/dos_gate.h"

namespace {

constexpr uint16_t video_segment = 0xB800;
constexpr uint16_t second_page = 0x1000;  // not on screen in an 80 × 25 text mode

char find_record[43];
const char root_pattern[] = "C:\\*.*";

void report(bool ok, const char *what)
{
  printf("%s %s\n", ok ? "ok" : "FAILED", what);
}

uint16_t offset_of(const void *p)
{
  return (uint16_t)(uintptr_t)p;
}

void check_registers_pass_through()
{
  // Get current drive changes AL only.
  dos_regs r = {0x1900, 0x1234, 0x5678, 0x9ABC, 0xDEF0, 0x1357, data_segment(), data_segment(), 0};
  dos_int(0x21, &r);
  report((r.ax >> 8) == 0x19 && r.bx == 0x1234 && r.cx == 0x5678 && r.dx == 0x9ABC &&
             r.si == 0xDEF0 && r.di == 0x1357,
         "registers reach the interrupt and come back");
}

void check_segments_pass_through()
{
  dos_regs set = {};
  set.ax = 0x1A00;
  set.dx = offset_of(find_record);
  set.ds = data_segment();
  set.es = data_segment();
  dos_int(0x21, &set);
  dos_regs get = {};
  get.ax = 0x2F00;
  get.ds = data_segment();
  get.es = 0;
  dos_int(0x21, &get);
  report(get.es == data_segment() && get.bx == offset_of(find_record),
         "DS goes in and ES comes back");
}

void check_carry()
{
  dos_regs r = {};
  r.ax = 0x4E00;
  r.cx = 0x16;
  r.dx = offset_of("C:\\NO_SUCH\\*.*");
  r.ds = data_segment();
  r.es = data_segment();
  dos_int(0x21, &r);
  report((r.flags & carry_flag) != 0, "a failed call sets the carry");

  // The same search with its pattern outside the data segment.
  far_write(video_segment, second_page, root_pattern, sizeof root_pattern);
  r = {};
  r.ax = 0x4E00;
  r.cx = 0x16;
  r.dx = second_page;
  r.ds = video_segment;
  r.es = data_segment();
  dos_int(0x21, &r);
  report(!(r.flags & carry_flag) && find_record[30] != 0,
         "a search through another DS finds an entry");
}

void check_far_memory()
{
  char out[300], back[300];
  for (unsigned i = 0; i < sizeof out; i++)
    out[i] = (char)(i * 7 + 1);
  far_write(video_segment, second_page + 100, out, sizeof out);
  memset(back, 0, sizeof back);
  far_read(video_segment, second_page + 100, back, sizeof back);
  report(memcmp(out, back, sizeof out) == 0, "far memory reads back what was written");
  uint16_t columns = 0;
  far_read(0x0040, 0x004A, &columns, sizeof columns);
  report(columns == 80, "the BIOS data area gives 80 columns");
}

// The key peek of the scan relies on INT 16h function 01h's zero flag.
void check_zero_flag()
{
  dos_regs r = {};
  r.ax = 0x0100;
  dos_int(0x16, &r);
  const bool none = (r.flags & 0x0040) != 0;
  r = {};
  r.ax = 0x0500;
  r.cx = 0x011B;
  dos_int(0x16, &r);
  r = {};
  r.ax = 0x0100;
  dos_int(0x16, &r);
  const bool waiting = (r.flags & 0x0040) == 0 && r.ax == 0x011B;
  r = {};
  dos_int(0x16, &r);
  report(none && waiting && r.ax == 0x011B,
         "the zero flag comes back: no key waits, then one does");
}

}  // namespace

int main()
{
  uint16_t ds = data_segment();
  check_registers_pass_through();
  check_segments_pass_through();
  check_carry();
  check_far_memory();
  check_zero_flag();
  report(data_segment() == ds, "the data segment is the program's after every call");
  return 0;
}
