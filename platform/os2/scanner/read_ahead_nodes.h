// The node tree of the read-ahead: every directory listed that has
// subdirectories becomes a node, its subdirectories in the order the scan
// will ask for them, each with a slot for its listing. Workers fill the
// slots; the program's thread takes them (see read_ahead.cpp).
#ifndef KELVORIT_READ_AHEAD_NODES_H
#define KELVORIT_READ_AHEAD_NODES_H

#include <stddef.h>
#include <stdint.h>

#include <atomic>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os2/scanner/dir_reader.h"

namespace read_ahead_parts {

// What became of a subdirectory: a worker changes it from claimed to reading
// to ready; the program's thread takes it (from any state but reading, for
// which it waits) or drops it once it has gone past it.
enum slot_state : uint32_t { unclaimed, claimed, reading, ready, dropped, taken };

struct node;

// One for every directory ahead of the program, so kept to a cache line.
struct sub_slot {
  std::atomic<uint32_t> state{unclaimed};
  uint32_t name_at = 0;   // in the node's names
  node *below = nullptr;  // the node of its own subdirectories, once read
  cached_listing listing;
  os2_rc rc = os2_ok;
  uint32_t name_length = 0;
};
static_assert(sizeof(sub_slot) <= 64);

// A directory with subdirectories, in one allocation: the node, its slots,
// its place, its key and its subdirectories' names.
struct node {
  // Held by the slot the node came from (then by the program's cursor), by
  // the heap, and by each of its slots a worker has claimed and not filled.
  std::atomic<uint32_t> refs{2};
  host_root root;
  uint32_t count = 0;  // subdirectories
  uint32_t next = 0;   // the first slot no worker has looked at; under the lock
  uint32_t depth = 0;  // entries of place
  uint32_t key_length = 0;
  uint32_t *place = nullptr;  // its slot's index in each node from the first one down
  char *key = nullptr;        // its directory's key
  char *names = nullptr;
  sub_slot *slots = nullptr;

  std::string_view name(uint32_t i) const
  {
    return std::string_view(names + slots[i].name_at, slots[i].name_length);
  }
};

void free_node(node *n);
// Frees every node of nodes and empties it.
void free_nodes(std::vector<node *> *nodes);
// Lets go of one reference to n, freeing it with the last.
void unref(node *n);

// Whether the next slot of a comes after that of b: places and slots'
// indexes compared as the scan orders them, where the slots of a node come
// before the slot that follows the node's own.
bool node_after(const node *a, const node *b);

// The node of a directory's listing, below slot index of parent (null for a
// directory read on its own); null when it has no subdirectory, or there is
// no memory for it (the program then reads its subdirectories itself).
node *make_node(const node *parent, uint32_t index, std::string_view key, const host_root &root,
                const dir_listing &listing);

// The key of slot i of n, into *key.
void slot_key(const node *n, uint32_t i, std::string *key);

// The path a key stands for, relative to the drive's root, into *path.
void path_of(std::string_view key, std::string *path);

}  // namespace read_ahead_parts

#endif
