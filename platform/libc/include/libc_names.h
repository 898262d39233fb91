// Linkage of the program's own C library. In the real DOS and OS/2 programs
// these are the standard names. For the host tests the same sources are
// compiled with KEL_LIBC_RENAME, which gives every function a kel_ prefix so
// that it can sit beside the host's C library and be compared with it.
#ifndef KELVORIT_LIBC_NAMES_H
#define KELVORIT_LIBC_NAMES_H

#ifdef __cplusplus
#define KEL_LIBC_BEGIN extern "C" {
#define KEL_LIBC_END }
#else
#define KEL_LIBC_BEGIN
#define KEL_LIBC_END
#endif

#ifdef KEL_LIBC_RENAME
#define printf kel_printf
#define fprintf kel_fprintf
#define vfprintf kel_vfprintf
#define stdout kel_stdout
#define stderr kel_stderr
#define snprintf kel_snprintf
#define vsnprintf kel_vsnprintf
#define strlen kel_strlen
#define strcmp kel_strcmp
#define strncmp kel_strncmp
#define strcpy kel_strcpy
#define strncpy kel_strncpy
#define strcat kel_strcat
#define strchr kel_strchr
#define memcpy kel_memcpy
#define memmove kel_memmove
#define memset kel_memset
#define memcmp kel_memcmp
#define qsort kel_qsort
#define malloc kel_malloc
#define calloc kel_calloc
#define realloc kel_realloc
#define free kel_free
#define __udivdi3 kel_udivdi3
#define __umoddi3 kel_umoddi3
#define __divdi3 kel_divdi3
#define __moddi3 kel_moddi3
#define __udivmoddi4 kel_udivmoddi4
#define __divmoddi4 kel_divmoddi4
#define __muldf3 kel_muldf3
#define __divdf3 kel_divdf3
#define __divsf3 kel_divsf3
#define __extendsfdf2 kel_extendsfdf2
#define __truncdfsf2 kel_truncdfsf2
#define __floatundidf kel_floatundidf
#define __floatunsidf kel_floatunsidf
#define __floatdidf kel_floatdidf
#define __floatsisf kel_floatsisf
#define __fixunsdfsi kel_fixunsdfsi
#define __gtdf2 kel_gtdf2
#define __gtsf2 kel_gtsf2
#define __ledf2 kel_ledf2
#define __ltdf2 kel_ltdf2
#endif

#endif
