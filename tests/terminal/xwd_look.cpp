// Reads a screenshot of a terminal window (an X window dump, as xwd writes
// it) as cells of COLS x ROWS and checks how they look, pixel by pixel:
//
//   xwd_look FILE COLS ROWS CHECK...
//
//   solid_down COL FIRST LAST   the pixels down the middle of column COL,
//                               from the top of row FIRST to the bottom of
//                               row LAST, are one colour
//   solid_across ROW FIRST LAST the pixels across the middle of row ROW,
//                               from column FIRST to column LAST, are one
//                               colour
//   darker COL ROW COL2 ROW2    the pixel a quarter down the middle of cell
//                               COL, ROW is darker than that of COL2, ROW2
//   dark_on_light ROW FIRST LAST the cells of row ROW from column FIRST to
//                               LAST are mostly light with dark text
//
// Columns and rows count from 1. Exits with the number of failed checks,
// after a line for each check.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

struct rgb {
  int r = 0, g = 0, b = 0;
  bool operator==(const rgb &) const = default;
  bool operator<(const rgb &o) const
  {
    return r != o.r ? r < o.r : g != o.g ? g < o.g : b < o.b;
  }
  int luma() const
  {
    return (299 * r + 587 * g + 114 * b) / 1000;
  }
};

std::string text_of(const rgb &c)
{
  char text[16];
  snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
  return text;
}

struct image {
  int width = 0, height = 0;
  std::vector<rgb> pixels;
  rgb at(int x, int y) const
  {
    return pixels[(size_t)y * width + x];
  }
};

uint32_t big_endian(const std::string &bytes, size_t at)
{
  return (uint32_t)(unsigned char)bytes[at] << 24 | (uint32_t)(unsigned char)bytes[at + 1] << 16 |
         (uint32_t)(unsigned char)bytes[at + 2] << 8 | (uint32_t)(unsigned char)bytes[at + 3];
}

int channel(uint32_t pixel, uint32_t mask)
{
  if (mask == 0)
    return 0;
  int shift = 0;
  while (((mask >> shift) & 1) == 0)
    ++shift;
  const uint32_t top = mask >> shift;
  return (int)(((pixel & mask) >> shift) * 255 / top);
}

// A true-colour dump of 24 or 32 bits a pixel, as an X server of depth 24
// writes it; false for anything else.
bool read_xwd(const char *path, image *out)
{
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  if (bytes.size() < 100)
    return false;
  uint32_t field[25];
  for (int k = 0; k < 25; ++k)
    field[k] = big_endian(bytes, 4 * (size_t)k);
  const uint32_t header_size = field[0], width = field[4], height = field[5];
  const uint32_t byte_order = field[7], bits_per_pixel = field[11], bytes_per_line = field[12];
  const uint32_t red_mask = field[14], green_mask = field[15], blue_mask = field[16];
  const uint32_t colours = field[19];
  const size_t data = header_size + 12 * (size_t)colours;
  if (field[1] != 7 || (bits_per_pixel != 32 && bits_per_pixel != 24) ||
      data + (size_t)bytes_per_line * height > bytes.size())
    return false;
  out->width = (int)width;
  out->height = (int)height;
  out->pixels.resize((size_t)width * height);
  const size_t step = bits_per_pixel / 8;
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      const size_t at = data + (size_t)y * bytes_per_line + x * step;
      uint32_t pixel = 0;
      for (size_t k = 0; k < step; ++k) {
        const uint32_t byte = (unsigned char)bytes[at + k];
        pixel |= byte_order == 0 ? byte << (8 * k) : byte << (8 * (step - 1 - k));
      }
      out->pixels[(size_t)y * width + x] = {channel(pixel, red_mask), channel(pixel, green_mask),
                                            channel(pixel, blue_mask)};
    }
  }
  return true;
}

// The window's cells: the terminal's border is what is left over around them.
struct grid {
  int cell_width, cell_height, left, top;
  int x_of(int col) const
  {
    return left + (col - 1) * cell_width;
  }
  int y_of(int row) const
  {
    return top + (row - 1) * cell_height;
  }
};

