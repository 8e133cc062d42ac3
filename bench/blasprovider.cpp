#include "blasprovider.h"

#include <dlfcn.h>
#include <stdlib.h>

#include <string>

namespace {

// definingfile: the object file that the dynamic linker resolves `symbol`
// to, as it was loaded (first) and with its links resolved (second).
void definingfile(const char* symbol, std::string& loaded,
                  std::string& resolved) {
  loaded = "(not found)";
  resolved = "(not found)";
  void* address = dlsym(RTLD_DEFAULT, symbol);
  Dl_info info{};
  if (address == nullptr || dladdr(address, &info) == 0 ||
      info.dli_fname == nullptr) {
    return;
  }
  loaded = info.dli_fname;
  char* real = realpath(info.dli_fname, nullptr);
  resolved = real != nullptr ? real : loaded;
  free(real);
}

// optionalstring: the result of `const char* symbol(void)` if the process
// defines it, else "".
std::string optionalstring(const char* symbol) {
  using Getter = const char* (*)();
  void* address = dlsym(RTLD_DEFAULT, symbol);
  if (address == nullptr) return "";
  const char* text = reinterpret_cast<Getter>(address)();
  return text != nullptr ? text : "";
}

}  // namespace

BlasProvider blasprovider() {
  BlasProvider provider;
  definingfile("cblas_dgemm", provider.blaslibrary, provider.blasfile);
  definingfile("dgetrf_", provider.lapacklibrary, provider.lapackfile);
  provider.openblasconfig = optionalstring("openblas_get_config");
  provider.openblascore = optionalstring("openblas_get_corename");
  provider.openblasthreads = -1;
  using Counter = int (*)();
  if (void* address = dlsym(RTLD_DEFAULT, "openblas_get_num_threads")) {
    provider.openblasthreads = reinterpret_cast<Counter>(address)();
  }
  return provider;
}
