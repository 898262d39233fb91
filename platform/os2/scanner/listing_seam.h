// The seam between where a directory's listing comes from and who is told
// of it. The directory search asks the listing source for each directory it
// searches, the drive's own listing unless a program has set another (a scan
// read back from a file, a comparison over another source), and tells every
// observer of the listing it got (an export being written). The search knows
// nothing of the sources and observers beyond this.
#ifndef KELVORIT_LISTING_SEAM_H
#define KELVORIT_LISTING_SEAM_H

#include <string_view>

#include "platform/os2/doscalls.h"
#include "platform/os2/scanner/dir_listing.h"

struct host_drive;

// A directory the search asks for: its drive, its key on that drive (see
// drives.h) and whether its listing starts with "." and ".." (every
// directory but a drive's root).
struct listing_request {
  const host_drive *drive;
  std::string_view key;
  bool with_dots;
};

// Fills *out with the listing of the directory asked for; os2_ok or the
// search's error, as read_host_dir answers.
using listing_source = os2_rc (*)(const listing_request &request, dir_listing *out);

// Told of each listing the search gives, or that its search failed with rc,
// before later links of a file lose their sizes.
using listing_observer = void (*)(std::string_view key, os2_rc rc, const dir_listing &listing);

// The drive's own listing, read ahead: the source until another is set.
os2_rc disk_listing(const listing_request &request, dir_listing *out);

// source answers every search from now on; null: disk_listing again.
void set_listing_source(listing_source source);
listing_source current_listing_source();

// observer is told of every listing from now on; false when there are
// already as many observers as the seam holds.
bool add_listing_observer(listing_observer observer);

// The listing of the directory asked for from the source, every observer
// told of it.
os2_rc seam_listing(const listing_request &request, dir_listing *out);

// No source but the disk, no observer.
void reset_listing_seam();

#endif