bool one_colour(const image &shot, int x0, int y0, int x1, int y1, std::string *why)
{
  const rgb first = shot.at(x0, y0);
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      if (!(shot.at(x, y) == first)) {
        *why = text_of(shot.at(x, y)) + " at " + std::to_string(x) + "," + std::to_string(y) +
               " in " + text_of(first);
        return false;
      }
    }
  }
  *why = text_of(first);
  return true;
}

// How many numbers the check takes; -1 for no check.
int numbers_of(const std::string &name)
{
  if (name == "solid_down" || name == "solid_across" || name == "dark_on_light")
    return 3;
  return name == "darker" ? 4 : -1;
}

bool check(const image &shot, const grid &cells, char **argv, std::string *why)
{
  const std::string name = argv[0];
  auto number = [&](int k) { return atoi(argv[k]); };
  if (name == "solid_down") {
    const int x = cells.x_of(number(1)) + cells.cell_width / 2;
    return one_colour(shot, x, cells.y_of(number(2)), x, cells.y_of(number(3) + 1) - 1, why);
  }
  if (name == "solid_across") {
    const int y = cells.y_of(number(1)) + cells.cell_height / 2;
    return one_colour(shot, cells.x_of(number(2)), y, cells.x_of(number(3) + 1) - 1, y, why);
  }
  if (name == "darker") {
    const rgb a = shot.at(cells.x_of(number(1)) + cells.cell_width / 2,
                          cells.y_of(number(2)) + cells.cell_height / 4);
    const rgb b = shot.at(cells.x_of(number(3)) + cells.cell_width / 2,
                          cells.y_of(number(4)) + cells.cell_height / 4);
    *why = text_of(a) + " against " + text_of(b);
    return a.luma() + 60 < b.luma();
  }
  // Most pixels light (the background), some dark (the text).
  std::map<rgb, int> counts;
  rgb darkest = {255, 255, 255};
  const int row = number(1);
  for (int y = cells.y_of(row); y < cells.y_of(row + 1); ++y) {
    for (int x = cells.x_of(number(2)); x < cells.x_of(number(3) + 1); ++x) {
      const rgb c = shot.at(x, y);
      ++counts[c];
      if (c.luma() < darkest.luma())
        darkest = c;
    }
  }
  rgb commonest;
  int most = 0;
  for (const auto &[colour, count] : counts) {
    if (count > most) {
      most = count;
      commonest = colour;
    }
  }
  *why = "text " + text_of(darkest) + " on " + text_of(commonest);
  return commonest.luma() > 150 && darkest.luma() < 80;
}

}  // namespace

int main(int argc, char **argv)
{
  if (argc < 4) {
    fprintf(stderr, "usage: xwd_look FILE COLS ROWS CHECK...\n");
    return 2;
  }
  image shot;
  if (!read_xwd(argv[1], &shot)) {
    fprintf(stderr, "xwd_look: %s is no true-colour window dump\n", argv[1]);
    return 2;
  }
  const int cols = atoi(argv[2]), rows = atoi(argv[3]);
  if (cols <= 0 || rows <= 0 || shot.width < cols || shot.height < rows) {
    fprintf(stderr, "xwd_look: %d x %d cells don't fit %d x %d pixels\n", cols, rows, shot.width,
            shot.height);
    return 2;
  }
  grid cells;
  cells.cell_width = shot.width / cols;
  cells.cell_height = shot.height / rows;
  cells.left = (shot.width - cols * cells.cell_width) / 2;
  cells.top = (shot.height - rows * cells.cell_height) / 2;
  int failures = 0;
  for (int k = 4; k < argc;) {
    const int numbers = numbers_of(argv[k]);
    if (numbers < 0 || k + numbers >= argc) {
      fprintf(stderr, "xwd_look: no check %s with its numbers\n", argv[k]);
      return 2;
    }
    std::string what = argv[k], why;
    for (int n = 1; n <= numbers; ++n)
      what += std::string(" ") + argv[k + n];
    const bool ok = check(shot, cells, argv + k, &why);
    printf("%s: %s (%s)\n", ok ? "ok" : "FAIL", what.c_str(), why.c_str());
    failures += ok ? 0 : 1;
    k += numbers + 1;
  }
  return failures;
}
