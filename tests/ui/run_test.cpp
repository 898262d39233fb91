// Whole runs over the in-memory drive and the memory console: what the user
// sees at each key, the exit status, the messages on standard output, and the
// user's screen after the run.
#include <gtest/gtest.h>
#include <stdio.h>

#include <sstream>
#include <string>
#include <vector>

#include "alloc_fault.h"
#include "app/run.h"
#include "core/dir_table.h"
#include "core/report.h"
#include "program_state.h"
#include "tests/fakes/fake_platform.h"

namespace {

const char no_memory[] = "Not enough memory to list the directories.\n";
const char invalid_letter[] = "Specified drive letter is invalid.\n";
// Matches fake_set_disk_space(2, 4000, 1000), where drive 2 is C, counting from A as 0: 1000 used
// of 4000 is 25%. The text is 44 characters long, and the cases that cut or shorten the status
// line depend on that length.
const char summary[] = " Drive C is 25% full (1000b used from 4000b)";

// Each test prepares the fakes, calls run() and then checks three things that run() leaves behind:
// the exit status, output, and one snapshot in screens for each key read. cols and rows must
// describe the console in use, because the helpers below use them to find cells in a snapshot.
class Run : public testing::Test {
protected:
  int cols = 80;
  int rows = 25;
  screen user;                  // the user's screen before the run
  std::string output;           // what the run wrote on standard output
  std::vector<screen> screens;  // the screen at each key read

  void SetUp() override
  {
    fake_reset();
    alloc_fault_clear();
    // The core tables are globals that outlive a run, and tests read some of them afterwards
    // (dir_count, line_count), so each test has to start from a known state.
    reset_core_state();
    user_screen(80, 25);
  }
  void TearDown() override
  {
    // A fault still set at the end of a test would refuse allocations in the next one.
    alloc_fault_clear();
    reset_core_state();
  }

  // A screen of the user's: a prompt and a listing, the cursor after it.
  void user_screen(int c, int r)
  {
    // Positions count from 1. The prompt's 7 characters fill columns 1 to 7 of row 12, which puts
    // the cursor at column 8.
    cols = c;
    rows = r;
    mem_console_reset(c, r, {' ', 0x07}, 8, 12);
    const char prompt[] = "C:\\>dir";
    for (int k = 0; prompt[k]; k++)
      mem_console_set_cell(1 + k, 12, {(uint8_t)prompt[k], 0x07});
    // The marks in two opposite corners have attributes of their own, so a restore that misses an
    // edge of the screen or loses the colours does not compare equal. The snapshot must come after
    // the last cell is set.
    mem_console_set_cell(1, 1, {'X', 0x1E});
    mem_console_set_cell(c, r, {'Y', 0x4F});
    user = mem_console_snapshot();
  }

  // C:  COMMAND.COM 500
  // ├─DOS  EDIT.COM 1500
  // │ └─BIN  X.EXE 1000
  // ├─GAMES  G.EXE 1000
  // └─TEMP
  void small_drive()
  {
    // GAMES is added before DOS, while the expected screens list DOS first, so the order shown is
    // not the order of adding. The files add up to 500 + 1000 + 1500 + 1000 = 4000 bytes. Several
    // tests also rely on there being five directories, the root included.
    fake_add_file("C:\\COMMAND.COM", 500);
    fake_add_file("C:\\GAMES\\G.EXE", 1000);
    fake_add_file("C:\\DOS\\EDIT.COM", 1500);
    fake_add_file("C:\\DOS\\BIN\\X.EXE", 1000);
    fake_add_dir("C:\\TEMP");
  }

  // C: with n subdirectories D0001, D0002 ... of one file each.
  void wide_drive(int n)
  {
    for (int k = 1; k <= n; k++) {
      char path[32];
      snprintf(path, sizeof path, "C:\\D%04d\\F", k);
      fake_add_file(path, 10);
    }
  }

