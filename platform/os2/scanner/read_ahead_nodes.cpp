// The read-ahead's nodes: made from a listing, ordered as the scan goes,
// freed with their last reference.
#include "platform/os2/scanner/read_ahead_nodes.h"

#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <new>
#include <vector>

#include "platform/dot_entry.h"

namespace read_ahead_parts {

// Builds each node as one malloc block that holds its slots, its place in the scan, its key and
// its subdirectories' names, so one free lets go of it all once the destructors have run by hand.
// make_node sorts the names, and a slot's index in that order ends the place of the node made
// below it. node_after compares those places to tell which node the scan reaches first.
void free_node(node *n)
{
  for (uint32_t i = 0; i < n->count; i++)
    n->slots[i].~sub_slot();
  n->~node();
  free(n);
}

void free_nodes(std::vector<node *> *nodes)
{
  for (node *n : *nodes)
    free_node(n);
  nodes->clear();
}

void unref(node *n)
{
  if (n->refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
    free_node(n);
}

// Compares the scan positions of the nodes' next slots. A node with place {2} against one of depth
// 0 whose next is 3 compares 2 with 3 and goes first; were that next 2, the depths would decide
// and the shallower node would go first.
bool node_after(const node *a, const node *b)
{
  uint32_t depth = std::min(a->depth, b->depth);
  for (uint32_t i = 0; i < depth; i++) {
    if (a->place[i] != b->place[i])
      return a->place[i] > b->place[i];
  }
  uint32_t x = a->depth == depth ? a->next : a->place[depth];
  uint32_t y = b->depth == depth ? b->next : b->place[depth];
  if (x != y)
    return x > y;
  return a->depth > b->depth;
}

namespace {

bool scan_order(const char *a, const char *b)
{
  return strcmp(a, b) < 0;
}

// The subdirectories' names of a listing, reused.
thread_local std::vector<const char *> subdir_names;

}  // namespace

node *make_node(const node *parent, uint32_t index, std::string_view key, const host_root &root,
                const dir_listing &listing)
{
  std::vector<const char *> &names = subdir_names;
  names.clear();
  size_t name_bytes = 0;
  size_t at = 0;
  for (uint32_t k = 0; k < listing.count; k++) {
    const listing_entry *r = listing_record(listing, at);
    at += entry_length(r);
    const char *name = r->name;
    bool dot = is_dot_entry(name);
    if ((r->attributes & file_directory) && !dot) {
      names.push_back(name);
      name_bytes += r->name_length;
    }
  }
  if (names.empty())
    return nullptr;
  std::sort(names.begin(), names.end(), scan_order);
  uint32_t count = (uint32_t)names.size();
  uint32_t depth = parent ? parent->depth + 1 : 0;
  // The slots come first, then the 32-bit place, then the bytes of key and names, which need no
  // alignment.
  size_t bytes =
      sizeof(node) + count * sizeof(sub_slot) + depth * sizeof(uint32_t) + key.size() + name_bytes;
  char *memory = (char *)malloc(bytes);
  if (!memory)
    return nullptr;
  node *n = new (memory) node;
  n->root = root;
  n->count = count;
  n->depth = depth;
  n->slots = (sub_slot *)(memory + sizeof(node));
  n->place = (uint32_t *)(n->slots + count);
  if (parent) {
    memcpy(n->place, parent->place, parent->depth * sizeof(uint32_t));
    n->place[parent->depth] = index;
  }
  n->key = (char *)(n->place + depth);
  n->key_length = (uint32_t)key.size();
  memcpy(n->key, key.data(), key.size());
  n->names = n->key + key.size();
  uint32_t name_at = 0;
  for (uint32_t i = 0; i < count; i++) {
    sub_slot *slot = new (&n->slots[i]) sub_slot;
    size_t length = strlen(names[i]);
    memcpy(n->names + name_at, names[i], length);
    slot->name_at = name_at;
    slot->name_length = (uint32_t)length;
    name_at += (uint32_t)length;
  }
  return n;
}

void slot_key(const node *n, uint32_t i, std::string *key)
{
  key->assign(n->key, n->key_length);
  // Below a root the key is the bare name; a leading 0 byte would read as an empty first name.
  if (n->key_length != 0)
    key->push_back(0);
  key->append(n->name(i));
}

void path_of(std::string_view key, std::string *path)
{
  path->assign(key);
  // Both swaps belong in one pass: a, 0, b/c becomes a/b\c, while a second pass would turn the new
  // separator into a backslash too.
  for (char &c : *path) {
    if (c == 0)
      c = '/';
    else if (c == '/')
      c = '\\';
  }
}

}  // namespace read_ahead_parts
