// The fake gate: INT 10h, 16h and 21h as the DOS platform calls them, over a
// simulated megabyte of memory.
#include "fake_gate.h"

#include <string.h>

#include <map>

namespace {

// Answers the interrupts on the host: dos_int works on a copy of the registers, passes it to the
// code for that interrupt, records the registers before and after, and hands the result back.
// Video memory, the BIOS data area, the key ring and the vector table lie in one block of
// simulated memory, so far_read, far_write and the interrupts see the same bytes. The other
// settings sit beside it in one gate_state, which a reset replaces whole; a test therefore resets
// first and configures afterwards. Pointers into the program's own data carry fake_data_segment
// and resolve to host addresses instead of simulated memory.
constexpr uint32_t memory_size = 0x110000;
// Marks a find record as written by this fake, so that find_next can refuse a transfer area
// holding something else.
constexpr uint8_t find_magic = 0xA5;
constexpr int pages = 8;
// A screen of 80 x 25 cells takes 4000 of these 4096 bytes, so pages of that size don't overlap.
constexpr uint16_t page_bytes = 0x1000;

struct find_item {
  std::string name;
  uint8_t attribute;
  uint32_t size;
};

// Function 36h's answer, register by register: sectors per cluster, free clusters, bytes per
// sector, clusters. It is filled by position, so the order of the fields matters.
struct allocation {
  uint16_t ax, bx, cx, dx;
};

struct extended_space {
  uint32_t sectors, sector_bytes, available, clusters;
};

struct gate_state {
  std::vector<uint8_t> memory = std::vector<uint8_t>(memory_size);
  std::vector<gate_call> calls;
  int far_writes = 0;
  uint8_t mode = 3, cols = 80, rows = 25;
  bool ega = true;
  uint8_t page = 0;
  uint16_t cursor_pos[pages] = {};  // each page's: row high, column low, 0-based
  uint16_t cursor_shape = 0x0607;
  int bells = 0;
  uint8_t current_drive = 2;
  std::map<uint8_t, allocation> drives;
  std::map<uint8_t, extended_space> extended_drives;
  no_extended_space no_extended = no_extended_space::unchanged;
  // Searches started by find first, by index; DOS keeps its place in the
  // reserved bytes of the find record, and so does this fake.
  std::vector<std::vector<find_item>> searches;
  // Keyed by the search path exactly as the program passes it: there is no wildcard matching and
  // no folding of case, so a test must add entries under the same text.
  std::map<std::string, std::vector<find_item>> entries;
  uint16_t no_entry_error = 0x12;
  uint16_t dta_segment = fake_psp_segment, dta_offset = fake_psp_dta;
  // An int, so that -1 equals none of the uint8_t drive numbers it is compared with, not even the
  // FFh of an empty path.
  int unready_drive = -1;
  int questions = 0;
};

gate_state state_object;
gate_state *state = &state_object;

// A static byte of the test program; the program's data lies next to it.
unsigned char anchor;

uint8_t *linear(uint16_t segment, uint16_t offset)
{
  // The highest address, FFFFh:FFFFh, is 10FFEFh and still lies inside memory_size; addresses past
  // one megabyte don't wrap to 0.
  return &state->memory[(uint32_t)segment * 16 + offset];
}

// For pointers that the program passes in registers. far_read and far_write don't come through
// here: they reach simulated memory even for fake_data_segment.
uint8_t *address(uint16_t segment, uint16_t offset)
{
  if (segment == fake_data_segment)
    return (uint8_t *)fake_gate_data_address(offset);
  return linear(segment, offset);
}

uint16_t video_segment()
{
  return state->mode == 7 ? 0xB000 : 0xB800;
}

uint8_t low(uint16_t v)
{
  return (uint8_t)(v & 0xFF);
}

// The keyboard buffer as the BIOS keeps it in its data area: head and tail
// at 0040:001Ah and 001Ch, the ring's start and end at 0040:0080h and 0082h.
uint16_t bios_word(uint16_t offset)
{
  uint16_t v;
  memcpy(&v, linear(0x40, offset), 2);
  return v;
}
void set_bios_word(uint16_t offset, uint16_t v)
{
  memcpy(linear(0x40, offset), &v, 2);
}
uint16_t key_ring_head()
{
  return bios_word(0x1A);
}
uint16_t key_ring_tail()
{
  return bios_word(0x1C);
}
void set_key_ring_head(uint16_t at)
{
  set_bios_word(0x1A, at);
}
void set_key_ring_tail(uint16_t at)
{
  set_bios_word(0x1C, at);
}
// Equal head and tail mean empty, so a full ring has to keep one slot unused, or it would look
// empty.
bool key_ring_empty()
{
  return key_ring_head() == key_ring_tail();
}
// With the standard bounds the slot after 3Ch would be 3Eh, the end, so it becomes 1Eh. The end is
// recognised by equality: a ring whose length is odd would be stepped over.
uint16_t next_key_slot(uint16_t at)
{
  at = (uint16_t)(at + 2);
  return at == bios_word(0x82) ? bios_word(0x80) : at;
}
uint16_t key_ring_word(uint16_t at)
{
  return bios_word(at);
}
uint8_t high(uint16_t v)
{
  return (uint8_t)(v >> 8);
}

// Function 06h: moves the window CX to DX up by AL lines and blanks what is uncovered with the
// attribute in BH. A count of 0, or one not below the height, blanks the whole window. Rows are
// handled from the top, so each is copied before it is overwritten: with rows 0 to 2 and one line,
// row 0 takes row 1, row 1 takes row 2, and row 2 is blanked.
void scroll_window(const dos_regs &r)
{
  int lines = low(r.ax), top = high(r.cx), left = low(r.cx);
  int bottom = high(r.dx), right = low(r.dx);
  int height = bottom - top + 1;
  uint8_t attr = high(r.bx);
  for (int row = top; row <= bottom; row++) {
    int from = row + lines;
    for (int col = left; col <= right; col++) {
      uint8_t *cell = fake_gate_cell(col + 1, row + 1);
      if (lines != 0 && lines < height && from <= bottom) {
        memcpy(cell, fake_gate_cell(col + 1, from + 1), 2);
      } else {
        cell[0] = ' ';
        cell[1] = attr;
      }
    }
  }
}

void video(dos_regs &r)
{
  switch (high(r.ax)) {
  case 0x01:
    state->cursor_shape = r.cx;
    break;
  case 0x02:
    // The remainder keeps whatever page number BH holds inside the array.
    state->cursor_pos[high(r.bx) % pages] = r.dx;
    break;
  case 0x03:
    r.cx = state->cursor_shape;
    r.dx = state->cursor_pos[high(r.bx) % pages];
    break;
  case 0x06:
    scroll_window(r);
    break;
  case 0x08: {
    uint8_t page = high(r.bx) % pages;
    uint16_t at = state->cursor_pos[page];
    uint8_t *cell = fake_gate_page_cell(page, low(at) + 1, high(at) + 1);
    // The attribute goes to AH and the character to AL, the reverse of their order in memory.
    r.ax = (uint16_t)(cell[1] << 8 | cell[0]);
    break;
  }
  case 0x0E:
    // Just the bell is simulated; other characters are neither drawn nor move the cursor.
    if (low(r.ax) == 7)
      state->bells++;
    break;
  case 0x0F:
    r.ax = (uint16_t)(state->cols << 8 | state->mode);
    r.bx &= 0x00FF;
    break;
  case 0x12:
    // Without an EGA, BX comes back as it was, with BL still 10h, and that is how a caller learns
    // that the function isn't there.
    if (low(r.bx) == 0x10 && state->ega)
      r.bx = 0x0003;
    break;
  }
}

// DOS's way to report failure. dos_int clears the flags before each call, so a carry seen
// afterwards belongs to that call.
void set_carry(dos_regs &r, uint16_t error)
{
  r.flags |= carry_flag;
  r.ax = error;
}

// Fills the find record at the transfer area with entry position of search.
void fill_record(size_t search, size_t position)
{
  uint8_t *record = address(state->dta_segment, state->dta_offset);
  const find_item &item = state->searches[search][position];
  memset(record, 0, 43);
  record[0] = find_magic;
  record[1] = (uint8_t)search;
  record[2] = (uint8_t)(search >> 8);
  // Stores the position of the entry to give next, not of this one, which lets find_next use it
  // unchanged.
  record[3] = (uint8_t)(position + 1);
  record[4] = (uint8_t)((position + 1) >> 8);
  record[21] = item.attribute;
  memcpy(record + 26, &item.size, 4);
  // At most 12 characters are copied, bytes 30 to 41, so byte 42 keeps the zero from memset and
  // ends the name.
  memcpy(record + 30, item.name.c_str(), item.name.size() < 12 ? item.name.size() : 12);
}

// A call on the drive that isn't ready: DOS asks its question, answered
// Fail by the program's handler, and the call comes back as FreeDOS may
// give it, with an error that reads as harmless (no more files).
bool unready(uint8_t drive, dos_regs &r)
{
  if (drive != state->unready_drive)
    return false;
  state->questions++;
  kel_critical_asked = 1;
  kel_critical_failed = 1;
  set_carry(r, 0x12);
  return true;
}

// Gives 0 for A: 'C' | 20h is 'c', less 'a' is 2. The first character is taken for the drive
// letter without looking for a colon, so paths should start with a drive.
uint8_t drive_of_path(const std::string &path)
{
  return path.empty() ? 0xFF : (uint8_t)((path[0] | 0x20) - 'a');
}

void find_first(dos_regs &r, gate_call &call)
{
  call.pattern = (const char *)address(r.ds, r.dx);
  if (unready(drive_of_path(call.pattern), r))
    return;
  auto found = state->entries.find(call.pattern);
  if (found == state->entries.end())
    return set_carry(r, 0x03);
  std::vector<find_item> items;
  for (const find_item &item : found->second)
    if ((item.attribute & ~r.cx & 0x1E) == 0)
      items.push_back(item);
  if (items.empty())
    return set_carry(r, state->no_entry_error);
  // The search keeps its own copy of the matches, so entries added later don't change it, and its
  // index stays good until the reset.
  state->searches.push_back(items);
  fill_record(state->searches.size() - 1, 0);
  r.ax = 0;
}

void find_next(dos_regs &r)
{
  // The place in the search comes from the record in the current transfer area. A program can thus
  // run one search inside another, provided that it sets the matching transfer area before each
  // call.
  const uint8_t *record = address(state->dta_segment, state->dta_offset);
  size_t search = record[1] | record[2] << 8;
  size_t position = record[3] | record[4] << 8;
  // After the last of three entries the record holds position 3, which equals the count and gives
  // "no more files".
  if (record[0] != find_magic || search >= state->searches.size() ||
      position >= state->searches[search].size())
    return set_carry(r, 0x12);
  fill_record(search, position);
  r.ax = 0;
}

// Function 7303h: DS:DX names the drive's root ("D:\\"), ES:DI is the
// record, CX its size.
void extended_free_space(dos_regs &r, gate_call &call)
{
  call.pattern = (const char *)address(r.ds, r.dx);
  if (unready(drive_of_path(call.pattern), r))
    return;
  uint8_t letter = call.pattern.empty() ? 0 : (uint8_t)call.pattern[0];
  auto found = state->extended_drives.find((uint8_t)(letter - 'A' + 1));
  // The lookup must come before substr: an empty path gives letter 0 and drive C0h, and it has to
  // fail there, because substr(1) throws on an empty string.
  if (found == state->extended_drives.end() || call.pattern.substr(1) != ":\\" || r.cx < 44) {
    if (state->no_extended == no_extended_space::carry)
      return set_carry(r, 0x7300);
    r.ax &= 0xFF00;
    return;
  }
  uint8_t *record = address(r.es, r.di);
  const extended_space &e = found->second;
  // In the order of the record from offset 4: first counts in clusters, then the same space in
  // sectors, then in allocation units. With 8 sectors per cluster, 1000 free clusters become 8000
  // free sectors. The products are 32 bits wide and wrap beyond that.
  const uint32_t counts[] = {e.sectors,
                             e.sector_bytes,
                             e.available,
                             e.clusters,
                             e.available * e.sectors,
                             e.clusters * e.sectors,
                             e.available,
                             e.clusters};
  memcpy(record + 4, counts, sizeof counts);
}

void dos(dos_regs &r, gate_call &call)
{
  // A function without a case here returns with its registers unchanged and the carry clear.
  switch (high(r.ax)) {
  case 0x19:
    r.ax = (uint16_t)(r.ax & 0xFF00) | state->current_drive;
    break;
  case 0x1A:
    state->dta_segment = r.ds;
    state->dta_offset = r.dx;
    break;
  case 0x25:
    fake_gate_set_vector(low(r.ax), {r.dx, r.ds});
    break;
  case 0x35: {
    const far_vector vector = fake_gate_vector(low(r.ax));
    r.bx = vector.offset;
    r.es = vector.segment;
    break;
  }
  case 0x2F:
    r.es = state->dta_segment;
    r.bx = state->dta_offset;
    break;
  case 0x36: {
    // DL counts from 1 = A with 0 for the current drive, while current_drive counts from 0 = A:
    // current drive 2 is looked up as 3, which is C.
    uint8_t drive = low(r.dx) ? low(r.dx) : (uint8_t)(state->current_drive + 1);
    if (unready((uint8_t)(drive - 1), r)) {
      // Function 36h reports failure as FFFFh in AX, so this replaces the error code that unready
      // put there.
      r.ax = 0xFFFF;
      break;
    }
    auto found = state->drives.find(drive);
    if (found == state->drives.end()) {
      r.ax = 0xFFFF;
      break;
    }
    r.ax = found->second.ax;
    r.bx = found->second.bx;
    r.cx = found->second.cx;
    r.dx = found->second.dx;
    break;
  }
  case 0x73:
    if (low(r.ax) == 0x03)
      extended_free_space(r, call);
    break;
  case 0x4E:
    find_first(r, call);
    break;
  case 0x4F:
    find_next(r);
    break;
  }
}

}  // namespace