  // A fresh start over C: with the subdirectories D0001 to D0030, on a
  // screen of c columns.
  void start_wide(int c)
  {
    // The resets come first, since the drive is then filled again from nothing. Allocation faults
    // are not cleared here: a caller sets its fault after this call and clears it after the run.
    fake_reset();
    reset_core_state();
    screens.clear();
    user_screen(c, 25);
    wide_drive(30);
  }

  // Without keys the tests still expect one screen, so a run ends at its first read when no key is
  // queued. screens is only added to, never emptied, so a test that runs more than once clears it
  // in between.
  int run(std::vector<std::string> args, const std::vector<uword> &keys = {})
  {
    std::vector<char *> argv;
    // The loop takes references because argv must point into the strings of args themselves, which
    // live until run() returns. Copies would leave dangling pointers.
    for (std::string &a : args)
      argv.push_back(a.data());
    argv.push_back(nullptr);
    fake_push_keys(keys);
    // The snapshot is taken before the key has its effect: with the keys down, enter, minus and
    // esc, screens[0] is the opening screen and screens[3] is what minus left. The hook holds this
    // fixture's address, so it is removed again after the run.
    fake_on_read_key([this] { screens.push_back(mem_console_snapshot()); });
    testing::internal::CaptureStdout();
    const int status = run_kelvorit((int)args.size(), argv.data());
    output = testing::internal::GetCapturedStdout();
    fake_on_read_key(nullptr);
    return status;
  }

  std::string text(const screen &s, int row, int from, int to)
  {
    return text_of(s, cols, row, from, to);
  }
  mem_cell at(const screen &s, int col, int row)
  {
    return cell_of(s, cols, col, row);
  }

  void expect_status_line(const screen &s, const std::string &expected)
  {
    // expected must not be longer than the row: the subtraction is unsigned and would wrap to a
    // huge count. The padding makes the check cover the whole row, so leftovers after the text are
    // caught too.
    EXPECT_EQ(text(s, rows, 1, cols), expected + std::string(cols - expected.size(), ' '));
    for (int col = 1; col <= cols; col++)
      EXPECT_EQ(at(s, col, rows).attr, 0x30) << col;
  }

  // The user's screen is back with the cursor where it was.
  void expect_user_screen()
  {
    // The cursor position is the one user_screen() sets, and the two have to change together.
    EXPECT_EQ(mem_console_snapshot(), user);
    EXPECT_EQ(mem_console_cursor_col(), 8);
    EXPECT_EQ(mem_console_cursor_row(), 12);
  }

