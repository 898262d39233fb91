// same_cells A B [ROW COLS PLACE]: compares two tmux pane captures taken with
// colours (capture-pane -e -p) cell by cell: the character, its colours and
// its attributes. Exits 0 when they are the same, else 1 after a line for
// each row that differs.
//
// With ROW and PLACE, A is kelvorit's screen and B the OS/2 program's, which
// shows its drives as letters only: A's status row ROW, of a screen COLS
// wide, must be B's with the path PLACE after B's text, two blanks in, in
// the text's colours (a capture leaves off the blanks at a row's end): whole where
// it fits with a column to spare, else its end after the mark, and nothing
// where fewer than 8 columns are left.
//
// The foreground colour of a blank counts for nothing: it can't be seen, and
// curses draws a run of blanks as the terminal's erase in the background
// colour, which leaves the foreground at the terminal's default, where a cell
// written one by one keeps the one it was given. A full block (U+2588) is
// the same as a blank on its colour: it shows nothing but that colour, and
// kelvorit sends it so, where the terminal has the colour as a background.
#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int default_colour = -1;

struct look {
  int fg = default_colour;
  int bg = default_colour;
  bool bold = false;
  bool reverse = false;
  bool underline = false;

  bool operator==(const look &) const = default;
};

struct cell {
  std::string ch;
  look style;
};

typedef std::vector<std::vector<cell>> screen;

// Applies the parameters of one SGR sequence ("ESC [ params m").
void apply_sgr(const std::vector<int> &params, look *style)
{
  for (size_t i = 0; i < params.size(); i++) {
    const int p = params[i];
    if (p == 0) {
      *style = look();
    } else if (p == 1) {
      style->bold = true;
    } else if (p == 22) {
      style->bold = false;
    } else if (p == 4) {
      style->underline = true;
    } else if (p == 24) {
      style->underline = false;
    } else if (p == 7) {
      style->reverse = true;
    } else if (p == 27) {
      style->reverse = false;
    } else if (p >= 30 && p <= 37) {
      style->fg = p - 30;
    } else if (p >= 90 && p <= 97) {
      style->fg = p - 90 + 8;
    } else if (p == 39) {
      style->fg = default_colour;
    } else if (p >= 40 && p <= 47) {
      style->bg = p - 40;
    } else if (p >= 100 && p <= 107) {
      style->bg = p - 100 + 8;
    } else if (p == 49) {
      style->bg = default_colour;
    } else if ((p == 38 || p == 48) && i + 2 < params.size() && params[i + 1] == 5) {
      (p == 38 ? style->fg : style->bg) = params[i + 2];
      i += 2;
    }
  }
}

// The bytes of the UTF-8 character that starts at text[at].
size_t char_length(const std::string &text, size_t at)
{
  const unsigned char lead = (unsigned char)text[at];
  const size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  return at + n <= text.size() ? n : text.size() - at;
}

screen parse(const std::string &text)
{
  screen rows(1);
  look style;
  for (size_t at = 0; at < text.size();) {
    if (text[at] == '\n') {
      rows.emplace_back();
      at++;
    } else if (text[at] == '\x1b' && at + 1 < text.size() && text[at + 1] == '[') {
      std::vector<int> params(1, 0);
      size_t end = at + 2;
      for (; end < text.size() && (isdigit((unsigned char)text[end]) || text[end] == ';'); end++) {
        if (text[end] == ';')
          params.push_back(0);
        else
          params.back() = params.back() * 10 + (text[end] - '0');
      }
      if (end < text.size() && text[end] == 'm')
        apply_sgr(params, &style);
      at = end + 1;
    } else {
      const size_t n = char_length(text, at);
      rows.back().push_back({text.substr(at, n), style});
      at += n;
    }
  }
  // A capture's rows end at their last character; blanks beyond it look the
  // same as none.
  for (auto &row : rows) {
    while (!row.empty() && row.back().ch == " " && row.back().style == look())
      row.pop_back();
  }
  while (!rows.empty() && rows.back().empty())
    rows.pop_back();
  return rows;
}

// A full block in colour F as the blank on F it looks like.
cell as_seen(cell c)
{
  if (c.ch == "\u2588") {
    c.ch = " ";
    c.style.bg = c.style.fg;
  }
  return c;
}

bool same_cell(const cell &shown_a, const cell &shown_b)
{
  const cell a = as_seen(shown_a), b = as_seen(shown_b);
  if (a.ch != b.ch)
    return false;
  look x = a.style, y = b.style;
  if (a.ch == " ")
    x.fg = y.fg = default_colour;
  return x == y;
}

std::string row_text(const std::vector<cell> &row)
{
  std::string text;
  for (const cell &c : row)
    text += c.ch;
  return text;
}

std::string read_file(const char *path)
{
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// B's status row, of cols columns, as kelvorit shows it with the path place
// (ASCII) after it.
void add_place(std::vector<cell> *row, long cols, const std::string &place)
{
  size_t used = row->size();
  while (used > 0 && (*row)[used - 1].ch == " ")
    used--;
  const long room = cols - (long)used - 3;
  if (place.empty() || used == 0 || room < 8)
    return;
  std::vector<std::string> shown;
  if ((long)place.size() <= room) {
    for (char c : place)
      shown.push_back(std::string(1, c));
  } else {
    shown.push_back("\u00bb");
    for (size_t at = place.size() - (size_t)(room - 1); at < place.size(); at++)
      shown.push_back(std::string(1, place[at]));
  }
  row->resize(used + 2 + shown.size(), cell{" ", (*row)[used - 1].style});
  for (size_t i = 0; i < shown.size(); i++)
    (*row)[used + 2 + i] = cell{shown[i], (*row)[used - 1].style};
}

}  // namespace

int main(int argc, char **argv)
{
  if (argc != 3 && argc != 6) {
    fprintf(stderr, "usage: same_cells CAPTURE_A CAPTURE_B [STATUS_ROW COLS PLACE]\n");
    return 2;
  }
  const screen a = parse(read_file(argv[1]));
  screen b = parse(read_file(argv[2]));
  if (argc == 6) {
    const size_t status_row = (size_t)atoi(argv[3]);
    if (status_row >= 1 && status_row <= b.size())
      add_place(&b[status_row - 1], atol(argv[4]), argv[5]);
  }
  bool same = true;
  for (size_t r = 0; r < a.size() || r < b.size(); r++) {
    const std::vector<cell> empty;
    const std::vector<cell> &x = r < a.size() ? a[r] : empty;
    const std::vector<cell> &y = r < b.size() ? b[r] : empty;
    size_t col = 0;
    while (col < x.size() && col < y.size() && same_cell(x[col], y[col]))
      col++;
    if (col == x.size() && col == y.size())
      continue;
    same = false;
    printf("row %zu differs from column %zu:\n  %s\n  %s\n", r + 1, col + 1, row_text(x).c_str(),
           row_text(y).c_str());
  }
  return same ? 0 : 1;
}
