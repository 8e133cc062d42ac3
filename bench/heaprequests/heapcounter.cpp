#include "heapcounter.h"

#include <link.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <new>

// glibc's own entry points, which the definitions below forward to.
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);
}

namespace heapcount {

namespace {

constexpr int kRequestCapacity = 1 << 16;  // requests recorded per start
constexpr int kHeldCapacity = 1 << 12;     // own blocks held at once

bool counting = false;
Request requests[kRequestCapacity];
int recorded = 0;
bool overflow = false;

// The own blocks held now: address and size, unordered.
struct HeldBlock {
  void* address;
  size_t bytes;
};
HeldBlock held[kHeldCapacity];
int heldcount = 0;
size_t heldbytes = 0;
size_t peakbytes = 0;

// The address range of this program's loaded segments, found at start.
uintptr_t programlow = 0;
uintptr_t programhigh = 0;

int findprogramrange(dl_phdr_info* info, size_t, void*) {
  // The first object reported is the program itself.
  uintptr_t low = UINTPTR_MAX;
  uintptr_t high = 0;
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& segment = info->dlpi_phdr[i];
    if (segment.p_type != PT_LOAD) continue;
    const uintptr_t begin = info->dlpi_addr + segment.p_vaddr;
    const uintptr_t end = begin + segment.p_memsz;
    if (begin < low) low = begin;
    if (end > high) high = end;
  }
  programlow = low;
  programhigh = high;
  return 1;  // stop after the program
}

bool fromprogram(const void* caller) {
  const uintptr_t address = reinterpret_cast<uintptr_t>(caller);
  return address >= programlow && address < programhigh;
}

// record: notes a request of `bytes` made from `caller` that returned
// `block` (null when refused).
void record(void* block, size_t bytes, const void* caller) {
  if (!counting) return;
  const bool foreign = !fromprogram(caller);
  if (recorded < kRequestCapacity) {
    requests[recorded++] = Request{bytes, foreign};
  } else {
    overflow = true;
  }
  if (foreign || block == nullptr) return;
  if (heldcount == kHeldCapacity) {
    overflow = true;
    return;
  }
  held[heldcount++] = HeldBlock{block, bytes};
  heldbytes += bytes;
  if (heldbytes > peakbytes) peakbytes = heldbytes;
}

// forget: `block` is being released; drops it from the held blocks.
void forget(void* block) {
  if (block == nullptr) return;
  for (int i = 0; i < heldcount; ++i) {
    if (held[i].address == block) {
      heldbytes -= held[i].bytes;
      held[i] = held[--heldcount];
      return;
    }
  }
}

void* countedmalloc(size_t bytes, const void* caller) {
  void* block = __libc_malloc(bytes);
  record(block, bytes, caller);
  return block;
}

void* countedmemalign(size_t alignment, size_t bytes, const void* caller) {
  void* block = __libc_memalign(alignment, bytes);
  record(block, bytes, caller);
  return block;
}

void countedfree(void* block) {
  forget(block);
  __libc_free(block);
}

}  // namespace

void start() {
  dl_iterate_phdr(findprogramrange, nullptr);
  recorded = 0;
  overflow = false;
  heldcount = 0;
  heldbytes = 0;
  peakbytes = 0;
  counting = true;
}

void stop() { counting = false; }

int requestcount() { return recorded; }
const Request& request(int i) { return requests[i]; }
bool overflowed() { return overflow; }
size_t ownpeakbytes() { return peakbytes; }
size_t ownheldbytes() { return heldbytes; }

}  // namespace heapcount

// The C allocator's entry points, taking the place of the C library's for
// every object of the process (noexcept, as the C headers declare them).
extern "C" {

void* malloc(size_t bytes) noexcept {
  return heapcount::countedmalloc(bytes, __builtin_return_address(0));
}

void* calloc(size_t count, size_t size) noexcept {
  void* block = __libc_calloc(count, size);
  size_t bytes = 0;
  if (__builtin_mul_overflow(count, size, &bytes)) bytes = SIZE_MAX;
  heapcount::record(block, bytes, __builtin_return_address(0));
  return block;
}

void* realloc(void* block, size_t bytes) noexcept {
  heapcount::forget(block);
  void* moved = __libc_realloc(block, bytes);
  heapcount::record(moved, bytes, __builtin_return_address(0));
  return moved;
}

void free(void* block) noexcept { heapcount::countedfree(block); }

void* memalign(size_t alignment, size_t bytes) noexcept {
  return heapcount::countedmemalign(alignment, bytes,
                                    __builtin_return_address(0));
}

void* aligned_alloc(size_t alignment, size_t bytes) noexcept {
  return heapcount::countedmemalign(alignment, bytes,
                                    __builtin_return_address(0));
}

int posix_memalign(void** result, size_t alignment, size_t bytes) noexcept {
  if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) {
    return EINVAL;
  }
  void* block =
      heapcount::countedmemalign(alignment, bytes, __builtin_return_address(0));
  if (block == nullptr) return ENOMEM;
  *result = block;
  return 0;
}

}  // extern "C"

// operator new and delete through the counted allocator, so that a request
// made with new is recorded against the code that called new.
namespace {

void* countednew(size_t bytes, const void* caller) {
  void* block = heapcount::countedmalloc(bytes == 0 ? 1 : bytes, caller);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

void* countedalignednew(size_t bytes, std::align_val_t alignment,
                        const void* caller) {
  void* block = heapcount::countedmemalign(static_cast<size_t>(alignment),
                                           bytes == 0 ? 1 : bytes, caller);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

}  // namespace

void* operator new(size_t bytes) {
  return countednew(bytes, __builtin_return_address(0));
}
void* operator new[](size_t bytes) {
  return countednew(bytes, __builtin_return_address(0));
}
void* operator new(size_t bytes, const std::nothrow_t&) noexcept {
  return heapcount::countedmalloc(bytes == 0 ? 1 : bytes,
                                  __builtin_return_address(0));
}
void* operator new[](size_t bytes, const std::nothrow_t&) noexcept {
  return heapcount::countedmalloc(bytes == 0 ? 1 : bytes,
                                  __builtin_return_address(0));
}
void* operator new(size_t bytes, std::align_val_t alignment) {
  return countedalignednew(bytes, alignment, __builtin_return_address(0));
}
void* operator new[](size_t bytes, std::align_val_t alignment) {
  return countedalignednew(bytes, alignment, __builtin_return_address(0));
}
void operator delete(void* block) noexcept { heapcount::countedfree(block); }
void operator delete[](void* block) noexcept { heapcount::countedfree(block); }
void operator delete(void* block, size_t) noexcept {
  heapcount::countedfree(block);
}
void operator delete[](void* block, size_t) noexcept {
  heapcount::countedfree(block);
}
void operator delete(void* block, std::align_val_t) noexcept {
  heapcount::countedfree(block);
}
void operator delete[](void* block, std::align_val_t) noexcept {
  heapcount::countedfree(block);
}
void operator delete(void* block, size_t, std::align_val_t) noexcept {
  heapcount::countedfree(block);
}
void operator delete[](void* block, size_t, std::align_val_t) noexcept {
  heapcount::countedfree(block);
}