  // Nothing was drawn and the drive was not read.
  void expect_untouched()
  {
    expect_user_screen();
    // A complete run also gives the user's screen back, so expect_user_screen() alone would not
    // show that nothing happened. The cursor type, the search patterns and the key snapshots tell
    // the two apart.
    EXPECT_EQ(mem_console_cursor_type(), -1);
    EXPECT_TRUE(fake_patterns().empty());
    EXPECT_TRUE(screens.empty());
  }
};

TEST_F(Run, ShowsTheDriveUnfoldsAndFoldsAndGivesTheScreenBackOnEsc)
{
  small_drive();
  fake_set_disk_space(2, 4000, 1000);
  fake_set_cursor_shape(0x0D0E);

  EXPECT_EQ(run({"kelvorit"}, {key_down, key_enter, key_minus, key_esc}), 0);

  ASSERT_EQ(screens.size(), 4u);
  // The line-drawing codes are kept in strings of their own and joined with +. Written in one
  // literal, the D of DOS would be read as another digit of the hex escape.
  const std::string c0 = "\xC0\xC4", c3 = "\xC3\xC4";
  const screen &first = screens[0];
  EXPECT_EQ(text(first, 2, 3, 22), std::string(title_text));
  EXPECT_EQ(at(first, 3, 2).attr, 0x30);
  expect_status_line(first, summary);
  EXPECT_EQ(text(first, 4, 54, 78), " Files  Dir Size  %Total ");
  EXPECT_EQ(text(first, 5, 3, 6), " C: ");
  EXPECT_EQ(text(first, 6, 3, 9), "+" + c3 + "DOS ");
  EXPECT_EQ(text(first, 7, 3, 10), " " + c3 + "GAMES");
  EXPECT_EQ(text(first, 8, 3, 10), " " + c0 + "TEMP ");
  EXPECT_EQ(text(first, 9, 3, 77), std::string(75, ' '));
  // The whole drive is counted: DOS stands for its own and BIN's files.
  EXPECT_EQ(text(first, 6, 54, 78), "     2     2500b   62.50 ");
  // Row 5 holds the root and row 6 holds DOS; columns 4 and 6 are the first letters of their
  // names. The selected line has attribute 0x4E and the others 0x1F, so key_down must swap the
  // two.
  EXPECT_EQ(at(first, 4, 5).attr, 0x4E);
  EXPECT_EQ(at(first, 6, 6).attr, 0x1F);

  const screen &moved = screens[1];
  EXPECT_EQ(at(moved, 4, 5).attr, 0x1F);
  EXPECT_EQ(at(moved, 6, 6).attr, 0x4E);

  const screen &unfolded = screens[2];
  EXPECT_EQ(text(unfolded, 6, 3, 9), "-" + c3 + "DOS ");
  EXPECT_EQ(text(unfolded, 7, 3, 11), " \xB3 " + c0 + "BIN ");
  EXPECT_EQ(text(unfolded, 8, 3, 10), " " + c3 + "GAMES");
  // Unfolded, DOS counts only its own file: 1500 of 4000 bytes is 37.50%. Folded, it also carried
  // BIN's 1000, which gave 2500 and 62.50%.
  EXPECT_EQ(text(unfolded, 6, 54, 78), "     1     1500b   37.50 ");
  EXPECT_EQ(at(unfolded, 6, 6).attr, 0x4E);
  expect_status_line(unfolded, summary);

  // Folded again, the list is the one before; a blank row leaves column 78,
  // where the longer list's statistics ended, as it was.
  for (int row = 1; row <= rows; row++)
    for (int col = 1; col <= cols; col++)
      if (row < 5 || row > 22 || col <= 77) {
        EXPECT_EQ(at(screens[3], col, row), at(moved, col, row)) << col << "," << row;
      }

  expect_user_screen();
  EXPECT_EQ(fake_cursor_shape(), 0x0D0Eu);
  EXPECT_EQ(output, "");
}

// An empty argument is an error as well, and is not treated like a missing one, which would show
// the current drive.
TEST_F(Run, InvalidDriveLetterPrintsTheMessageAndTouchesNothing)
{
  for (const char *arg : {"1", "*", "", "\xE9"}) {
    SCOPED_TRACE(arg);
    fake_reset();
    screens.clear();
    user_screen(80, 25);

    EXPECT_EQ(run({"kelvorit", arg}), 1);

    EXPECT_EQ(output, invalid_letter);
    expect_untouched();
  }
}

// The status is 2, as when memory runs out, but here nothing is printed.
TEST_F(Run, ConsoleThatCannotBeDrivenEndsTheRunBeforeAnything)
{
  small_drive();
  mem_console_set_openable(false);

  EXPECT_EQ(run({"kelvorit", "c"}), 2);

  EXPECT_EQ(output, "");
  expect_untouched();
}

TEST_F(Run, NoMemoryForTheRootEndsTheRunBeforeTheScreenIsOpened)
{
  small_drive();
  alloc_fail_all();

  EXPECT_EQ(run({"kelvorit"}), 2);
  alloc_fault_clear();

  EXPECT_EQ(output, no_memory);
  expect_untouched();
}

// Here the drive has been read and the screen opened before the refusal, so the test expects the
// user's screen restored, not untouched.
TEST_F(Run, NoLineTableRestoresTheScreenAndSaysWhy)
{
  small_drive();
  fake_set_disk_space(2, 4000, 1000);
  // The fault matches one exact size, so a directory added to small_drive() would make the run ask
  // for another size and the refusal would miss.
  alloc_fail_size(5 * sizeof(report_line));  // one line for each of the 5 directories
  // The DOS program then tries the root's line alone.
  const bool leaves_out = lines_may_leave_dirs_out;
  if (leaves_out)
    alloc_fail_size(sizeof(report_line));

  EXPECT_EQ(run({"kelvorit"}), 2);
  // The count is read before the faults are cleared, so it does not depend on what clearing does
  // to it.
  const int refusals = alloc_refusals();
  alloc_fault_clear();

  // The DOS program asks again once its tables are packed.
  EXPECT_EQ(refusals, leaves_out ? 3 : 1);
  // dir_count is one more than the number of directories held: 6 for the five of small_drive(), 2
  // for the root alone.
  EXPECT_EQ(dir_count, leaves_out ? 2u : 6u);
  EXPECT_EQ(output, no_memory);
  EXPECT_TRUE(screens.empty());
  expect_user_screen();
}

#if defined(KELVORIT_TARGET_DOS)
// Only the table of five lines is refused here, so the root's single line still fits. The run then
// counts as a success, with status 0 and the note after the summary.
TEST_F(Run, DosLinesThatDoNotFitForEveryDirectoryShowTheFirstOnesAndSaySo)
{
  small_drive();
  fake_set_disk_space(2, 4000, 1000);
  alloc_fail_size(5 * sizeof(report_line));

  EXPECT_EQ(run({"kelvorit"}), 0);
  alloc_fault_clear();

  EXPECT_EQ(output, "");
  EXPECT_EQ(dir_count, 2u);
  ASSERT_EQ(screens.size(), 1u);
  expect_status_line(screens[0], std::string(summary) + " - list incomplete, out of memory");
  EXPECT_EQ(text(screens[0], 5, 3, 6), " C: ");
}
#endif

// No disk space is set for the fake drive, which makes the size query fail. The status row still
// gets its colour across the full width.
TEST_F(Run, FailedSizeQueryLeavesTheStatusLineBlankAndShowsTheList)
{
  small_drive();

  EXPECT_EQ(run({"kelvorit"}), 0);

  ASSERT_EQ(screens.size(), 1u);
  expect_status_line(screens[0], "");
  EXPECT_EQ(text(screens[0], 5, 3, 6), " C: ");
  EXPECT_EQ(text(screens[0], 6, 6, 8), "DOS");
  expect_user_screen();
}

// Only the letter of the argument counts: the single search is in the root of D:, not in \temp.
// Space is set for C alone, so D has no summary, and a drive with nothing to list still ends with
// status 0.
TEST_F(Run, LetterOfNoDriveShowsTheRootAloneWithoutSummary)
{
  small_drive();
  fake_set_disk_space(2, 4000, 1000);

  EXPECT_EQ(run({"kelvorit", "d:\\temp"}), 0);

  ASSERT_EQ(screens.size(), 1u);
  EXPECT_EQ(fake_patterns(), std::vector<std::string>{"D:\\*.*"});
  EXPECT_EQ(text(screens[0], 5, 3, 6), " D: ");
  EXPECT_EQ(text(screens[0], 6, 3, 77), std::string(75, ' '));
  expect_status_line(screens[0], "");
  expect_user_screen();
}

TEST_F(Run, DriveWithoutSubdirectoriesShowsOneLine)
{
  fake_add_file("C:\\ONLY.TXT", 700);
  fake_set_disk_space(2, 4000, 1000);

  EXPECT_EQ(run({"kelvorit"}), 0);

  ASSERT_EQ(screens.size(), 1u);
  EXPECT_EQ(line_count, 1u);
  EXPECT_EQ(text(screens[0], 5, 3, 6), " C: ");
  EXPECT_EQ(text(screens[0], 6, 3, 77), std::string(75, ' '));
}

// What the arguments that ask about the program give in each build: the
// usage, the version, or (an error today, and still one) the invalid-letter
// message. The DOS build takes "/?" alone, as DOS commands do.
enum answer { usage, version, invalid };
struct usage_case {
  const char *arg;
  answer dos;
  answer os2;
};

// The options match whole and by case. The near misses (/?x, -help, --HELP, -v) get the
// invalid-letter message in both builds.
const usage_case usage_cases[] = {
    {"/?", usage, usage},     {"-h", invalid, usage},          {"--help", invalid, usage},
    {"-V", invalid, version}, {"--version", invalid, version}, {"/?x", invalid, invalid},
    {"-?", invalid, invalid}, {"-help", invalid, invalid},     {"--HELP", invalid, invalid},
    {"-v", invalid, invalid}, {"--", invalid, invalid},        {"-", invalid, invalid},
};

#if defined(KELVORIT_TARGET_DOS)
constexpr bool dos_build = true;
#else
constexpr bool dos_build = false;
#endif

// getline drops the line ends and gives no empty line after a final one: "a\nb\n" yields two
// lines. The size is therefore the number of screen rows used.
std::vector<std::string> lines_of(const std::string &text)
{
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

TEST_F(Run, UsageAndVersionArePrintedWithoutTouchingTheScreenOrTheDrive)
{
  small_drive();
  const std::string name = program_name;
  for (const usage_case &c : usage_cases) {
    SCOPED_TRACE(c.arg);
    screens.clear();
    user_screen(80, 25);
    const answer expected = dos_build ? c.dos : c.os2;

    // The valid letter c after the option must not start a listing: the first argument decides.
    EXPECT_EQ(run({name, c.arg, "c"}), expected == invalid ? 1 : 0);

    if (expected == usage)
      EXPECT_EQ(output.rfind(name + " " + KELVORIT_VERSION + ": ", 0), 0u) << output;
    else if (expected == version)
      EXPECT_EQ(output, name + " " + KELVORIT_VERSION + "\n");
    else
      EXPECT_EQ(output, invalid_letter);
    expect_untouched();
  }
}

// The usage fits a DOS screen of 25 rows with the prompt below it, with the
// lines a platform adds on its directory argument among the arguments.
TEST_F(Run, UsageFitsTwentyFourLinesOfSeventyNineColumns)
{
  // Two platform lines of the greatest allowed width stand in for the longest addition, so the
  // limits are checked with them included.
  const std::string widest(79, 'w');
  fake_set_directory_usage(widest + "\n" + widest + "\n");

  EXPECT_EQ(run({"kelvorit", "/?"}), 0);

  const std::vector<std::string> lines = lines_of(output);
  EXPECT_LE(lines.size(), 24u);
  EXPECT_EQ(output.back(), '\n');
  for (const std::string &line : lines)
    EXPECT_LE(line.size(), 79u) << line;
  size_t letters = 0, platform = 0, help = 0;
  for (size_t i = 0; i < lines.size(); i++) {
    if (lines[i].rfind("  A to Z ", 0) == 0)
      letters = i;
    if (lines[i] == widest && !platform)
      platform = i;
    if (lines[i].rfind(std::string("  ") + usage_arguments + " ", 0) == 0)
      help = i;
  }
  EXPECT_TRUE(letters && platform == letters + 1 && help == platform + 2) << output;
  for (const char *key : {"Enter", "Esc", "PgUp", "Exit status"})
    EXPECT_NE(output.find(key), std::string::npos) << key;
}

TEST_F(Run, DirectoryTheSystemTakesIsShownAsItsCurrentDrive)
{
  small_drive();
  fake_set_disk_space(2, 4000, 1000);
  // The current drive starts as A and becomes C (2) once the directory is taken. A run that looked
  // up the drive too early would list A.
  fake_set_current_drive(0);
  fake_set_directory_answer(directory_taken, 2);

  EXPECT_EQ(run({"kelvorit", "/home/user"}), 0);

  EXPECT_EQ(fake_directories(), std::vector<std::string>{"/home/user"});
  ASSERT_EQ(screens.size(), 1u);
  EXPECT_EQ(fake_patterns().front(), "C:\\*.*");
  EXPECT_EQ(text(screens[0], 5, 3, 6), " C: ");
  EXPECT_EQ(text(screens[0], 6, 3, 9), "+\xC3\xC4"
                                       "DOS ");
  expect_status_line(screens[0], summary);
  expect_user_screen();
  EXPECT_EQ(output, "");
}

// Both answers end with status 1. After a refusal the program adds no message of its own, while an
// argument that is not taken as a directory is reported as an invalid drive letter.
TEST_F(Run, DirectoryTheSystemRefusesOrCannotTakeEndsWithStatusOne)
{
  const struct {
    uword answer;
    const char *out;
  } cases[] = {{directory_refused, ""}, {directory_not_taken, invalid_letter}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.answer);
    fake_reset();
    small_drive();
    fake_set_directory_answer(c.answer);

    EXPECT_EQ(run({"kelvorit", "./missing"}), 1);

    EXPECT_EQ(fake_directories(), std::vector<std::string>{"./missing"});
    EXPECT_EQ(output, c.out);
    expect_untouched();
  }
}

struct incomplete_case {
  const char *what;
  int cols;
  bytes64 total;  // 0: the size query fails
  std::string status;
};

// The summary and the note take 44 + 33 = 77 characters. They fit 80 columns, but on 64 the first
// 63 are kept and the mark 0xAF takes the last column. An incomplete list is still shown, with
// status 0.
TEST_F(Run, ScanThatRanOutOfMemorySaysTheListIsIncomplete)
{
  const std::string note = " - list incomplete, out of memory";
  const incomplete_case cases[] = {
      {"after the summary", 80, 4000, summary + note},
      {"alone without a summary", 80, 0, " List incomplete, out of memory"},
      {"cut to a narrow screen, with the mark", 64, 4000, (summary + note).substr(0, 63) + "\xAF"},
  };
  for (const incomplete_case &c : cases) {
    SCOPED_TRACE(c.what);
    start_wide(c.cols);
    if (c.total)
      fake_set_disk_space(2, c.total, 1000);
    // The directory table can't grow past 21 slots: the root and 19 more.
    alloc_fail_growth_above([]() -> const void * { return dir_table; }, 21 * sizeof(dir_record));

    EXPECT_EQ(run({"kelvorit"}), 0);
    alloc_fault_clear();

    EXPECT_EQ(scan_incomplete, 1u);
    EXPECT_EQ(line_count, 20u);
    ASSERT_EQ(screens.size(), 1u);
    expect_status_line(screens[0], c.status);
    // The cut text reaches the last cell of the bottom row, and writing there must not scroll the
    // screen up.
    EXPECT_EQ(mem_console_scrolls(), 0);
    EXPECT_EQ(text(screens[0], 5, 3, 6), " C: ");
    expect_user_screen();
  }
}

struct unreadable_case {
  const char *what;
  int cols;
  bytes64 total;    // 0: the size query fails
  int unreadable;   // of the directories D0001 on
  bool incomplete;  // the table can't grow past the root and 19 directories
  std::string status;
};

// The longest status, with both notes, takes 44 + 33 + 34 = 111 characters, hence the 132 columns.
// In the incomplete cases the unreadable directories are D0001 and D0002, early enough to be among
// the 19 that the table holds.
TEST_F(Run, StatusLineSaysHowManyDirectoriesCouldNotBeRead)
{
  const std::string summary_text = summary;
  const std::string note = " - list incomplete, out of memory";
  const unreadable_case cases[] = {
      {"one after the summary", 80, 4000, 1, false,
       summary_text + " - 1 directory could not be read"},
      {"several after the summary", 80, 4000, 3, false,
       summary_text + " - 3 directories could not be read"},
      {"one alone", 80, 0, 1, false, " 1 directory could not be read"},
      {"several alone", 80, 0, 12, false, " 12 directories could not be read"},
      {"with the incomplete list", 132, 4000, 2, true,
       summary_text + note + " - 2 directories could not be read"},
      {"with the incomplete list alone", 80, 0, 2, true,
       " List incomplete, out of memory - 2 directories could not be read"},
      {"cut to a narrow screen, with the mark", 64, 4000, 3, false,
       (summary_text + " - 3 directories could not be read").substr(0, 63) + "\xAF"},
      {"none: an empty directory is no failure", 80, 4000, 0, false, summary_text},
  };
  for (const unreadable_case &c : cases) {
    SCOPED_TRACE(c.what);
    start_wide(c.cols);
    // The empty directory is present in every case, so the counts also prove that finding nothing
    // in a directory is not taken for a failure.
    fake_add_dir("C:\\EMPTY");
    for (int k = 1; k <= c.unreadable; k++) {
      char path[32];
      snprintf(path, sizeof path, "C:\\D%04d", k);
      fake_set_unreadable(path);
    }
    if (c.total)
      fake_set_disk_space(2, c.total, 1000);
    if (c.incomplete)
      alloc_fail_growth_above([]() -> const void * { return dir_table; }, 21 * sizeof(dir_record));

    EXPECT_EQ(run({"kelvorit"}), 0);
    alloc_fault_clear();

    EXPECT_EQ(unreadable_dirs, (uword)c.unreadable);
    ASSERT_EQ(screens.size(), 1u);
    expect_status_line(screens[0], c.status);
    EXPECT_EQ(mem_console_scrolls(), 0);
    expect_user_screen();
  }
}

// Where the system names the directories it refused (the DOS program), the
// note names the first: whole where the screen has room, else its last names.
TEST_F(Run, StatusLineNamesTheFirstDirectoryTheSystemRefused)
{
  // The texts around the path take 44 + 3 + 18 = 65 characters. On 80 columns 15 remain:
  // "...\EEEEEEEE" needs 12, and one more name would make 21. On 100 columns 35 remain, enough for
  // three names (30) but not four (39). The whole path of 47 needs the 132-column screen.
  const std::string summary_text = summary;
  const std::string deep = "C:\\AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\DDDDDDDD\\EEEEEEEE";
  const unreadable_case cases[] = {
      {"one", 80, 4000, 1, false, summary_text + " - C:\\D0001 could not be read"},
      {"several", 80, 4000, 3, false, summary_text + " - C:\\D0001 and 2 more unreadable"},
      {"alone", 80, 0, 2, false, " C:\\D0001 and 1 more unreadable"},
      {"deep, on a wide screen", 132, 4000, 0, false,
       summary_text + " - " + deep + " could not be read"},
      {"deep, its last name", 80, 4000, 0, false,
       summary_text + " - ...\\EEEEEEEE could not be read"},
      {"deep, its last names", 100, 4000, 0, false,
       summary_text + " - ...\\CCCCCCCC\\DDDDDDDD\\EEEEEEEE could not be read"},
  };
  for (const unreadable_case &c : cases) {
    SCOPED_TRACE(c.what);
    start_wide(c.cols);
    // Without this call the fake does not name the refused directory, and the status line only
    // gives a count, as in the test before.
    fake_keep_failed_dir();
    for (int k = 1; k <= c.unreadable; k++) {
      char path[32];
      snprintf(path, sizeof path, "C:\\D%04d", k);
      fake_set_unreadable(path);
    }
    // In this table 0 does not mean that all directories can be read: it selects the deep
    // directory as the only one refused.
    if (c.unreadable == 0) {
      fake_add_dir(deep);
      fake_set_unreadable(deep);
    }
    if (c.total)
      fake_set_disk_space(2, c.total, 1000);

    EXPECT_EQ(run({"kelvorit"}), 0);

    ASSERT_EQ(screens.size(), 1u);
    expect_status_line(screens[0], c.status);
    expect_user_screen();
  }
}

}  // namespace
