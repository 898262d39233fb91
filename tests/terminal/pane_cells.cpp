// Reads what `tmux capture-pane -e -p` prints of a pane and writes it again
// cell by cell, one row a line, each cell its characters and the colours and
// renditions in force for it, the rows padded to the pane's width with blank
// cells. tmux leaves out escape sequences that a cell shares with the one
// before it, even across rows, and keeps cells past the width of a pane that
// shrank; two panes that show the same cells give the same lines here. A
// character of the terminal's line-drawing set (between SO and SI in the
// capture) has "/g" after its renditions.
//
//   tmux capture-pane -e -p -t PANE | pane_cells WIDTH
#include <locale.h>
#include <wchar.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct rendition {
  std::string fg = "d", bg = "d";
  unsigned flags = 0;  // bit n: SGR n (1 bold ... 9 crossed out)
  bool line_drawing = false;
};

// A colour given by 38 or 48 and what follows it: 5;n or 2;r;g;b.
std::string extended_colour(const std::vector<int> &params, size_t *k)
{
  if (*k + 2 < params.size() && params[*k + 1] == 5) {
    const std::string colour = "p" + std::to_string(params[*k + 2]);
    *k += 2;
    return colour;
  }
  if (*k + 4 < params.size() && params[*k + 1] == 2) {
    const std::string colour = "r" + std::to_string(params[*k + 2]) + "." +
                               std::to_string(params[*k + 3]) + "." +
                               std::to_string(params[*k + 4]);
    *k += 4;
    return colour;
  }
  return "d";
}

void apply_sgr(const std::string &text, rendition *r)
{
  std::vector<int> params;
  std::string number;
  for (char c : text + ";") {
    if (c == ';' || c == ':') {
      params.push_back(number.empty() ? 0 : std::atoi(number.c_str()));
      number.clear();
    } else {
      number += c;
    }
  }
  for (size_t k = 0; k < params.size(); ++k) {
    const int p = params[k];
    if (p == 0) {
      const bool line_drawing = r->line_drawing;
      *r = rendition();
      r->line_drawing = line_drawing;
    } else if (p >= 1 && p <= 9) {
      r->flags |= 1u << p;
    } else if (p == 21 || p == 22) {
      r->flags &= ~((1u << 1) | (1u << 2));
    } else if (p >= 23 && p <= 29) {
      r->flags &= ~(1u << (p - 20));
    } else if (p >= 30 && p <= 37) {
      r->fg = std::to_string(p - 30);
    } else if (p == 38) {
      r->fg = extended_colour(params, &k);
    } else if (p == 39) {
      r->fg = "d";
    } else if (p >= 40 && p <= 47) {
      r->bg = std::to_string(p - 40);
    } else if (p == 48) {
      r->bg = extended_colour(params, &k);
    } else if (p == 49) {
      r->bg = "d";
    } else if (p >= 90 && p <= 97) {
      r->fg = std::to_string(p - 90 + 8);
    } else if (p >= 100 && p <= 107) {
      r->bg = std::to_string(p - 100 + 8);
    }
  }
}

std::string cell_of(const std::wstring &chars, const rendition &r)
{
  std::ostringstream out;
  for (wchar_t c : chars)
    out << std::hex << (unsigned)c << "+";
  out << "/" << r.fg << "/" << r.bg << "/" << std::dec << r.flags;
  if (r.line_drawing)
    out << "/g";
  return out.str();
}

}  // namespace

int main(int argc, char **argv)
{
  if (argc != 2) {
    std::fprintf(stderr, "usage: pane_cells WIDTH < capture\n");
    return 2;
  }
  setlocale(LC_CTYPE, "C.UTF-8");
  const int width = std::atoi(argv[1]);
  rendition r;
  std::string line;
  while (std::getline(std::cin, line)) {
    std::wstring text(line.size() + 1, L'\0');
    mbstate_t decoding = {};
    const char *from = line.c_str();
    const size_t count = mbsrtowcs(&text[0], &from, text.size(), &decoding);
    if (count == (size_t)-1) {
      std::fprintf(stderr, "pane_cells: a row is not UTF-8\n");
      return 2;
    }
    text.resize(count);
    std::vector<std::string> cells;
    std::wstring chars;
    rendition cell_rendition;
    int cols = 0;
    auto flush = [&]() {
      if (!chars.empty())
        cells.push_back(cell_of(chars, cell_rendition));
      chars.clear();
    };
    for (size_t k = 0; k < text.size(); ++k) {
      const wchar_t c = text[k];
      if (c == L'\x0e' || c == L'\x0f') {
        r.line_drawing = c == L'\x0e';
        continue;
      }
      if (c == L'\x1b' && k + 1 < text.size() && text[k + 1] == L'[') {
        size_t end = k + 2;
        while (end < text.size() && !(text[end] >= 0x40 && text[end] <= 0x7E))
          ++end;
        if (end < text.size() && text[end] == L'm')
          apply_sgr(std::string(text.begin() + (long)k + 2, text.begin() + (long)end), &r);
        k = end;
        continue;
      }
      const int w = wcwidth(c);
      if (w == 0 && !chars.empty()) {
        chars += c;
        continue;
      }
      if (cols >= width)
        break;
      flush();
      chars = c;
      cell_rendition = r;
      cols += w > 0 ? w : 1;
    }
    flush();
    for (; cols < width; ++cols)
      cells.push_back(cell_of(L" ", rendition()));
    for (size_t k = 0; k < cells.size(); ++k)
      std::cout << (k ? " " : "") << cells[k];
    std::cout << "\n";
  }
  return 0;
}