uint16_t data_segment()
{
  return fake_data_segment;
}

volatile uint8_t kel_critical_asked = 0;
volatile uint8_t kel_critical_failed = 0;

far_vector break_handler_vector()
{
  return fake_break_handler;
}
far_vector critical_handler_vector()
{
  return fake_critical_handler;
}

namespace {
// Kept outside gate_state, so a reset leaves them as keep_system_handlers last set them.
far_vector kept_critical, kept_break;
}

void keep_system_handlers(far_vector critical, far_vector ctrl_break)
{
  kept_critical = critical;
  kept_break = ctrl_break;
}
far_vector fake_gate_kept_critical()
{
  return kept_critical;
}
far_vector fake_gate_kept_break()
{
  return kept_break;
}

void dos_int(uint8_t number, dos_regs *regs)
{
  gate_call call{number, *regs, {}, {}};
  dos_regs r = *regs;
  r.flags = 0;
  if (number == 0x10)
    video(r);
  if (number == 0x16 && high(r.ax) == 0x00) {
    // The real function waits for a key; with an empty buffer that would hang the test, so the
    // answer is Esc (scan code 01h, character 1Bh).
    r.ax = key_ring_empty() ? 0x011B : key_ring_word(key_ring_head());
    if (!key_ring_empty())
      set_key_ring_head(next_key_slot(key_ring_head()));
  }
  // Function 01h: the key at the head of the buffer, left there; the zero
  // flag when there is none.
  if (number == 0x16 && high(regs->ax) == 0x01) {
    if (key_ring_empty())
      r.flags |= 0x0040;
    else
      r.ax = key_ring_word(key_ring_head());
  }
  if (number == 0x21)
    dos(r, call);
  call.out = r;
  state->calls.push_back(call);
  *regs = r;
}

