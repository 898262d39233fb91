// kelvorit on a hostile tree, end to end: paths beyond 4,096 and 20,000
// bytes, a folder of 100,000 files, a directory the user can't read, sparse
// files whose sizes add up beyond 2^64, a bind mount inside the tree, and a
// start directory that has been removed. The real program runs in tmux as
// the user nobody; every line of the whole list, unfolded, and the status
// line are compared with what an independent walk of the tree finds.
//
//   kel_hostile_tree_test PATH/TO/kelvorit
//
// The tree is made in a tmpfs of a private mount namespace where the test
// may make one (sparse files beyond 2^63 need a file system that takes
// them); elsewhere it is made in /tmp and the cases that need the namespace
// are skipped with the reason.
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <stdio.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string kelvorit_path;
constexpr int pane_cols = 120;
constexpr int pane_rows = 160;
constexpr uid_t nobody = 65534;

// --- The tree ---------------------------------------------------------------

struct fixture {
  std::string root;  // the tree, shown as drive C:
  bool in_namespace = false;
  std::string why_not;  // when not
};

void must(bool ok, const std::string &what)
{
  if (!ok)
    throw std::runtime_error(what + ": " + strerror(errno));
}

void make_file_at(int dir, const std::string &name, uint64_t size)
{
  int fd = openat(dir, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  must(fd >= 0, name);
  if (size)
    must(ftruncate(fd, (off_t)size) == 0, name);
  close(fd);
}

int open_dir(const std::string &path)
{
  int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  must(fd >= 0, path);
  return fd;
}

// A chain of depth directories below dir, each name name_length bytes,
// made one from the other since the whole path is longer than one call
// takes; every tenth holds a file of its depth in bytes, the bottom one a
// file of 4,321 bytes.
void make_chain(int dir, int depth, size_t name_length)
{
  int fd = dup(dir);
  for (int d = 0; d < depth; d++) {
    std::string name = std::to_string(d) + std::string(name_length - std::to_string(d).size(), 'c');
    must(mkdirat(fd, name.c_str(), 0755) == 0, name);
    int next = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    must(next >= 0, name);
    close(fd);
    fd = next;
    if (d % 10 == 9)
      make_file_at(fd, "every tenth", (uint64_t)d);
  }
  make_file_at(fd, "bottom", 4321);
  close(fd);
}

// The tree (names in brackets only in the namespace):
//   C:       readme 1,000
//   alpha    a 12,345, b 0, c 5,000,000, "name with spaces" 7
//     beta   d 777
//   chain    110 directories of 230-byte names (25,000 bytes of path)
//   long     17 directories of 250-byte names (just beyond 4,096 bytes)
//   many     100,000 empty files
//   locked   (only root may read it) f 1,000,000, below/g 5
//   [sparse] three files of 2^63 - 1 bytes: more than 2^64 in all
//   [data]   f 3,000, inner/g 4,000
//   [again]  data bind-mounted here: an empty directory
fixture make_fixture()
{
  fixture f;
  char tmpl[] = "/tmp/kel-hostile-XXXXXX";
  must(mkdtemp(tmpl) != nullptr, "mkdtemp");
  f.root = tmpl;
  if (unshare(CLONE_NEWNS) != 0) {
    f.why_not = std::string("no private mount namespace: ") + strerror(errno);
  } else if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
             mount("kel-hostile", f.root.c_str(), "tmpfs", 0, "mode=0755,size=64m") != 0) {
    f.why_not = std::string("no tmpfs can be mounted: ") + strerror(errno);
  } else {
    f.in_namespace = true;
  }
  must(chmod(f.root.c_str(), 0755) == 0, f.root);
  int root = open_dir(f.root);
  make_file_at(root, "readme", 1000);
  for (const char *d : {"alpha", "alpha/beta", "chain", "long", "many", "locked", "locked/below"})
    must(mkdirat(root, d, 0755) == 0, d);
  int alpha = open_dir(f.root + "/alpha");
  make_file_at(alpha, "a", 12345);
  make_file_at(alpha, "b", 0);
  make_file_at(alpha, "c", 5000000);
  make_file_at(alpha, "name with spaces", 7);
  close(alpha);
  int beta = open_dir(f.root + "/alpha/beta");
  make_file_at(beta, "d", 777);
  close(beta);
  int chain = open_dir(f.root + "/chain");
  make_chain(chain, 110, 230);
  close(chain);
  int deep = open_dir(f.root + "/long");
  make_chain(deep, 17, 250);
  close(deep);
  int many = open_dir(f.root + "/many");
  for (int i = 0; i < 100000; i++)
    make_file_at(many, "f" + std::to_string(i), 0);
  close(many);
  int locked = open_dir(f.root + "/locked");
  make_file_at(locked, "f", 1000000);
  close(locked);
  int below = open_dir(f.root + "/locked/below");
  make_file_at(below, "g", 5);
  close(below);
  must(chmod((f.root + "/locked").c_str(), 0700) == 0, "locked");
  if (f.in_namespace) {
    for (const char *d : {"sparse", "data", "data/inner", "again"})
      must(mkdirat(root, d, 0755) == 0, d);
    int sparse = open_dir(f.root + "/sparse");
    for (const char *name : {"s1", "s2", "s3"})
      make_file_at(sparse, name, (uint64_t)INT64_MAX);
    close(sparse);
    int data = open_dir(f.root + "/data");
    make_file_at(data, "f", 3000);
    close(data);
    int inner = open_dir(f.root + "/data/inner");
    make_file_at(inner, "g", 4000);
    close(inner);
    must(mount((f.root + "/data").c_str(), (f.root + "/again").c_str(), nullptr, MS_BIND,
               nullptr) == 0,
         "bind mount");
  }
  close(root);
  return f;
}

