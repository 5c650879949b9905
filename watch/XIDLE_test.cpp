// Without DISPLAY the X libraries are not even loaded, and a display that
// does not answer is no source. The idle time of a real server is tested
// under Xvfb (tests/watch_x11_test.sh).
#include "watch/XIDLE.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(XIdle, NoDisplayNoSource) {
  const char* old = std::getenv("DISPLAY");
  const std::string saved = old ? old : "";
  unsetenv("DISPLAY");
  // another test of this binary may have loaded it already
  const bool loadedBefore = dlopen("libXss.so.1", RTLD_NOW | RTLD_NOLOAD) != nullptr;
  XIdle x;
  EXPECT_FALSE(XIdleOpen(x));
  if (!loadedBefore) {
    EXPECT_EQ(dlopen("libXss.so.1", RTLD_NOW | RTLD_NOLOAD), nullptr);
  }
  setenv("DISPLAY", ":65000", 1);  // no server there
  EXPECT_FALSE(XIdleOpen(x));
  EXPECT_EQ(x.display, nullptr);
  if (old) setenv("DISPLAY", saved.c_str(), 1); else unsetenv("DISPLAY");
}

}  // namespace
