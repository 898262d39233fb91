// The OS/2 video calls the console uses, as this program declares them. Rows
// and columns are 0-based; every call returns 0 on success or an error code.
// Handle 0 is the screen of the program's own session.
#ifndef KELVORIT_VIOCALLS_H
#define KELVORIT_VIOCALLS_H

#include <stdint.h>

typedef uint16_t vio_handle;

// The screen mode, as VioGetMode fills it in.
struct vio_mode {
  uint16_t size;    // bytes of this record, set by the caller
  uint8_t type;     // 1: colour text mode
  uint8_t colours;  // colour bits: 4 for 16 colours
  uint16_t cols;
  uint16_t rows;
};
static_assert(sizeof(vio_mode) == 8, "the part of the mode record asked for is 8 bytes");

// The cursor's shape; attribute vio_cursor_hidden hides it.
struct vio_cursor {
  uint16_t start;  // first scan line
  uint16_t end;    // last scan line
  uint16_t width;  // columns; 0 means 1
  uint16_t attr;
};
static_assert(sizeof(vio_cursor) == 8, "the cursor record is 8 bytes");
constexpr uint16_t vio_cursor_hidden = 0xFFFF;

// A bottom row or right column of VioScrollUp that stands for the screen's
// last one.
constexpr uint16_t vio_to_edge = 0xFFFF;

extern "C" {
uint16_t VioGetMode(vio_mode *mode, vio_handle vio);
uint16_t VioGetCurPos(uint16_t *row, uint16_t *col, vio_handle vio);
uint16_t VioSetCurPos(uint16_t row, uint16_t col, vio_handle vio);
uint16_t VioSetCurType(const vio_cursor *cursor, vio_handle vio);
// Reads *length bytes of (character, attribute) pairs from row, col on,
// going on at the start of the next row; *length becomes the bytes read.
uint16_t VioReadCellStr(uint8_t *cells, uint16_t *length, uint16_t row, uint16_t col,
                        vio_handle vio);
// Writes length bytes of (character, attribute) pairs from row, col on,
// going on at the start of the next row and stopping at the end of the
// screen.
uint16_t VioWrtCellStr(const uint8_t *cells, uint16_t length, uint16_t row, uint16_t col,
                       vio_handle vio);
// Writes length bytes of text from row, col on in attribute *attr, going on
// at the start of the next row and stopping at the end of the screen. A
// valid UTF-8 sequence is one character, any other byte a code page 437 one.
uint16_t VioWrtCharStrAtt(const char *text, uint16_t length, uint16_t row, uint16_t col,
                          const uint8_t *attr, vio_handle vio);
// Writes the cell (character, attribute) times times from row, col on.
uint16_t VioWrtNCell(const uint8_t *cell, uint16_t times, uint16_t row, uint16_t col,
                     vio_handle vio);
// Moves the rectangle from top, left to bottom, right up by lines rows and
// fills the rows it leaves with the cell (character, attribute).
uint16_t VioScrollUp(uint16_t top, uint16_t left, uint16_t bottom, uint16_t right, uint16_t lines,
                     const uint8_t *cell, vio_handle vio);
}

#endif
