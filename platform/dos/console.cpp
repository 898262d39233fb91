// The text console over the PC video BIOS (INT 10h) and text video memory.
// Characters go straight into video memory, a run of them with one far write;
// the BIOS moves the cursor, clears and scrolls, and rings the bell. All of it
// acts on the display page that is shown, which need not be page 0.
//
// In text mode 7 (MDA, Hercules) the colours become what a monochrome
// adapter shows: the program's attributes are turned into its own as they
// reach the screen, as the Linux program shows them on a terminal without
// colours.
#include "platform/console_core.h"
#include "platform/dos/real/dos_gate.h"

namespace {

constexpr uint8_t mode_monochrome = 7;
constexpr uint16_t segment_colour = 0xB800;
constexpr uint16_t segment_monochrome = 0xB000;
constexpr uint16_t segment_bios_data = 0x0040;
constexpr uint16_t bios_rows_minus_one = 0x0084;
constexpr uint16_t bios_page_start = 0x004E;  // offset of the shown page in video memory
constexpr uint16_t bios_page = 0x0062;        // number of the shown page
// A row holds at most 255 characters (the BIOS counts columns in a byte), so
// a run on one row is one far write.
constexpr uword max_run = 255;

// What the program draws in: the selection's background, and the greys
// that only edge the boxes and make their shadows.
constexpr uint8_t selection_background = 4;
constexpr uint8_t grey = 7;
constexpr uint8_t dark_grey = 8;
// A monochrome adapter's attributes: one of these, with the blink bit.
constexpr uint8_t mono_hidden = 0x00;
constexpr uint8_t mono_normal = 0x07;
constexpr uint8_t mono_bright = 0x0F;
constexpr uint8_t mono_reverse = 0x70;

uint16_t video_segment;
uint16_t page_start;
uint8_t video_page;

// The selection in reverse video, bright colours bright, the greys of the
// edges and shadows (on a background of colour) not shown, everything else
// normal, grey on black too, which DOS's own output takes up after a clear:
// never an underline, which a monochrome adapter gives every foreground of
// 1 or 9 (blue).
uint8_t mono_attribute(uint8_t attribute)
{
  const uint8_t fg = attribute & 0x0F;
  const uint8_t bg = (attribute >> 4) & 0x07;
  const uint8_t blink = attribute & 0x80;
  if (bg == selection_background)
    return (uint8_t)(mono_reverse | blink);
  if (bg != 0 && (fg == grey || fg == dark_grey))
    return mono_hidden;
  return (uint8_t)((fg > dark_grey ? mono_bright : mono_normal) | blink);
}

// The attribute the adapter is given for the current one.
uint8_t shown_attribute()
{
  if (con_state.display_mode != mode_monochrome)
    return con_state.attribute;
  return mono_attribute(con_state.attribute);
}

void video_call(dos_regs *regs)
{
  regs->ds = data_segment();
  regs->es = data_segment();
  dos_int(0x10, regs);
}

// An EGA or VGA answers the request for its configuration; older adapters
// leave BL as it was.
bool has_ega()
{
  dos_regs regs = {};
  regs.ax = 0x1200;
  regs.bx = 0x0010;
  video_call(&regs);
  return (regs.bx & 0xFF) != 0x10;
}

uint8_t read_rows()
{
  if (!has_ega())
    return 25;
  uint8_t last_row = 0;
  far_read(segment_bios_data, bios_rows_minus_one, &last_row, 1);
  return (uint8_t)(last_row + 1);
}

// Scrolls the whole screen up by lines (0 blanks it), filling with the
// current attribute.
void scroll_up(uint8_t lines)
{
  dos_regs regs = {};
  regs.ax = (uint16_t)(0x0600 | lines);
  regs.bx = (uint16_t)(shown_attribute() << 8);
  regs.cx = 0x0000;
  regs.dx = (uint16_t)(((con_state.rows - 1) << 8) | (con_state.cols - 1));
  video_call(&regs);
}

uint16_t cell_offset(sword col, sword row)
{
  return (uint16_t)(page_start + ((row - 1) * con_state.cols + (col - 1)) * 2);
}

}  // namespace

void con_write_run(sword col, sword row, const char *text, uword bytes)
{
  uint8_t cells[2 * max_run];
  const uint8_t attribute = shown_attribute();
  while (bytes > 0) {
    const uword count = bytes < max_run ? bytes : max_run;
    for (uword i = 0; i < count; i++) {
      cells[2 * i] = (uint8_t)text[i];
      cells[2 * i + 1] = attribute;
    }
    far_write(video_segment, cell_offset(col, row), cells, (uint16_t)(2 * count));
    col = (sword)(col + count);
    text += count;
    bytes = (uword)(bytes - count);
  }
}

void con_scroll_up()
{
  scroll_up(1);
}

void con_blank_screen()
{
  scroll_up(0);
}

void con_show_cursor()
{
  dos_regs regs = {};
  regs.ax = 0x0200;
  regs.bx = (uint16_t)(video_page << 8);
  regs.dx = (uint16_t)(((con_state.cursor_row - 1) << 8) | (con_state.cursor_col - 1));
  video_call(&regs);
}

void con_beep()
{
  dos_regs regs = {};
  regs.ax = 0x0E07;
  regs.bx = 0x0000;
  video_call(&regs);
}

void con_read_cells(sword col, sword row, uint8_t *cells, uword count)
{
  far_read(video_segment, cell_offset(col, row), cells, (uint16_t)(2 * count));
}

void con_write_cells(sword col, sword row, const uint8_t *cells, uword count)
{
  far_write(video_segment, cell_offset(col, row), cells, (uint16_t)(2 * count));
}

int con_open()
{
  dos_regs regs = {};
  regs.ax = 0x0F00;
  video_call(&regs);
  con_state.display_mode = (uint8_t)(regs.ax & 0xFF);
  con_state.cols = (uint8_t)(regs.ax >> 8);
  con_state.rows = read_rows();
  video_segment = con_state.display_mode == mode_monochrome ? segment_monochrome : segment_colour;
  far_read(segment_bios_data, bios_page, &video_page, 1);
  far_read(segment_bios_data, bios_page_start, &page_start, 2);

  regs = {};
  regs.ax = 0x0300;
  regs.bx = (uint16_t)(video_page << 8);
  video_call(&regs);
  con_state.cursor_row = (sword)((regs.dx >> 8) + 1);
  con_state.cursor_col = (sword)((regs.dx & 0xFF) + 1);

  regs = {};
  regs.ax = 0x0800;
  regs.bx = (uint16_t)(video_page << 8);
  video_call(&regs);
  con_state.attribute = (uint8_t)((regs.ax >> 8) & 0x7F);
  con_state.normal_attribute = con_state.attribute;
  return 1;
}

// A DOS screen keeps the size it had at start.
void con_update_size() {}

void con_cursor_type(int type)
{
  dos_regs regs = {};
  regs.ax = 0x0100;
  if (type == 0)
    regs.cx = 0x2000;
  else
    regs.cx = con_state.display_mode == mode_monochrome ? 0x0B0C : 0x0607;
  video_call(&regs);
}
