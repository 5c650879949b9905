#include <cstdio>
#include <string>
#include <vector>

#include "reports/VELKOR.h"

int main(int argc, char** argv) {
  std::string out, err;
  const int rc = RunVelkor(std::vector<std::string>(argv + 1, argv + argc), out, err);
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::fwrite(err.data(), 1, err.size(), stderr);
  if (std::fflush(stdout) != 0 && rc == 0) return 1;  // a script's pipe closed or its disk full
  return rc;
}