void far_read(uint16_t segment, uint16_t offset, void *to, uint16_t count)
{
  memcpy(to, linear(segment, offset), count);
}

void far_write(uint16_t segment, uint16_t offset, const void *from, uint16_t count)
{
  // Counts calls, not bytes, which lets a test see whether a run of cells was written in one go.
  state->far_writes++;
  memcpy(linear(segment, offset), from, count);
}

// Puts the offset in place of the low 16 bits of the anchor's address, then moves by 64 KB if that
// lands more than 32 KB away. With the anchor at 5012F000h, offset 0800h first gives 50120800h,
// too far below, and so 50130800h. An object must lie within 32 KB of the anchor to be found.
void *fake_gate_data_address(uint16_t offset)
{
  uintptr_t reference = (uintptr_t)&anchor;
  uintptr_t guess = (reference & ~(uintptr_t)0xFFFF) | offset;
  if (guess > reference + 0x8000)
    guess -= 0x10000;
  if (guess + 0x8000 < reference)
    guess += 0x10000;
  return (void *)guess;
}

void fake_gate_reset()
{
  *state = gate_state{};
  kel_critical_asked = 0;
  kel_critical_failed = 0;
  fake_gate_set_video(3, 80, 25, true);
  // Must follow the replacement of the state, which zeroed the bounds, head and tail in the BIOS
  // data area. 1Eh to 3Eh is 16 slots of two bytes.
  fake_gate_set_key_ring(0x1E, 0x3E);
}

