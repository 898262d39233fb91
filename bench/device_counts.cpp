// The disk's side of the cold tables.
#include "bench/device_counts.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

bool drop_caches()
{
  sync();
  std::ofstream f("/proc/sys/vm/drop_caches");
  f << "3\n";
  f.flush();
  return static_cast<bool>(f);
}

std::string device_stat_path(const std::string &path)
{
  struct stat st;
  if (stat(path.c_str(), &st) != 0)
    return "";
  std::string p = "/sys/dev/block/" + std::to_string(major(st.st_dev)) + ":" +
                  std::to_string(minor(st.st_dev)) + "/stat";
  return access(p.c_str(), R_OK) == 0 ? p : "";
}

device_counts device_now(const std::string &stat_path)
{
  std::ifstream f(stat_path);
  double field[11] = {};
  for (double &v : field)
    f >> v;
  return {field[0], field[9], field[10]};
}

double fio_iops(const std::string &file, int depth, int threads)
{
  std::string how = threads > 1 ? " --ioengine=psync --thread --group_reporting --numjobs=" +
                                      std::to_string(threads)
                                : " --ioengine=libaio --iodepth=" + std::to_string(depth);
  std::string cmd = "fio --name=floor --filename=" + file +
                    " --size=1G --rw=randread --bs=4k --direct=1" + how +
                    " --runtime=3 --time_based --output-format=terse --terse-version=3 2>/dev/null";
  FILE *p = popen(cmd.c_str(), "r");
  if (!p)
    return 0;
  std::string out;
  char buf[4096];
  while (std::fgets(buf, sizeof buf, p))
    out += buf;
  if (pclose(p) != 0)
    return 0;
  // Terse output: the read IOPS is the eighth field.
  size_t at = 0;
  for (int field = 1; field < 8 && at != std::string::npos; ++field) {
    at = out.find(';', at);
    if (at != std::string::npos)
      ++at;
  }
  return at == std::string::npos ? 0 : std::atof(out.c_str() + at);
}
