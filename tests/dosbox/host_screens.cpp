// Draws what the program draws for a folder and a key script, with the shared
// code in DOS widths over the memory console and an in-memory copy of the
// folder, and compares every screen with those the DOS program left in DOSBox.
//
//   dosbox_host_screens FOLDER RUN_DIR [ARGUMENT...]
//
// RUN_DIR holds what RUNNER.COM wrote (S000.BIN, S001.BIN ..., AFTER.BIN,
// RESULT.BIN) for the same folder mounted as C: and the key script KEYS.BIN,
// after the keys typed ahead in AHEAD.BIN when there are any.
// The host screens are written beside them as H001.BIN ... and HAFTER.BIN.
// Exits 0 when every screen, the number of key reads and the exit status
// match.
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/run.h"
#include "tests/fakes/fake_platform.h"
#include "tests/fakes/memory_console.h"

namespace fs = std::filesystem;

namespace {

constexpr int cols = 80;
constexpr int rows = 25;
constexpr size_t screen_bytes = cols * rows * 2;

// What RUNNER.COM stores in RESULT.BIN, word by word.
struct runner_result {
  uint16_t exit_code;
  uint16_t cursor_before, shape_before, cursor_after, shape_after;
  uint16_t drive_ax, drive_bx, drive_cx, drive_dx;
  uint16_t reads;
  uint16_t start_error;
};

std::vector<uint8_t> read_bytes(const fs::path &path)
{
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void write_bytes(const fs::path &path, const std::vector<uint8_t> &bytes)
{
  std::ofstream out(path, std::ios::binary);
  out.write((const char *)bytes.data(), (std::streamsize)bytes.size());
}

std::vector<uint8_t> host_screen()
{
  std::vector<uint8_t> bytes;
  for (const mem_cell &c : mem_console_snapshot()) {
    bytes.push_back(c.ch);
    bytes.push_back(c.attr);
  }
  return bytes;
}

std::string screen_name(const char *prefix, int n)
{
  char number[16];
  snprintf(number, sizeof number, "%03d", n);
  return std::string(prefix) + number + ".BIN";
}

// The folder as the DOS program sees it mounted as C:, each file taking
// whole clusters of cluster bytes (0: its length, the drive's size unknown).
void copy_folder(const fs::path &folder, bytes64 cluster)
{
  fake_add_dir("C:");
  for (const fs::directory_entry &e : fs::recursive_directory_iterator(folder)) {
    std::string path = "C:";
    for (const fs::path &part : fs::relative(e.path(), folder))
      path += "\\" + part.string();
    if (e.is_directory())
      fake_add_dir(path);
    else if (cluster == 0)
      fake_add_file(path, e.file_size());
    else
      fake_add_file(path, e.file_size(), (e.file_size() + cluster - 1) / cluster * cluster);
  }
}

// The drive size as INT 21h function 36h gave it to the DOS program.
void copy_drive_size(const runner_result &r)
{
  if (r.drive_ax == 0xFFFF)
    return;
  bytes64 cluster = (bytes64)r.drive_ax * r.drive_cx;
  fake_set_disk_space(2, r.drive_dx * cluster, (uint16_t)(r.drive_dx - r.drive_bx) * cluster);
}

// Keys as the DOS program's read_key turns what INT 16h gives into codes.
std::vector<uword> key_codes(const std::vector<uint8_t> &script)
{
  std::vector<uword> keys;
  for (size_t i = 0; i + 1 < script.size(); i += 2) {
    uword ax = (uword)(script[i] | script[i + 1] << 8);
    keys.push_back((ax & 0xFF) ? (ax & 0xFF) : ax);
  }
  return keys;
}

// Reports the rows where two screens differ; true when they are the same.
bool same_screen(const std::string &what, const std::vector<uint8_t> &dos,
                 const std::vector<uint8_t> &host)
{
  if (dos.size() != screen_bytes) {
    printf("%s: the DOS screen has %zu bytes, not %zu\n", what.c_str(), dos.size(), screen_bytes);
    return false;
  }
  bool same = true;
  for (int row = 0; row < rows; row++) {
    size_t from = (size_t)row * cols * 2;
    if (std::equal(dos.begin() + from, dos.begin() + from + cols * 2, host.begin() + from))
      continue;
    same = false;
    std::string dos_text, host_text, marks;
    for (int col = 0; col < cols; col++) {
      size_t at = from + col * 2;
      dos_text += (char)dos[at];
      host_text += (char)host[at];
      marks += dos[at] != host[at] ? 'c' : dos[at + 1] != host[at + 1] ? 'a' : ' ';
    }
    printf("%s, row %d differs (c: character, a: attribute):\n  dos  |%s|\n  host |%s|\n"
           "       |%s|\n",
           what.c_str(), row + 1, dos_text.c_str(), host_text.c_str(), marks.c_str());
  }
  return same;
}

}  // namespace

int main(int argc, char **argv)
{
  if (argc < 3) {
    fprintf(stderr, "usage: %s FOLDER RUN_DIR [ARGUMENT...]\n", argv[0]);
    return 2;
  }
  const fs::path folder = argv[1];
  const fs::path run_dir = argv[2];

  std::vector<uint8_t> result_bytes = read_bytes(run_dir / "RESULT.BIN");
  runner_result result{};
  if (result_bytes.size() != sizeof result) {
    printf("RESULT.BIN is missing or has %zu bytes\n", result_bytes.size());
    return 1;
  }
  memcpy(&result, result_bytes.data(), sizeof result);

  std::vector<uint8_t> before = read_bytes(run_dir / "S000.BIN");
  if (before.size() != screen_bytes) {
    printf("S000.BIN is missing\n");
    return 1;
  }
  mem_console_reset(cols, rows, {' ', 0x07}, (result.cursor_before & 0xFF) + 1,
                    (result.cursor_before >> 8) + 1);
  for (int i = 0; i < cols * rows; i++)
    mem_console_set_cell(i % cols + 1, i / cols + 1, {before[2 * i], before[2 * i + 1]});

  fake_reset();
  fake_set_current_drive(2);
  copy_drive_size(result);
  fake_set_cursor_shape(result.shape_before);
  fake_set_text_char_size([](const char *s, uword *width) -> uword {
    unsigned char ch = (unsigned char)*s;
    if (ch < 32 || ch == 127)
      return 0;
    *width = 1;
    return 1;
  });
  // The DOS program names the first directory DOS refused; DOSBox refuses
  // a path of more than 79 characters after the drive's "C:".
  fake_keep_failed_dir();
  fake_set_longest_pattern(81);
  copy_folder(folder, result.drive_ax == 0xFFFF ? 0 : (bytes64)result.drive_ax * result.drive_cx);
  fake_push_keys(key_codes(read_bytes(run_dir / "AHEAD.BIN")));
  fake_push_keys(key_codes(read_bytes(run_dir / "KEYS.BIN")));

  std::vector<std::vector<uint8_t>> screens;
  fake_on_read_key([&screens] { screens.push_back(host_screen()); });

  std::vector<char *> args = {(char *)"KELVORIT"};
  for (int i = 3; i < argc; i++)
    args.push_back(argv[i]);
  args.push_back(nullptr);
  int status = run_kelvorit((int)args.size() - 1, args.data());
  std::vector<uint8_t> after = host_screen();

  bool same = true;
  for (size_t i = 0; i < screens.size(); i++)
    write_bytes(run_dir / screen_name("H", (int)i + 1), screens[i]);
  write_bytes(run_dir / "HAFTER.BIN", after);
  if (screens.size() != result.reads) {
    printf("the host read %zu keys, the DOS program %u\n", screens.size(), result.reads);
    same = false;
  }
  for (size_t i = 0; i < screens.size() && i < result.reads; i++)
    same &= same_screen("screen " + std::to_string(i + 1),
                        read_bytes(run_dir / screen_name("S", (int)i + 1)), screens[i]);
  same &= same_screen("screen after the end", read_bytes(run_dir / "AFTER.BIN"), after);
  if (status != (result.exit_code & 0xFF)) {
    printf("the host ended with status %d, the DOS program with %u\n", status,
           result.exit_code & 0xFF);
    same = false;
  }
  return same ? 0 : 1;
}
