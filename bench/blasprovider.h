// Which BLAS and LAPACK libraries serve this process.
#pragma once

#include <string>

struct BlasProvider {
  std::string blaslibrary;     // file that defines cblas_dgemm, as loaded
  std::string blasfile;        // the same with every symbolic link resolved
  std::string lapacklibrary;   // file that defines dgetrf_, as loaded
  std::string lapackfile;      // the same with every symbolic link resolved
  std::string openblasconfig;  // openblas_get_config(), or "" if absent
  std::string openblascore;    // openblas_get_corename(), or "" if absent
  int openblasthreads;         // openblas_get_num_threads(), or -1 if absent
};

// blasprovider: looks the routines up in the running process.
BlasProvider blasprovider();
