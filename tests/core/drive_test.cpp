#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>
#include <string>
#include <vector>

#include "app/drive.h"
#include "core_fixture.h"
#include "tests/fakes/fake_platform.h"

namespace {

const char invalid_message[] = "Specified drive letter is invalid.\n";

// The drive chosen and what was printed, for a command line of the given
// arguments after the program name.
struct choice {
  char letter;
  std::string out;
};

choice choose(const std::vector<std::string> &args)
{
  std::vector<std::string> words = {"KELVORIT"};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char *> argv;
  for (std::string &w : words)
    argv.push_back(w.data());
  argv.push_back(nullptr);
  testing::internal::CaptureStdout();
  char letter = choose_drive((int)words.size(), argv.data());
  fflush(stdout);
  return {letter, testing::internal::GetCapturedStdout()};
}

struct drive_case {
  std::vector<std::string> args;
  char letter;  // 0: invalid
};

const drive_case drive_cases[] = {
    {{"c"}, 'C'},      {{"C"}, 'C'}, {{"c:"}, 'C'}, {{"c:\\temp"}, 'C'},
    {{"d", "e"}, 'D'}, {{"a"}, 'A'}, {{"z"}, 'Z'},  {{"Z"}, 'Z'},
    {{"1"}, 0},        {{"*"}, 0},   {{""}, 0},     {{"@"}, 0},  // just below 'A'
    {{"["}, 0},                                                  // just above 'Z'
    {{"`"}, 0},                                                  // just below 'a'
    {{"{"}, 0},                                                  // just above 'z'
    {{"\xE4"}, 0},  // above 127: negative as a signed character
    {{"\xC3\x84"}, 0},
};

TEST_F(CoreTest, DriveLetterComesFromTheFirstCharacterOfTheFirstArgument)
{
  for (const drive_case &c : drive_cases) {
    choice got = choose(c.args);
    std::string shown = c.args[0];
    EXPECT_EQ(got.letter, c.letter) << "argument \"" << shown << "\"";
    EXPECT_EQ(got.out, c.letter ? "" : invalid_message) << "argument \"" << shown << "\"";
  }
}

TEST_F(CoreTest, WithoutArgumentTheCurrentDriveIsChosen)
{
  fake_set_current_drive(3);
  choice got = choose({});
  EXPECT_EQ(got.letter, 'D');
  EXPECT_EQ(got.out, "");
}

TEST_F(CoreTest, CurrentDriveThatCannotBeHadIsAnInvalidLetter)
{
  for (sword drive : {sword(-1), sword(26)}) {
    fake_set_current_drive(drive);
    choice got = choose({});
    EXPECT_EQ(got.letter, 0) << "drive " << drive;
    EXPECT_EQ(got.out, invalid_message) << "drive " << drive;
  }
}

struct directory_case {
  const char *arg;
  uword answer;  // what the system answers when asked
  bool asked;    // whether the system is asked at all
  char letter;   // 0: none
  bool invalid;  // the invalid-letter message is printed
};

// The system answers a directory it takes by making it drive D here, so
// that the chosen letter shows the current drive was asked again.
const directory_case directory_cases[] = {
    {"/usr", directory_taken, true, 'D', false},    {".", directory_taken, true, 'D', false},
    {"..", directory_taken, true, 'D', false},      {"./src", directory_taken, true, 'D', false},
    {".hidden", directory_taken, true, 'D', false}, {"/", directory_taken, true, 'D', false},
    {"/usr", directory_refused, true, 0, false},    {"/usr", directory_not_taken, true, 0, true},
    {".", directory_not_taken, true, 0, true},      {"/?", directory_taken, false, 0, true},
    {"c", directory_taken, false, 'C', false},      {"-h", directory_taken, false, 0, true},
    {"\\usr", directory_taken, false, 0, true},
};

TEST_F(CoreTest, ArgumentBeginningWithSlashOrDotIsOfferedToTheSystemAsADirectory)
{
  for (const directory_case &c : directory_cases) {
    SCOPED_TRACE(std::string(c.arg) + ", answer " + std::to_string(c.answer));
    fake_reset();
    fake_set_directory_answer(c.answer, 3);
    choice got = choose({c.arg, "e"});
    EXPECT_EQ(got.letter, c.letter);
    EXPECT_EQ(got.out, c.invalid ? invalid_message : "");
    EXPECT_EQ(fake_directories(),
              c.asked ? std::vector<std::string>{c.arg} : std::vector<std::string>{});
  }
}

struct name_case {
  const char *arg;
  uword answer;  // what the system answers when asked
  bool asked;    // whether the system is asked at all
  char letter;   // 0: none
  bool invalid;  // the invalid-letter message is printed
};

// Where the system leaves a name alone it is a drive letter as before; a
// name it takes makes drive D current here, as a directory does above.
const name_case name_cases[] = {
    {"src", directory_taken, true, 'D', false},
    {"trees/small", directory_taken, true, 'D', false},
    {"1", directory_taken, true, 'D', false},
    {"src", directory_refused, true, 0, false},
    {"src", directory_not_taken, true, 'S', false},
    {"c:\\temp", directory_not_taken, true, 'C', false},
    {"-h", directory_not_taken, true, 0, true},
    {"", directory_not_taken, true, 0, true},
    {"/?", directory_taken, false, 0, true},
    {"/usr", directory_taken, false, 0, true},
    {".", directory_taken, false, 0, true},
};

TEST_F(CoreTest, ArgumentOfAnyOtherBeginningIsOfferedToTheSystemAsAName)
{
  for (const name_case &c : name_cases) {
    SCOPED_TRACE(std::string("\"") + c.arg + "\", answer " + std::to_string(c.answer));
    fake_reset();
    fake_set_directory_answer(directory_not_taken, 3);
    fake_set_name_answer(c.answer);
    choice got = choose({c.arg, "e"});
    EXPECT_EQ(got.letter, c.letter);
    EXPECT_EQ(got.out, c.invalid ? invalid_message : "");
    EXPECT_EQ(fake_names(), c.asked ? std::vector<std::string>{c.arg} : std::vector<std::string>{});
  }
}

struct summary_case {
  char letter;
  bytes64 total;
  bytes64 used;
  const char *text;
};

const summary_case summary_cases[] = {
    {'A', 4000, 1000, " Drive A is 25% full (1000b used from 4000b)"},
    {'C', 4000, 4000, " Drive C is 100% full (4000b used from 4000b)"},
    {'C', 4000, 0, " Drive C is 0% full (0b used from 4000b)"},
    {'C', 8000, 1000, " Drive C is 12% full (1000b used from 8000b)"},  // 12.5 to even
    {'C', 8000, 3000, " Drive C is 38% full (3000b used from 8000b)"},  // 37.5 to even
    {'D', 2146893824ull, 1491533824ull, " Drive D is 69% full (1422MB used from 2047MB)"},
    {'C', 8589934592ull, 2147483648ull, " Drive C is 25% full (2048MB used from 8GB)"},
    {'Z', 6597069766656ull, 5497558138880ull, " Drive Z is 83% full (5120GB used from 6144GB)"},
};

TEST_F(CoreTest, SummaryTellsHowFullTheDriveIs)
{
  for (const summary_case &c : summary_cases) {
    fake_reset();
    fake_set_disk_space((uword)(c.letter - 'A'), c.total, c.used);
    char text[summary_size];
    ASSERT_EQ(drive_summary(c.letter, text), 1u) << c.text;
    EXPECT_STREQ(text, c.text);
  }
}

TEST_F(CoreTest, SummaryOfADriveWhoseSizeCannotBeHadLeavesTheTextAlone)
{
  fake_set_disk_space(3, 4000, 1000);  // drive D only
  fake_set_disk_space(4, 0, 0);        // drive E reports no capacity
  for (char letter : {'C', 'E'}) {
    char text[summary_size];
    memset(text, 'x', sizeof text);
    EXPECT_EQ(drive_summary(letter, text), 0u) << letter;
    EXPECT_EQ(std::string(text, sizeof text), std::string(sizeof text, 'x')) << letter;
  }
}

}  // namespace
