// An export read a piece at a time, as RapidJSON's reader takes a stream.
// Its end reads as a 0 byte, which is where the reader stops, but the
// stream tells that end from a 0 byte the file holds, so that a message can
// say which of the two stopped the reading.
#ifndef KELVORIT_EXPORT_STREAM_H
#define KELVORIT_EXPORT_STREAM_H

#include <stddef.h>
#include <stdio.h>

class export_stream {
public:
  typedef char Ch;

  export_stream(FILE *file, char *bytes, size_t capacity) : in(file), buffer(bytes), size(capacity)
  {
    fill();
  }

  Ch Peek() const
  {
    return at < length ? buffer[at] : '\0';
  }
  Ch Take()
  {
    const Ch c = Peek();
    if (at < length && ++at == length)
      fill();
    return c;
  }
  size_t Tell() const
  {
    return before + at;
  }
  // Whether every byte of the file has been taken, rather than the next
  // being a 0 byte of it.
  bool at_end() const
  {
    return at == length;
  }

  // The reader writes into no stream it reads.
  Ch *PutBegin()
  {
    return nullptr;
  }
  void Put(Ch) {}
  void Flush() {}
  size_t PutEnd(Ch *)
  {
    return 0;
  }

private:
  void fill()
  {
    before += length;
    length = fread(buffer, 1, size, in);
    at = 0;
  }

  FILE *in;
  char *buffer;
  size_t size;
  size_t before = 0;  // bytes of the pieces before this one
  size_t length = 0;  // bytes of this piece
  size_t at = 0;
};

#endif