void fake_gate_set_no_entry_error(uint16_t error)
{
  state->no_entry_error = error;
}

const std::vector<gate_call> &fake_gate_calls()
{
  return state->calls;
}
void fake_gate_clear_calls()
{
  state->calls.clear();
}
int fake_gate_far_writes()
{
  return state->far_writes;
}

// Changes the settings and the BIOS row byte, which holds the last row's number (49 for 50 rows),
// but no cells, page or cursor. Set the mode before filling the screen, as the mode and the width
// decide where a cell lies.
void fake_gate_set_video(uint8_t mode, uint8_t cols, uint8_t rows, bool ega)
{
  state->mode = mode;
  state->cols = cols;
  state->rows = rows;
  state->ega = ega;
  *linear(0x40, 0x84) = ega ? (uint8_t)(rows - 1) : 0;
}

void fake_gate_show_page(uint8_t page)
{
  state->page = page;
  *linear(0x40, 0x62) = page;
  uint16_t start = (uint16_t)(page * page_bytes);
  memcpy(linear(0x40, 0x4E), &start, 2);
}

uint8_t *fake_gate_page_cell(uint8_t page, int col, int row)
{
  // For page 1, column 3, row 4 of 80 columns the offset is 4096 + (3 * 80 + 2) * 2 = 4580. The
  // pointer leads into the simulated memory and is good until the next reset, which replaces that
  // memory.
  return linear(video_segment(),
                (uint16_t)(page * page_bytes + ((row - 1) * state->cols + col - 1) * 2));
}

