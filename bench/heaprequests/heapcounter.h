// A heap-request counter for one test program: the program defines malloc,
// calloc, realloc, free, the aligned requests and operator new/delete
// (heapcounter.cpp), forwards them to the C library's allocator, and while
// counting is on records every request with its size and where it came
// from. Single-threaded use only; records are kept in static storage, so
// counting itself requests nothing.
#pragma once

#include <cstddef>

namespace heapcount {

struct Request {
  size_t bytes;    // size asked for
  bool foreign;    // made by code outside this program (a shared library)
};

// start: forgets earlier records and starts counting.
void start();
// stop: stops counting; the records stay until the next start.
void stop();

// requestcount: requests recorded since start (at most `capacity`).
int requestcount();
// request: the i-th recorded request, 0 <= i < requestcount().
const Request& request(int i);
// overflowed: more requests were made than could be recorded.
bool overflowed();

// ownpeakbytes: the largest total of bytes held at once, while counting,
// by the blocks that this program's own code requested since start.
size_t ownpeakbytes();
// ownheldbytes: bytes of those blocks that are not released yet.
size_t ownheldbytes();

}  // namespace heapcount
