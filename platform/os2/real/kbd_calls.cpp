// The keyboard calls of kbdcalls.h over the 16-bit entry points of KBDCALLS,
// each pushing its arguments in the order they are declared.
#include "platform/os2/kbdcalls.h"
#include "platform/os2/real/call16.h"

// The entry points, which the program takes as 16:16 addresses.
extern "C" {
void KBDCHARIN();
void KBDGETSTATUS();
void KBDSETSTATUS();
}

uint16_t KbdCharIn(kbd_key *key, uint16_t wait, kbd_handle kbd)
{
  call16_frame f;
  call16_start(&f);
  call16_push_in_out(&f, key, sizeof *key);
  call16_push_word(&f, wait);
  call16_push_word(&f, kbd);
  return call16_finish(&f, KBDCHARIN);
}

uint16_t KbdGetStatus(kbd_status *status, kbd_handle kbd)
{
  call16_frame f;
  call16_start(&f);
  call16_push_in_out(&f, status, sizeof *status);
  call16_push_word(&f, kbd);
  return call16_finish(&f, KBDGETSTATUS);
}

uint16_t KbdSetStatus(const kbd_status *status, kbd_handle kbd)
{
  call16_frame f;
  call16_start(&f);
  call16_push_in(&f, status, sizeof *status);
  call16_push_word(&f, kbd);
  return call16_finish(&f, KBDSETSTATUS);
}
