// The limits of the data segment registers. A 386 in real mode checks every
// access against a segment's limit, which a load of the register in real
// mode leaves as it was; only a moment in protected mode changes it. With
// 4 GB limits in DS, ES, FS, GS and SS, the program's 32-bit offsets reach
// all the memory DOS gives it, past the 64 KB of the data segment.
#ifndef KELVORIT_SEGMENT_LIMITS_H
#define KELVORIT_SEGMENT_LIMITS_H

#include <stdint.h>

constexpr uint32_t limit_64kb = 0xFFFF;
constexpr uint32_t limit_4gb = 0xFFFFFFFF;

// 1 when the processor runs the program in virtual-8086 mode (under an
// expanded-memory manager, or in another system's DOS box), where no limit
// can be changed; 0 in real mode.
int runs_in_virtual_8086();

// Gives DS, ES, FS, GS and SS the limit (limit_64kb or limit_4gb), each
// keeping its value and base. Real mode only.
void set_segment_limits(uint32_t limit);

// Sets the 4 GB limits and keeps them from now on (see renew_segment_limits).
void keep_4gb_limits();

// Sets the 4 GB limits again once they are kept: a call into DOS or the BIOS
// that passes through protected mode (an extended-memory move, a disk cache)
// comes back with 64 KB limits.
void renew_segment_limits();

#endif
