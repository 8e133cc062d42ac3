// Options the sanitizer runtimes read at start-up (unused in other builds).
// Storage that cannot be had must come back as a null pointer, so that the
// smoother's own std::bad_alloc path is what the tests see.
extern "C" const char* __asan_default_options() {
  return "allocator_may_return_null=1:detect_leaks=1";
}
extern "C" const char* __ubsan_default_options() {
  return "print_stacktrace=1:halt_on_error=1";
}
