// Names made safe to print, a character at a time by the rule the screen
// shows names by (show_name_char), so that what reaches a terminal holds no
// byte it would take as a command.
#include "platform/os2/linux/printable_name.h"

#include "platform/services.h"

std::string printable_name(std::string_view text)
{
  // show_name_char reads a terminated string.
  const std::string name(text);
  std::string out;
  bool any = false;  // a character shown, which a mark can join
  for (size_t at = 0; at < name.size();) {
    const unsigned char b = (unsigned char)name[at];
    shown_char shown;
    const bool showable = b >= 32 && b != 127 && show_name_char(name.c_str() + at, &shown) &&
                          shown.size <= name.size() - at;
    if (!showable)
      shown.size = 1;
    // The name's own bytes are the locale's characters; one the screen
    // shows as "?" (an invisible one) is "?" here too.
    const bool as_question =
        !showable || (shown.cols == 0 && !any) || (shown.length == 1 && shown.text[0] == '?');
    if (as_question)
      out += '?';
    else
      out.append(name, at, shown.size);
    at += shown.size;
    any = true;
  }
  return out;
}
