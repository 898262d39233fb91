// A fake of the DOS interrupt gate for host tests: the interrupts the DOS
// platform uses, simulated over a megabyte of conventional memory that holds
// video memory and the BIOS data area, with every call recorded.
#ifndef KELVORIT_FAKE_GATE_H
#define KELVORIT_FAKE_GATE_H

#include <stdint.h>

#include <string>
#include <vector>

#include "platform/dos/real/break_handlers.h"
#include "platform/dos/real/dos_gate.h"

struct gate_call {
  uint8_t number;
  dos_regs in;
  dos_regs out;
  std::string pattern;  // the path of a find first or of function 7303h
};

// The segment data_segment() answers: pointers into the program's data are
// found by their offset in it.
constexpr uint16_t fake_data_segment = 0x2000;
// Where the transfer area stands before the program sets one.
constexpr uint16_t fake_psp_segment = 0x1000;
constexpr uint16_t fake_psp_dta = 0x0080;

// Where the program's handlers lie, as break_handler_vector() and
// critical_handler_vector() say.
constexpr far_vector fake_break_handler = {0x0123, 0x0F00};
constexpr far_vector fake_critical_handler = {0x0456, 0x0F00};
// What keep_system_handlers was last told.
far_vector fake_gate_kept_critical();
far_vector fake_gate_kept_break();

// Forgets everything: memory zeroed, colour text mode 3 of 80 × 25 on a VGA,
// cursor at the top left, shape 0x0607, no keys, current drive C, no drive
// sizes, no directories.
void fake_gate_reset();
const std::vector<gate_call> &fake_gate_calls();
void fake_gate_clear_calls();
// Far writes made so far (each is one copy into far memory).
int fake_gate_far_writes();

// The video adapter: mode, columns and rows; without EGA the BIOS data area
// holds no row count.
void fake_gate_set_video(uint8_t mode, uint8_t cols, uint8_t rows, bool ega);
// Shows display page page (its start and number in the BIOS data area, the
// pages 4096 bytes apart); the BIOS's cursor, scroll and read calls act on it.
void fake_gate_show_page(uint8_t page);
// Video memory of the current mode on the page shown, cell col, row
// (1-based): character and attribute.
uint8_t *fake_gate_cell(int col, int row);
// The same on any page.
uint8_t *fake_gate_page_cell(uint8_t page, int col, int row);
// Fills the page shown.
void fake_gate_fill(uint8_t ch, uint8_t attr);
// The cursor of the page shown, 1-based.
void fake_gate_set_cursor(int col, int row);
int fake_gate_cursor_col();
int fake_gate_cursor_row();
uint16_t fake_gate_cursor_shape();
void fake_gate_set_cursor_shape(uint16_t shape);
int fake_gate_bells();

// Keys as INT 16h function 00h gives them in AX: scan code high, character low.
// They lie in the BIOS's keyboard buffer, a ring of 16 words in its data area
// (0040:001Eh to 003Eh, head and tail at 001Ah and 001Ch), which holds 15
// keys; a key past those is dropped, as the BIOS drops it.
void fake_gate_push_key(uint16_t ax);
// Empties the buffer and moves its ring to start to end (offsets in segment
// 40h, as at 0040:0080h and 0082h).
void fake_gate_set_key_ring(uint16_t start, uint16_t end);

// The interrupt vector table, which INT 21h functions 25h and 35h set and
// read.
far_vector fake_gate_vector(uint8_t number);
void fake_gate_set_vector(uint8_t number, far_vector vector);
// The BIOS's break flag byte at 0040:0071h.
uint8_t *fake_gate_break_flag();
// The keys still in the keyboard buffer, head first.
std::vector<uint16_t> fake_gate_keys();

void fake_gate_set_current_drive(uint8_t drive);  // 0 = A
// A drive that isn't ready (0 = A): each search or size query on it is a
// critical error, whose question the program's handler answers Fail
// (kel_critical_asked and kel_critical_failed set), and it comes back with
// the carry and 12h, as if there were no more files.
void fake_gate_set_unready_drive(uint8_t drive);
// The questions asked so far.
int fake_gate_questions();
// What INT 21h function 36h answers for drive (1 = A); a drive not set
// answers AX = FFFFh.
void fake_gate_set_allocation(uint8_t drive, uint16_t sectors, uint16_t available,
                              uint16_t sector_bytes, uint16_t clusters);
// What INT 21h function 7303h answers for drive (1 = A), the record's
// counts. For a drive not set it answers as a DOS without the function does:
// see fake_gate_set_no_extended_space.
void fake_gate_set_extended_space(uint8_t drive, uint32_t sectors, uint32_t sector_bytes,
                                  uint32_t available, uint32_t clusters);
enum class no_extended_space {
  unchanged,  // the carry clear, AL = 0 and the record as it was (the default)
  carry,      // the carry set, AX = 7300h
};
void fake_gate_set_no_extended_space(no_extended_space answer);
// One entry that a search for pattern finds, in order of adding.
void fake_gate_add_entry(const std::string &pattern, const std::string &name, uint8_t attribute,
                         uint32_t size);
// The error find first gives for a pattern that has entries added but none of
// the attributes asked for: 12h by default, as DOSBox answers for an empty
// root; some DOS versions answer 02h. A pattern without entries gives 03h.
void fake_gate_set_no_entry_error(uint16_t error);

// The host address of data_segment():offset, found among the program's static
// data next to the gate's own. Static buffers of a test resolve; objects on
// the stack or in read-only data don't.
void *fake_gate_data_address(uint16_t offset);

#endif
