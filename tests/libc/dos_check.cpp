// Formats, sorts and allocates, and prints what it finds. Built once as a DOS
// program over the program's own C library and once on the host over the
// host's: run in DOSBox, it must print what the host build prints. Exits with
// status 3, which the caller checks too.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "core/size_text.h"

namespace {

struct odd_record {
  char key;
  char order[6];  // order of insertion, to show that equal keys keep it
};

int compare_records(const void *a, const void *b)
{
  return ((const odd_record *)a)->key - ((const odd_record *)b)->key;
}

void print_arguments(int argc, char **argv)
{
  printf("%d arguments\n", argc - 1);
  for (int i = 1; i < argc; i++)
    printf("[%s]\n", argv[i]);
}

void print_conversions()
{
  printf("%d %ld %u %lu %c %s %%\n", -42, -100000L, 40000u, 4000000000ul, 'K', "text");
  printf("[%5d] [%5ld] [%8s] [%-8s] [%.3s] [%05d] [%-5d]\n", 7, 123456L, "10kb", "ab", "abcdef",
         -42, 3);
  printf(" Drive %c is %.0f%% full (%s used from \n", 'C', 69.5, "1422MB");
  printf(" %5ld  %8s  %6.2f \n", 1234L, "512kb", 99.995);
}

void print_doubles()
{
  volatile double values[] = {10752 / 1024.0,
                              2.5,
                              3.5,
                              0.5,
                              1.5,
                              0.125,
                              0.0,
                              -0.0,
                              99.5,
                              100.0,
                              12.345,
                              1e15,
                              1e300,
                              4294967295.0,
                              9223372036854775808.0,
                              18446744073709549568.0,
                              1e-300,
                              0.015625};
  for (unsigned i = 0; i < sizeof values / sizeof values[0]; i++) {
    double v = values[i];
    printf("%.0f|%6.2f|%f|%.2f\n", v, v, v, v);
  }
  for (int i = 0; i <= 1000; i += 13) {
    volatile float percent = (float)i / 10.0f;
    printf("%6.2f%c", (double)percent, i % 130 == 117 ? '\n' : ' ');
  }
  printf("\n");
}

void print_wide_integers()
{
  volatile uint64_t big = 0xFEDCBA9876543210ull;
  volatile int64_t negative = -123456789012345ll;
  printf("%llu %llu %llu\n", (unsigned long long)(big / 1000000007u),
         (unsigned long long)(big % 1000000007u), (unsigned long long)(big / 0x100000001ull));
  printf("%lld %lld\n", (long long)(negative / 1000), (long long)(negative % 1000));
  printf("%.0f %.0f\n", (double)big, (double)negative);
}

// The figures the program shows, computed as the report, the drive summary,
// the bars and the files box compute them: sizes as the size column gives
// them, shares of a whole as percentages, bar lengths from shares of the
// largest percentage. The operands are volatile, so that the DOS build
// computes them as it runs, without a coprocessor, as the program does.
void print_figures()
{
  volatile uint64_t sizes[] = {0,
                               1,
                               10239,
                               10240,
                               10752,
                               11775,
                               11776,
                               524800,
                               1048575,
                               1048576,
                               1572864,
                               2621440,
                               4294967295u,
                               4294967296ull,
                               5368709120ull,
                               1099511627776ull,
                               1073741823999999ull,
                               1073741824000000ull,
                               1125899906842623ull,
                               1152921504606846976ull,
                               UINT64_MAX};
  for (unsigned i = 0; i < sizeof sizes / sizeof sizes[0]; i++)
    printf("%s ", format_size(sizes[i]));
  printf("\n");
  volatile uint64_t parts[] = {0,     1,     3,     7,     999,   1000,  12345,
                               33333, 50000, 66667, 99995, 99999, 100000};
  volatile uint64_t wholes[] = {1, 3, 7, 100000, 6442450944ull, UINT64_MAX};
  for (unsigned w = 0; w < sizeof wholes / sizeof wholes[0]; w++) {
    for (unsigned p = 0; p < sizeof parts / sizeof parts[0]; p++) {
      const uint64_t part = parts[p] * (wholes[w] / 100000 + 1);
      if (part > wholes[w])
        continue;
      volatile float percent = (float)((double)part / (double)wholes[w] * 100.0);
      const double share = (double)part / (double)wholes[w] * 100.0;
      printf("%6.2f %.0f %6.2f|", (double)percent, (double)percent, share);
    }
    printf("\n");
  }
  volatile float largest[] = {100.0f, 66.67f, 33.33f, 0.01f};
  volatile float percents[] = {100.0f, 66.67f, 50.0f, 33.33f, 12.5f, 0.01f, 0.0f};
  volatile unsigned widths[] = {10, 16, 33, 255};
  for (unsigned m = 0; m < sizeof largest / sizeof largest[0]; m++)
    for (unsigned p = 0; p < sizeof percents / sizeof percents[0]; p++) {
      const float share = percents[p] / largest[m];
      for (unsigned w = 0; w < sizeof widths / sizeof widths[0]; w++) {
        const double length = (double)widths[w] * (double)share;
        printf("%u%c", length >= (double)widths[w] ? widths[w] : (unsigned)length,
               w + 1 < sizeof widths / sizeof widths[0] ? ' ' : '|');
      }
    }
  printf("\n");
}

void print_sorted_records()
{
  odd_record records[40];
  for (int i = 0; i < 40; i++) {
    records[i].key = (char)('a' + (i * 7) % 5);
    snprintf(records[i].order, sizeof records[i].order, "%d", i);
  }
  qsort(records, 40, sizeof records[0], compare_records);
  for (int i = 0; i < 40; i++)
    printf("%c%s%c", records[i].key, records[i].order, i % 10 == 9 ? '\n' : ' ');
}

// Fills blocks, grows one, frees some and allocates again, checking the
// contents each time; prints one line with what was found.
void check_heap()
{
  char *blocks[20];
  for (int i = 0; i < 20; i++) {
    blocks[i] = (char *)malloc(100);
    if (!blocks[i]) {
      printf("malloc failed\n");
      return;
    }
    memset(blocks[i], 'a' + i, 100);
  }
  blocks[3] = (char *)realloc(blocks[3], 3000);
  bool kept = blocks[3] && blocks[3][0] == 'd' && blocks[3][99] == 'd';
  for (int i = 0; i < 20; i += 2)
    free(blocks[i]);
  int *zeros = (int *)calloc(50, sizeof(int));
  bool zeroed = zeros != nullptr;
  for (int i = 0; zeros && i < 50; i++)
    zeroed = zeroed && zeros[i] == 0;
  bool intact = true;
  for (int i = 1; i < 20; i += 2)
    intact = intact && blocks[i][50] == 'a' + i;
  printf("heap: realloc %s, calloc %s, others %s\n", kept ? "kept" : "lost",
         zeroed ? "zeroed" : "dirty", intact ? "intact" : "damaged");
  for (int i = 1; i < 20; i += 2)
    free(blocks[i]);
  free(zeros);
}

}  // namespace

int main(int argc, char **argv)
{
  print_arguments(argc, argv);
  print_conversions();
  print_doubles();
  print_wide_integers();
  print_figures();
  print_sorted_records();
  check_heap();
  return 3;
}