// --- The independent walk ---------------------------------------------------

struct walked_dir {
  int depth;
  std::string name;
  uint64_t files = 0, bytes = 0;  // its own, the bytes saturated at 2^64 - 1
};

struct walk_result {
  std::vector<walked_dir> dirs;  // in the list's order: pre-order, names sorted
  uint64_t total = 0;
  int unreadable = 0;
};

uint64_t add_saturated(uint64_t a, uint64_t b)
{
  return a > UINT64_MAX - b ? UINT64_MAX : a + b;
}

uint64_t mount_of(int fd)
{
  struct statx st;
  must(statx(fd, "", AT_EMPTY_PATH, STATX_MNT_ID, &st) == 0, "statx");
  return st.stx_mnt_id;
}

// Reads dir (open) and below it, as the user the process is: no symbolic
// link followed, no other mount entered, a file with several links counted
// once, ".." and "." left out.
void walk(int dir, int depth, const std::string &name, uint64_t mount,
          std::set<std::pair<dev_t, ino_t>> *linked, walk_result *out)
{
  size_t at = out->dirs.size();
  out->dirs.push_back({depth, name});
  if (mount_of(dir) != mount) {
    close(dir);
    return;
  }
  DIR *d = fdopendir(dir);
  std::vector<std::string> subdirs;
  struct dirent *e = nullptr;
  bool failed = d == nullptr;
  while (d) {
    errno = 0;
    e = readdir(d);
    if (!e) {
      failed = errno != 0;
      break;
    }
    if (!strcmp(e->d_name, ".") || !strcmp(e->d_name, ".."))
      continue;
    struct stat st;
    if (fstatat(dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
      continue;
    if (S_ISDIR(st.st_mode)) {
      subdirs.push_back(e->d_name);
      continue;
    }
    uint64_t size = (uint64_t)st.st_size;
    if (st.st_nlink > 1 && !linked->insert({st.st_dev, st.st_ino}).second)
      size = 0;
    out->dirs[at].files++;
    out->dirs[at].bytes = add_saturated(out->dirs[at].bytes, size);
    out->total = add_saturated(out->total, size);
  }
  std::sort(subdirs.begin(), subdirs.end());
  for (const std::string &sub : subdirs) {
    int fd = openat(dirfd(d), sub.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
      out->dirs.push_back({depth + 1, sub});
      out->unreadable++;
      continue;
    }
    walk(fd, depth + 1, sub, mount, linked, out);
  }
  if (d)
    closedir(d);
  if (failed)
    out->unreadable++;
}

// Everything fd gives until its end; closes it.
std::string read_all(int fd)
{
  std::string text;
  char buf[65536];
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;)
    text.append(buf, (size_t)n);
  close(fd);
  return text;
}

// Walks the tree as the user nobody, in a child, and hands back what it
// found as lines of text.
walk_result walk_as_nobody(const std::string &root)
{
  int pipe_fds[2];
  must(pipe(pipe_fds) == 0, "pipe");
  pid_t pid = fork();
  if (pid == 0) {
    close(pipe_fds[0]);
    if (setgroups(0, nullptr) != 0 || setresgid(nobody, nobody, nobody) != 0 ||
        setresuid(nobody, nobody, nobody) != 0)
      _exit(2);
    walk_result r;
    std::set<std::pair<dev_t, ino_t>> linked;
    int fd = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
      _exit(3);
    walk(fd, 0, "C:", mount_of(fd), &linked, &r);
    std::ostringstream text;
    text << r.total << ' ' << r.unreadable << '\n';
    for (const walked_dir &w : r.dirs)
      text << w.depth << ' ' << w.files << ' ' << w.bytes << ' ' << w.name << '\n';
    std::string s = text.str();
    for (size_t done = 0; done < s.size();) {
      ssize_t n = write(pipe_fds[1], s.data() + done, s.size() - done);
      if (n <= 0)
        _exit(4);
      done += (size_t)n;
    }
    _exit(0);
  }
  close(pipe_fds[1]);
  std::string text = read_all(pipe_fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  must(WIFEXITED(status) && WEXITSTATUS(status) == 0, "the walk as nobody");
  walk_result r;
  std::istringstream in(text);
  in >> r.total >> r.unreadable;
  walked_dir w;
  while (in >> w.depth >> w.files >> w.bytes) {
    in.get();
    std::getline(in, w.name);
    r.dirs.push_back(w);
  }
  return r;
}

// --- What the screen must show ----------------------------------------------

// A byte count as the size column gives it: bytes, kb, MB, then GB, TB and
// PB of 2^30, 2^40 and 2^50 bytes once the amount would need seven digits.
std::string size_text(uint64_t n)
{
  char text[32];
  if (n < 10240)
    snprintf(text, sizeof text, "%llub", (unsigned long long)n);
  else if (n < 1048576)
    snprintf(text, sizeof text, "%.0fkb", (double)n / 1024);
  else if (n < (1ull << 32))
    snprintf(text, sizeof text, "%.0fMB", (double)n / 1048576);
  else if ((double)n / 1073741824 < 999999.5)
    snprintf(text, sizeof text, "%.0fGB", (double)n / 1073741824);
  else if ((double)n / 1099511627776 < 999999.5)
    snprintf(text, sizeof text, "%.0fTB", (double)n / 1099511627776);
  else
    snprintf(text, sizeof text, "%.0fPB", (double)n / 1125899906842624);
  return text;
}

std::string percent_text(uint64_t bytes, uint64_t total)
{
  char text[16];
  float percent = total ? (float)((double)bytes / (double)total * 100.0) : 0.0f;
  snprintf(text, sizeof text, "%.2f", (double)percent);
  return text;
}

// What the status line says: the drive's fill, then how many directories
// could not be read.
std::string status_text(const std::string &root, int unreadable)
{
  struct statvfs fs;
  must(statvfs(root.c_str(), &fs) == 0, "statvfs");
  uint64_t unit = fs.f_frsize ? fs.f_frsize : fs.f_bsize;
  uint64_t total = (uint64_t)fs.f_blocks * unit;
  uint64_t used = (uint64_t)(fs.f_blocks - fs.f_bfree) * unit;
  char text[256];
  float percent = (float)((double)used / (double)total * 100.0);
  snprintf(text, sizeof text, " Drive C is %.0f%% full (%s used from %s)", (double)percent,
           size_text(used).c_str(), size_text(total).c_str());
  std::string s = text;
  if (unreadable == 1)
    s += " - 1 directory could not be read";
  else if (unreadable > 1)
    s += " - " + std::to_string(unreadable) + " directories could not be read";
  return s;
}

// --- tmux -------------------------------------------------------------------

std::string socket_name;

std::string run(const std::string &command)
{
  std::string out;
  FILE *p = popen(command.c_str(), "r");
  if (!p)
    return out;
  char buf[65536];
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;)
    out.append(buf, n);
  pclose(p);
  return out;
}

std::string shell_quoted(const std::string &s)
{
  std::string q = "'";
  for (char c : s)
    q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::string tmux(const std::string &args)
{
  return run("TERM=xterm-256color tmux -L " + socket_name + " -f /dev/null " + args + " 2>&1");
}

// Whether the background is bright after the SGR parameters params.
bool bright_after(const std::string &params, bool bright)
{
  std::vector<int> p;
  std::istringstream in(params);
  for (std::string n; std::getline(in, n, ';');)
    p.push_back(n.empty() ? 0 : std::atoi(n.c_str()));
  for (size_t k = 0; k < p.size(); k++) {
    if (p[k] == 0 || p[k] == 49 || (p[k] >= 40 && p[k] <= 47)) {
      bright = false;
    } else if (p[k] >= 100 && p[k] <= 107) {
      bright = true;
    } else if ((p[k] == 38 || p[k] == 48) && k + 2 < p.size() && p[k + 1] == 5) {
      if (p[k] == 48)
        bright = p[k + 2] >= 8 && p[k + 2] < 16;
      k += 2;
    }
  }
  return bright;
}

// The pane's rows as text. kelvorit sends the blocks of the bars and the
// shadow as blanks on their colour, which is a bright one; such a blank
// reads as the full block it shows.
std::vector<std::string> pane_rows_text()
{
  std::vector<std::string> rows;
  std::istringstream in(tmux("capture-pane -e -N -p -t hostile"));
  for (std::string line; std::getline(in, line);) {
    std::string text;
    bool bright = false;
    for (size_t k = 0; k < line.size(); k++) {
      if (line[k] == '\x1b' && k + 1 < line.size() && line[k + 1] == '[') {
        size_t end = k + 2;
        while (end < line.size() && !(line[end] >= 0x40 && line[end] <= 0x7E))
          end++;
        if (end < line.size() && line[end] == 'm')
          bright = bright_after(line.substr(k + 2, end - k - 2), bright);
        k = end;
        continue;
      }
      text += line[k] == ' ' && bright ? std::string("\u2588") : std::string(1, line[k]);
    }
    rows.push_back(text);
  }
  return rows;
}

bool wait_for_text(const std::string &text, double seconds)
{
  auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < until) {
    for (const std::string &row : pane_rows_text()) {
      if (row.find(text) != std::string::npos)
        return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// One row of the list as the screen shows it.
struct shown_row {
  std::string text;  // the name's column: guides and name, or its beginning and the mark
  std::string files, size, percent;
};

std::string trim(const std::string &s)
{
  size_t b = s.find_first_not_of(' ');
  size_t e = s.find_last_not_of(' ');
  return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

// The rows between the header and the box's lower edge: the last three
// fields are the statistics, what comes before the bar is the name column.
std::vector<shown_row> list_rows(const std::vector<std::string> &screen)
{
  std::vector<shown_row> rows;
  size_t header = 0;
  while (header < screen.size() &&
         screen[header].find(" Files  Dir Size  %Total") == std::string::npos)
    header++;
  const std::string block = "\u2588", half = "\u258c";
  for (size_t r = header + 1; r < screen.size(); r++) {
    std::string line = screen[r];
    size_t edge = line.rfind(block);
    if (edge == std::string::npos)
      break;
    std::string body = line.substr(0, edge);
    std::istringstream words(body);
    std::vector<std::string> w;
    for (std::string word; words >> word;)
      w.push_back(word);
    if (w.size() < 3)
      break;
    shown_row row;
    row.percent = w[w.size() - 1];
    row.size = w[w.size() - 2];
    row.files = w[w.size() - 3];
    size_t stats = body.rfind(" " + row.files + " ");
    std::string name_part = body.substr(0, stats);
    size_t bar = std::min(name_part.find(block), name_part.find(half));
    row.text = trim(name_part.substr(0, bar));
    rows.push_back(row);
  }
  return rows;
}

// Whether text (the guides, a fold sign, then the name) shows name, whole
// or cut with the mark.
bool shows_name(const std::string &text, const std::string &name)
{
  const std::string mark = "\u00bb";
  std::string shown = text;
  bool cut = shown.size() >= mark.size() &&
             shown.compare(shown.size() - mark.size(), mark.size(), mark) == 0;
  if (cut)
    shown.resize(shown.size() - mark.size());
  if (!cut)
    return shown.size() >= name.size() &&
           shown.compare(shown.size() - name.size(), name.size(), name) == 0;
  // A cut text ends with a beginning of the name, or the cut falls before
  // the name and the text holds guides and the fold sign alone.
  for (size_t n = std::min(name.size(), shown.size()); n > 0; n--) {
    if (shown.compare(shown.size() - n, n, name, 0, n) == 0)
      return true;
  }
  const std::string guides[] = {"\u2502", "\u251c", "\u2514", "\u2500", " ", "+", "-"};
  for (size_t at = 0; at < shown.size();) {
    size_t before = at;
    for (const std::string &g : guides) {
      if (shown.compare(at, g.size(), g) == 0) {
        at += g.size();
        break;
      }
    }
    if (at == before)
      return false;
  }
  return true;
}

class HostileTreeTest : public ::testing::Test {
protected:
  static void SetUpTestSuite()
  {
    if (geteuid() != 0) {
      skip_reason = "needs root to become nobody and to mount";
      return;
    }
    std::string tools = run("command -v tmux; command -v setpriv");
    if (tools.find("tmux") == std::string::npos || tools.find("setpriv") == std::string::npos) {
      skip_reason = "needs tmux and setpriv";
      return;
    }
    tree = make_fixture();
    expected = walk_as_nobody(tree.root);
    socket_name = "kel-hostile-" + std::to_string(getpid());
  }

  static void TearDownTestSuite()
  {
    if (!socket_name.empty())
      tmux("kill-server");
    if (!tree.root.empty()) {
      if (tree.in_namespace) {
        umount2((tree.root + "/again").c_str(), MNT_DETACH);
        umount2(tree.root.c_str(), MNT_DETACH);
      }
      std::error_code ec;
      chmod((tree.root + "/locked").c_str(), 0755);
      fs::remove_all(tree.root, ec);
    }
  }

  void SetUp() override
  {
    if (!skip_reason.empty())
      GTEST_SKIP() << skip_reason;
  }

  static fixture tree;
  static walk_result expected;
  static std::string skip_reason;
};

fixture HostileTreeTest::tree;
walk_result HostileTreeTest::expected;
std::string HostileTreeTest::skip_reason;

// Runs the program in tmux, started by the shell command start followed by
// the program, and compares every line of the list and the status line with
// the walk.
void expect_the_walk(const std::string &start, const walk_result &expected, const fixture &tree)
{
  const std::string command = start + "setpriv --reuid=65534 --regid=65534 --clear-groups " +
                              shell_quoted(kelvorit_path) + "; echo EXIT=$?; sleep 600";
  tmux("kill-session -t hostile");
  tmux("new-session -d -s hostile -x " + std::to_string(pane_cols) + " -y " +
       std::to_string(pane_rows) + " -c " + shell_quoted(tree.root) + " " + shell_quoted(command));
  ASSERT_TRUE(wait_for_text("Drive C is", 120)) << "the list never showed:\n"
                                                << tmux("capture-pane -p -t hostile");
  // Every directory unfolded, from the first line down. The whole list fits
  // the page, so it is all on the screen once the last fold has opened (a
  // slow build of the program may take a while over the keys).
  std::string keys = "Home";
  for (size_t i = 0; i < expected.dirs.size(); i++)
    keys += " + Down";
  tmux("send-keys -t hostile " + keys);
  std::vector<std::string> screen;
  std::vector<shown_row> rows;
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  do {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    screen = pane_rows_text();
    rows = list_rows(screen);
  } while (rows.size() < expected.dirs.size() && std::chrono::steady_clock::now() < until);

  struct expectation {
    const char *what;
    std::string name;
  };
  std::vector<expectation> cases = {
      {"the root", "C:"},
      {"a folder of 100,000 files", "many"},
      {"a directory the user can't read", "locked"},
      {"the last directory of a path beyond 4,096 bytes", std::string(250 - 2, 'c')},
      {"the last directory of a path beyond 20,000 bytes", std::string(230 - 3, 'c')},
  };
  if (tree.in_namespace) {
    cases.push_back({"sums beyond 2^64", "sparse"});
    cases.push_back({"a bind mount, empty", "again"});
    cases.push_back({"the directory bind-mounted, counted once", "data"});
  } else {
    std::cout << "[ SKIPPED  ] sparse files beyond 2^63 and a bind mount: " << tree.why_not
              << std::endl;
  }
  ASSERT_EQ(rows.size(), expected.dirs.size()) << "one line per directory";
  for (size_t i = 0; i < rows.size(); i++) {
    const walked_dir &w = expected.dirs[i];
    SCOPED_TRACE("line " + std::to_string(i + 1) + ": " + w.name.substr(0, 40));
    EXPECT_EQ(rows[i].files, std::to_string(w.files));
    EXPECT_EQ(rows[i].size, size_text(w.bytes));
    EXPECT_EQ(rows[i].percent, percent_text(w.bytes, expected.total));
    EXPECT_TRUE(shows_name(rows[i].text, w.name)) << rows[i].text;
  }
  for (const expectation &c : cases) {
    SCOPED_TRACE(c.what);
    bool found = std::any_of(expected.dirs.begin(), expected.dirs.end(), [&](const walked_dir &w) {
      return w.name.find(c.name) != std::string::npos;
    });
    EXPECT_TRUE(found) << "the fixture has it";
  }
  // Outside the namespace the tree shares its file system with others, whose
  // use may change between the two readings of its size.
  std::string status = trim(screen[pane_rows - 1]);
  // After the text, two blanks in, the directory scanned: it fits whole.
  std::string want = trim(status_text(tree.root, expected.unreadable) + "  " + tree.root);
  if (tree.in_namespace) {
    EXPECT_EQ(status, want);
  } else {
    EXPECT_EQ(status.substr(0, 11), want.substr(0, 11));
    EXPECT_EQ(status.substr(status.find(')')), want.substr(want.find(')')));
  }
  EXPECT_EQ(expected.unreadable, 1);
  tmux("send-keys -t hostile Escape");
  EXPECT_TRUE(wait_for_text("EXIT=0", 10));
  tmux("kill-session -t hostile");
}

TEST_F(HostileTreeTest, EveryLineUnfoldedAndTheStatusLineMatchAnIndependentWalk)
{
  expect_the_walk("", expected, tree);
}

// Running out of file descriptors is no unreadable directory: with few of
// them, on every CPU (workers read ahead) and on one (none do).
TEST_F(HostileTreeTest, FewFileDescriptorsGiveTheSameLines)
{
  for (int limit : {10, 20, 40}) {
    for (const char *cpus : {"", "taskset -c 0 "}) {
      SCOPED_TRACE(testing::Message() << "ulimit -n " << limit << (*cpus ? ", one CPU" : ""));
      expect_the_walk("ulimit -n " + std::to_string(limit) + " && " + cpus, expected, tree);
    }
  }
}

TEST_F(HostileTreeTest, RemovedStartDirectoryIsSaidOnStandardErrorWithStatus2)
{
  std::string gone = tree.root + "/gone";
  ASSERT_EQ(mkdir(gone.c_str(), 0755), 0);
  int err_pipe[2];
  ASSERT_EQ(pipe(err_pipe), 0);
  pid_t pid = fork();
  if (pid == 0) {
    close(err_pipe[0]);
    dup2(err_pipe[1], 2);
    if (chdir(gone.c_str()) != 0 || rmdir(gone.c_str()) != 0)
      _exit(100);
    execl(kelvorit_path.c_str(), kelvorit_path.c_str(), (char *)nullptr);
    _exit(101);
  }
  close(err_pipe[1]);
  std::string said = read_all(err_pipe[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  EXPECT_EQ(said, "kelvorit: the current directory can't be read\n");
}

}  // namespace

int main(int argc, char **argv)
{
  ::testing::InitGoogleTest(&argc, argv);
  if (argc != 2) {
    fprintf(stderr, "usage: kel_hostile_tree_test PATH/TO/kelvorit\n");
    return 2;
  }
  // The program is started from other directories.
  char *full = realpath(argv[1], nullptr);
  if (!full) {
    perror(argv[1]);
    return 2;
  }
  kelvorit_path = full;
  free(full);
  return RUN_ALL_TESTS();
}
