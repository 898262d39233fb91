// What the cold tables know of the disk: the page cache dropped, the block
// layer's counters of the device that holds the trees, and fio's rates.
#ifndef KELVORIT_BENCH_DEVICE_COUNTS_H
#define KELVORIT_BENCH_DEVICE_COUNTS_H

#include <string>

// Writes back and drops the page cache (as root); false when it can't.
bool drop_caches();

// The block layer's statistics of the device (or partition) that holds path;
// empty when the kernel doesn't tell.
std::string device_stat_path(const std::string &path);

// The device's counters: read requests completed, milliseconds with requests
// in flight, and those milliseconds weighted by the requests in flight.
struct device_counts {
  double reads = 0, busy_ms = 0, queue_ms = 0;
};

device_counts device_now(const std::string &stat_path);

// fio's 4 KiB random direct reads per second on a file of the trees' file
// system (made once and kept): at queue depth from one thread, or from
// threads each reading one block at a time; 0 when fio fails.
double fio_iops(const std::string &file, int depth, int threads);

#endif
