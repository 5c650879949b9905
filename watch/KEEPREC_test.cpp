// The keeper's record in its lock file read back: the status lines alone
// for --status, the logins and the session for a keeper that takes over;
// a longer record's rest behind it does not count, a cut or changed one
// and a lock file of an earlier version hold nothing to take over.
#include "watch/KEEPREC.h"

#include <gtest/gtest.h>

namespace {

KeeperRecord Sample() {
  KeeperRecord r;
  r.status = "Hüter: läuft (Prozess 40, Anmeldungen der Haken)\nAnmeldung: Prozess 41 auf /dev/pts/1\n";
  r.bootId = "0c8d5e2a-1f7b-4c55-9a1e-3d2f6b7c8e90";
  r.sessionBootMs = 123456;
  r.logins = {{41, 9001, "/dev/pts/1", ""}, {42, 9002, "", ":0"}};
  return r;
}

TEST(KeepRec, ReadBack) {
  const std::string bytes = KeeperRecordBytes(Sample());
  KeeperRecord r;
  ASSERT_TRUE(ParseKeeperRecord(bytes, r));
  EXPECT_EQ(r.status, Sample().status);
  EXPECT_EQ(r.bootId, Sample().bootId);
  EXPECT_EQ(r.sessionBootMs, 123456);
  ASSERT_EQ(r.logins.size(), 2u);
  EXPECT_EQ(r.logins[0].pid, 41);
  EXPECT_EQ(r.logins[0].started, 9001);
  EXPECT_EQ(r.logins[0].tty, "/dev/pts/1");
  EXPECT_EQ(r.logins[1].display, ":0");
  EXPECT_EQ(KeeperRecordStatus(bytes), Sample().status);
  // a keeper with neither session nor logins
  KeeperRecord none;
  none.bootId = "b";
  ASSERT_TRUE(ParseKeeperRecord(KeeperRecordBytes(none), r));
  EXPECT_EQ(r.sessionBootMs, -1);
  EXPECT_TRUE(r.logins.empty());
  // a field that would break its line is left empty, the login stays
  KeeperRecord odd = Sample();
  odd.logins[1].display = "a\tb";
  ASSERT_TRUE(ParseKeeperRecord(KeeperRecordBytes(odd), r));
  EXPECT_EQ(r.logins[1].display, "");
  EXPECT_EQ(r.logins[1].pid, 42);
}

TEST(KeepRec, WhatIsNoRecord) {
  const std::string good = KeeperRecordBytes(Sample());
  KeeperRecord longer = Sample();
  longer.logins.push_back({43, 9003, "/dev/pts/9", ":1"});
  const std::string old = KeeperRecordBytes(longer);
  struct Case {
    const char* what;
    std::string bytes;
    bool taken;
  } cases[] = {
      {"a longer record's rest behind it", good + old.substr(good.size()), true},
      {"cut", good.substr(0, good.size() - 5), false},
      {"cut before its check sum", good.substr(0, good.find("PRUEFSUMME")), false},
      {"a number changed", std::string(good).replace(good.find("9001"), 4, "9009"), false},
      {"the status alone, as an earlier version wrote it", Sample().status, false},
      {"empty", "", false},
  };
  for (const Case& c : cases) {
    KeeperRecord r;
    EXPECT_EQ(ParseKeeperRecord(c.bytes, r), c.taken) << c.what;
    if (c.taken) {
      EXPECT_EQ(r.logins.size(), 2u) << c.what;
    }
  }
  EXPECT_EQ(KeeperRecordStatus(Sample().status), Sample().status);
}

}  // namespace
