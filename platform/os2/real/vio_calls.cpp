// The video calls of viocalls.h over the 16-bit entry points of VIOCALLS,
// each pushing its arguments in the order they are declared.
#include "platform/os2/real/call16.h"
#include "platform/os2/viocalls.h"

// The entry points, which the program takes as 16:16 addresses.
extern "C" {
void VIOGETMODE();
void VIOGETCURPOS();
void VIOSETCURPOS();
void VIOSETCURTYPE();
void VIOREADCELLSTR();
void VIOWRTCELLSTR();
void VIOWRTCHARSTRATT();
void VIOWRTNCELL();
void VIOSCROLLUP();
}

// One cell: a character and its attribute.
constexpr uint32_t cell_bytes = 2;

uint16_t VioGetMode(vio_mode *mode, vio_handle vio)
{
  call16_frame f;
  call16_start(&f);
  call16_push_in_out(&f, mode, sizeof *mode);
  call16_push_word(&f, vio);
  return call16_finish(&f, VIOGETMODE);
}

uint16_t VioGetCurPos(uint16_t *row, uint16_t *col, vio_handle vio)
{
  call16_frame f;
  call16_start(&f);
  call16_push_in_out(&f, row, sizeof *row);
  call16_push_in_out(&f, col, sizeof *col);
  call16_push_word(&f, vio);
  return call16_finish(&f, VIOGETCURPOS);
}

uint16_t VioSetCurPos(uint16_t row, uint16_t col, vio_handle vio)
{
  call16_frame f;
  call16_start(&f);
  call16_push_word(&f, row);
  call16_push_word(&f, col);
  call16_push_word(&f, vio);
  return call16_finish(&f, VIOSETCURPOS);
}

uint16_t VioSetCurType(const vio_cursor *cursor, vio_handle vio)
{
  call16_frame f;
  call16_start(&f);
  call16_push_in(&f, cursor, sizeof *cursor);
  call16_push_word(&f, vio);
  return call16_finish(&f, VIOSETCURTYPE);
}

uint16_t VioReadCellStr(uint8_t *cells, uint16_t *length, uint16_t row, uint16_t col,
                        vio_handle vio)
{
  call16_frame f;
  call16_start(&f);
  call16_push_in_out(&f, cells, *length);
  call16_push_in_out(&f, length, sizeof *length);
  call16_push_word(&f, row);
  call16_push_word(&f, col);
  call16_push_word(&f, vio);
  return call16_finish(&f, VIOREADCELLSTR);
}

uint16_t VioWrtCellStr(const uint8_t *cells, uint16_t length, uint16_t row, uint16_t col,
                       vio_handle vio)
{
  call16_frame f;
  call16_start(&f);
  call16_push_in(&f, cells, length);
  call16_push_word(&f, length);
  call16_push_word(&f, row);
  call16_push_word(&f, col);
  call16_push_word(&f, vio);
  return call16_finish(&f, VIOWRTCELLSTR);
}

uint16_t VioWrtCharStrAtt(const char *text, uint16_t length, uint16_t row, uint16_t col,
                          const uint8_t *attr, vio_handle vio)
{
  call16_frame f;
  call16_start(&f);
  call16_push_in(&f, text, length);
  call16_push_word(&f, length);
  call16_push_word(&f, row);
  call16_push_word(&f, col);
  call16_push_in(&f, attr, 1);
  call16_push_word(&f, vio);
  return call16_finish(&f, VIOWRTCHARSTRATT);
}

uint16_t VioWrtNCell(const uint8_t *cell, uint16_t times, uint16_t row, uint16_t col,
                     vio_handle vio)
{
  call16_frame f;
  call16_start(&f);
  call16_push_in(&f, cell, cell_bytes);
  call16_push_word(&f, times);
  call16_push_word(&f, row);
  call16_push_word(&f, col);
  call16_push_word(&f, vio);
  return call16_finish(&f, VIOWRTNCELL);
}

uint16_t VioScrollUp(uint16_t top, uint16_t left, uint16_t bottom, uint16_t right, uint16_t lines,
                     const uint8_t *cell, vio_handle vio)
{
  call16_frame f;
  call16_start(&f);
  call16_push_word(&f, top);
  call16_push_word(&f, left);
  call16_push_word(&f, bottom);
  call16_push_word(&f, right);
  call16_push_word(&f, lines);
  call16_push_in(&f, cell, cell_bytes);
  call16_push_word(&f, vio);
  return call16_finish(&f, VIOSCROLLUP);
}
