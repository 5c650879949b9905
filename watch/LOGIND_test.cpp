// Where logind does not answer (no bus at the address), the source is not
// taken: the next one is asked. The answers of a logind are tested with a
// stand-in on a private bus (tests/watch_logind_test.sh).
#include "watch/LOGIND.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(Logind, NoBusNoSource) {
  const char* old = std::getenv("DBUS_SYSTEM_BUS_ADDRESS");
  const std::string saved = old ? old : "";
  setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);
  LogindWatch w;
  EXPECT_FALSE(LogindOpen(w));
  EXPECT_EQ(w.bus, nullptr);
  if (old) setenv("DBUS_SYSTEM_BUS_ADDRESS", saved.c_str(), 1); else unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
}

}  // namespace
