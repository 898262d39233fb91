// Large directories listed while the process is stopped and continued, and
// sent a signal it handles, over and over. A stop or a pending signal cuts a
// read of a directory's records short, also on a thread with every signal
// blocked (a stop can't be blocked), and each listing must hold every entry.
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/os2/scanner/dir_listing.h"
#include "platform/os2/scanner/dir_ranges.h"
#include "platform/os2/scanner/dir_reader.h"
#include "platform/os2/terminal/signal_sets.h"
#include "tree_fixture.h"

namespace {

constexpr uint32_t files = 30000;
constexpr int rounds = 4;

void pause_for(long microseconds)
{
  timespec t = {0, microseconds * 1000};
  while (nanosleep(&t, &t) != 0 && errno == EINTR) {
  }
}

// A process that stops this one, continues it and sends it SIGWINCH, over
// and over until it is told to end. It ends only after a continue, so this
// process is never left stopped.
class signal_sender {
public:
  signal_sender()
  {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
      return;
    pid_ = fork();
    if (pid_ == 0) {
      close(ends[1]);
      send(getppid(), ends[0]);
    }
    close(ends[0]);
    told_ = ends[1];
  }

  ~signal_sender()
  {
    close(told_);
    int status = 0;
    if (pid_ > 0)
      waitpid(pid_, &status, 0);
  }

  bool running() const
  {
    return pid_ > 0 && told_ >= 0;
  }

  signal_sender(const signal_sender &) = delete;
  signal_sender &operator=(const signal_sender &) = delete;

private:
  // Sends until the pipe from the test closes.
  [[noreturn]] static void send(pid_t target, int told)
  {
    fcntl(told, F_SETFL, O_NONBLOCK);
    char c;
    while (read(told, &c, 1) < 0 && errno == EAGAIN) {
      kill(target, SIGSTOP);
      pause_for(100);
      kill(target, SIGCONT);
      kill(target, SIGWINCH);
      pause_for(300);
    }
    _exit(0);
  }

  pid_t pid_ = -1;
  int told_ = -1;
};

// SIGWINCH handled while it lives, as the program's thread handles it.
class winch_handled {
public:
  winch_handled()
  {
    struct sigaction sa = {};
    sa.sa_handler = [](int) {};
    sa.sa_flags = SA_RESTART;
    sigaction(SIGWINCH, &sa, &old_);
  }
  ~winch_handled()
  {
    sigaction(SIGWINCH, &old_, nullptr);
  }

private:
  struct sigaction old_;
};

// The entry counts of the listings of dir (below root) that missed entries
// or failed, of `rounds` listings in a row.
std::vector<uint32_t> wrong_listings(const host_root &root, const std::string &dir)
{
  std::vector<uint32_t> wrong;
  dir_listing listing;
  for (int k = 0; k < rounds; k++)
    if (read_host_dir(root, dir.c_str(), true, &listing) != os2_ok || listing.count != files + 2)
      wrong.push_back(listing.count);
  release_held_dirs();
  return wrong;
}

void make_files(const std::string &dir)
{
  ASSERT_EQ(mkdir(dir.c_str(), 0755), 0) << dir;
  for (uint32_t k = 0; k < files; k++) {
    std::string name = dir + "/f" + std::to_string(k);
    int fd = open(name.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << name;
    close(fd);
  }
}

bool on_tmpfs(const char *path)
{
  struct statfs fs;
  return statfs(path, &fs) == 0 && (unsigned long)fs.f_type == 0x01021994;
}

class SearchUnderSignals : public TreeTest {
protected:
  void TearDown() override
  {
    set_ranged_listings(false);
    if (!shm_.empty()) {
      std::error_code ec;
      std::filesystem::remove_all(shm_, ec);
    }
    TreeTest::TearDown();
  }

  std::string shm_;
};

// On the tree's own file system, read in one go and in ranges, and on a
// tmpfs; each listed at once on a thread with every asynchronous signal
// blocked, as a read-ahead worker reads, and on this thread, which takes
// the handled signal.
TEST_F(SearchUnderSignals, LargeDirectoriesListWholeWhileStoppedAndSignalled)
{
  struct place {
    std::string root;
    bool ranged;
  };
  std::vector<place> places = {{root_, false}, {root_, true}};
  char shm[] = "/dev/shm/kel-signals-XXXXXX";
  if (on_tmpfs("/dev/shm") && mkdtemp(shm)) {
    shm_ = shm;
    places.push_back({shm_, false});
  }
  ASSERT_NO_FATAL_FAILURE(make_files(root_ + "/big"));
  if (!shm_.empty()) {
    ASSERT_NO_FATAL_FAILURE(make_files(shm_ + "/big"));
  }
  winch_handled handled;
  for (const place &at : places) {
    host_root root;
    ASSERT_TRUE(open_host_root(at.root.c_str(), 2000, &root)) << at.root;
    set_ranged_listings(at.ranged);
    std::vector<uint32_t> on_worker, on_program;
    {
      signal_sender sender;
      ASSERT_TRUE(sender.running());
      std::thread worker;
      {
        asynchronous_signals_blocked blocked;
        worker = std::thread([&] { on_worker = wrong_listings(root, "big"); });
      }
      on_program = wrong_listings(root, "big");
      worker.join();
    }
    EXPECT_EQ(on_worker, std::vector<uint32_t>{})
        << at.root << (at.ranged ? " in ranges" : "") << ", signals blocked";
    EXPECT_EQ(on_program, std::vector<uint32_t>{})
        << at.root << (at.ranged ? " in ranges" : "") << ", signals handled";
    close_host_root(&root);
  }
}

}  // namespace