uint8_t *fake_gate_cell(int col, int row)
{
  return fake_gate_page_cell(state->page, col, row);
}

void fake_gate_fill(uint8_t ch, uint8_t attr)
{
  for (int row = 1; row <= state->rows; row++)
    for (int col = 1; col <= state->cols; col++) {
      fake_gate_cell(col, row)[0] = ch;
      fake_gate_cell(col, row)[1] = attr;
    }
}

void fake_gate_set_cursor(int col, int row)
{
  // Stored 0-based with the row high: column 12, row 7 becomes 060Bh. It belongs to the page shown
  // now, so call fake_gate_show_page first.
  state->cursor_pos[state->page] = (uint16_t)((row - 1) << 8 | (col - 1));
}
int fake_gate_cursor_col()
{
  return low(state->cursor_pos[state->page]) + 1;
}
int fake_gate_cursor_row()
{
  return high(state->cursor_pos[state->page]) + 1;
}
uint16_t fake_gate_cursor_shape()
{
  return state->cursor_shape;
}
void fake_gate_set_cursor_shape(uint16_t shape)
{
  state->cursor_shape = shape;
}
int fake_gate_bells()
{
  return state->bells;
}
void fake_gate_push_key(uint16_t ax)
{
  const uint16_t tail = key_ring_tail(), next = next_key_slot(tail);
  if (next == key_ring_head())
    return;  // full: the BIOS beeps and drops the key
  set_bios_word(tail, ax);
  set_key_ring_tail(next);
}

std::vector<uint16_t> fake_gate_keys()
{
  std::vector<uint16_t> keys;
  for (uint16_t at = key_ring_head(); at != key_ring_tail(); at = next_key_slot(at))
    keys.push_back(key_ring_word(at));
  return keys;
}

// Head and tail both go to start, so waiting keys are lost. A ring from 0100h to 0108h has four
// slots and holds three keys.
void fake_gate_set_key_ring(uint16_t start, uint16_t end)
{
  uint16_t bounds[2] = {start, end};
  memcpy(linear(0x40, 0x80), bounds, sizeof bounds);
  set_key_ring_head(start);
  set_key_ring_tail(start);
}

far_vector fake_gate_vector(uint8_t number)
{
  far_vector vector;
  // Each vector takes four bytes from address 0, offset before segment, so that of INT 21h lies at
  // 0084h.
  memcpy(&vector, linear(0, (uint16_t)(number * 4)), sizeof vector);
  return vector;
}

void fake_gate_set_vector(uint8_t number, far_vector vector)
{
  memcpy(linear(0, (uint16_t)(number * 4)), &vector, sizeof vector);
}

uint8_t *fake_gate_break_flag()
{
  return linear(0x40, 0x71);
}
void fake_gate_set_current_drive(uint8_t drive)
{
  state->current_drive = drive;
}
void fake_gate_set_unready_drive(uint8_t drive)
{
  state->unready_drive = drive;
}
int fake_gate_questions()
{
  return state->questions;
}

void fake_gate_set_allocation(uint8_t drive, uint16_t sectors, uint16_t available,
                              uint16_t sector_bytes, uint16_t clusters)
{
  state->drives[drive] = {sectors, available, sector_bytes, clusters};
}

void fake_gate_set_extended_space(uint8_t drive, uint32_t sectors, uint32_t sector_bytes,
                                  uint32_t available, uint32_t clusters)
{
  state->extended_drives[drive] = {sectors, sector_bytes, available, clusters};
}

void fake_gate_set_no_extended_space(no_extended_space answer)
{
  state->no_extended = answer;
}

void fake_gate_add_entry(const std::string &pattern, const std::string &name, uint8_t attribute,
                         uint32_t size)
{
  // The first entry makes the pattern known. To get no_entry_error rather than 03h, add an entry
  // that the search's attributes leave out, such as a volume label (08h).
  state->entries[pattern].push_back({name, attribute, size});
}
