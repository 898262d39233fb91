// Where the search's listings come from and who is told of them.
#include "platform/os2/scanner/listing_seam.h"

#include <stddef.h>

#include "platform/os2/scanner/drives.h"
#include "platform/os2/scanner/read_ahead.h"

namespace {

// Keeps one replaceable source and a small table of observers in plain globals with no lock;
// seam_listing runs the source to its end, then passes its result to the observers in the order
// they were added.
constexpr size_t max_observers = 4;

listing_source source = nullptr;
listing_observer observers[max_observers];
size_t observer_count = 0;

}  // namespace

os2_rc disk_listing(const listing_request &request, dir_listing *out)
{
  return read_ahead_dir(request.drive->root, request.key, request.with_dots, out);
}

void set_listing_source(listing_source s)
{
  source = s;
}

listing_source current_listing_source()
{
  return source ? source : disk_listing;
}

bool add_listing_observer(listing_observer observer)
{
  // A fifth observer is refused and the four before it stay; a function added twice is told twice.
  if (observer_count == max_observers)
    return false;
  observers[observer_count++] = observer;
  return true;
}

os2_rc seam_listing(const listing_request &request, dir_listing *out)
{
  const os2_rc rc = current_listing_source()(request, out);
  for (size_t i = 0; i < observer_count; i++)
    observers[i](request.key, rc, *out);
  return rc;
}

void reset_listing_seam()
{
  source = nullptr;
  observer_count = 0;
}
