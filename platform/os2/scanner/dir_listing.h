// The listing of one directory as the search hands it out, and the memory
// its records are kept in.
//
// A listing the program's thread reads for itself keeps its records in a
// buffer of its own, reused from one directory to the next. Listings that
// workers read ahead go into blocks instead: each worker writes its
// listings one after another into a block of its own, and a block goes back
// to a shared pool once every listing in it has been let go of, whichever
// thread lets go. So a listing costs no allocation of its own, and the
// memory of listings read on one thread and used on another never stays
// behind with the thread that read them.
#ifndef KELVORIT_DIR_LISTING_H
#define KELVORIT_DIR_LISTING_H

#include <stddef.h>
#include <stdint.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/os2/doscalls.h"

// A file with more than one hard link, by the offset of its record.
struct linked_file {
  uint32_t offset;
  uint64_t dev, ino;
  uint64_t nlink;  // its links
};

struct listing_block;
struct block_writer;

// What a listing formed from a scan file says beyond what a drive's listing
// can (see listing_notes), of one entry by the offset of its record.
struct entry_note {
  uint32_t offset;
  bool read_error;  // the entry itself could not be read
  bool has_dev;     // the file says which file system the entry lies on
  uint64_t dev;
};

// An entry the scan that made the file left out, and why (the file's
// word for it, such as "pattern"): the search doesn't list it.
struct left_out_entry {
  std::string name;      // as an entry's, a backslash as '/'
  const char *excluded;  // a word of static storage
  bool has_dev;
  uint64_t dev;
};

// The facts of a listing formed from a scan file that a drive's listings
// never have, so that writing the scan out again keeps them. A drive's
// listing has none and pays only for the pointer; a listing formed from a
// file has them only where the file gave some.
struct listing_notes {
  const char *excluded =
      nullptr;              // why a directory marked other_mount wasn't entered; null: a mount
  bool read_error = false;  // the directory was read only in part
  bool has_dev = false;     // the file says which file system it lies on
  uint64_t dev = 0;
  std::vector<entry_note> entries;  // by offset, ascending
  std::vector<left_out_entry> left_out;
};

// An entry of a listing: what the search gives of it, without the dates,
// which the host's directories don't give (a record handed out has them 0).
// Entries lie one after another, each as long as its name and the NUL that
// ends it make it, so that a listing held ahead of the program takes little
// room.
struct __attribute__((packed)) listing_entry {
  uint64_t file_size;
  uint64_t alloc_size;
  uint8_t attributes;
  uint8_t name_length;
  char name[256];
};

// The length of an entry for a name of name_length bytes.
inline size_t entry_bytes(size_t name_length)
{
  return offsetof(listing_entry, name) + name_length + 1;
}

inline size_t entry_length(const listing_entry *e)
{
  return entry_bytes(e->name_length);
}

// The entries of a directory: count entries, size bytes; a backslash of a
// host name is already given as '/' (see the search). Sizes are those of
// files and links; a directory's is 0.
struct dir_listing {
  char *records = nullptr;
  size_t size = 0;
  size_t capacity = 0;  // bytes the records may take where they lie
  uint32_t count = 0;
  std::vector<linked_file> links;
  // The directory lies on another mount than its drive's and was not
  // entered: it lists as empty.
  bool other_mount = false;
  std::unique_ptr<listing_notes> notes;  // null but in a listing formed from a scan file
  block_writer *writer = nullptr;        // while it is written into a worker's blocks
  listing_block *block = nullptr;        // the block it lies in; null: a buffer of its own

  dir_listing() = default;
  dir_listing(dir_listing &&other) noexcept;
  dir_listing &operator=(dir_listing &&other) noexcept;
  dir_listing(const dir_listing &) = delete;
  dir_listing &operator=(const dir_listing &) = delete;
  ~dir_listing();
};

// A finished listing as the read-ahead caches it until the program asks:
// the same records in half the room of a dir_listing, since every directory
// read ahead has one. It has no notes: a listing read ahead is a drive's.
struct cached_listing {
  char *records = nullptr;
  listing_block *block = nullptr;             // null: a buffer of its own
  std::vector<linked_file> *links = nullptr;  // only for a listing with linked files
  uint32_t size = 0;
  uint32_t count = 0;
  bool other_mount = false;

  cached_listing() = default;
  cached_listing(const cached_listing &) = delete;
  cached_listing &operator=(const cached_listing &) = delete;
  ~cached_listing();
};

// Moves the finished listing *from into *to, which holds nothing; without
// memory for its linked files both are left empty, and it gives false.
bool cache_listing(dir_listing *from, cached_listing *to);

// Moves the cached listing *from into *to, letting go of what *to held.
void restore_cached_listing(cached_listing *from, dir_listing *to);

// Lets go of what *l holds.
void drop_cached_listing(cached_listing *l);

// The entry at offset in records.
inline listing_entry *entry_at(char *records, size_t offset)
{
  return (listing_entry *)(records + offset);
}

inline const listing_entry *listing_record(const dir_listing &listing, size_t offset)
{
  return (const listing_entry *)(listing.records + offset);
}

// Empties the listing for a new directory, its notes gone. A buffer of its
// own is kept for reuse; a place in a block is let go of.
void clear_listing(dir_listing *l);

// Makes room for need bytes of records in all, the size bytes written
// kept; false without memory.
bool reserve_records(dir_listing *l, size_t need);

// Appends an entry named name (length bytes, at most 255), its sizes 0, a
// backslash of the name given as '/'; gives its offset in *at. false without
// memory.
bool add_listing_entry(dir_listing *out, const char *name, size_t length, bool is_dir, size_t *at);

// Takes the entries at offsets (count of them, in ascending order) out of the
// listing; the records after them move down, and so do the offsets of the
// linked files and the notes among them.
void remove_listing_entries(dir_listing *l, const uint32_t *offsets, size_t count);

// The listing is whole: in a block, it gives back the room it didn't use.
void finish_listing(dir_listing *l);

// The blocks of one worker, which only that worker writes into.
block_writer *new_block_writer();
// Frees a writer that has left its block (see leave_block).
void free_block_writer(block_writer *w);

// Writes the listing's next records into the writer's blocks.
void write_into_blocks(dir_listing *l, block_writer *w);

// Lets go of the block the writer is filling, as a worker does before it
// rests, so that a block left part full doesn't keep its listings' memory,
// and unmaps the blocks let go of that wait for it.
void leave_block(block_writer *w);

#endif
