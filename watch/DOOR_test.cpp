// The keeper's door in a test directory: a login handed over arrives with
// its process (the pidfd a child's), terminal and display, and the hook
// hears that it is held; nobody listening, a keeper that closes before it
// answers, a peer that says something else and a descriptor that is no
// pidfd are told apart.
#include "watch/DOOR.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <thread>

#include "timedata/TESTDIR.h"

namespace {

pid_t Child() {
  const pid_t pid = fork();
  if (pid == 0) {
    pause();
    _exit(0);
  }
  return pid;
}

void End(pid_t pid) {
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

// Takes the one connection that comes, waiting for it.
bool Take(int door, int& conn, LoginNote& note) {
  pollfd p{door, POLLIN, 0};
  if (poll(&p, 1, 10000) != 1) return false;
  return DoorTake(door, conn, note);
}

int Connect() {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::strcpy(a.sun_path, DoorFileName);
  EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  return fd;
}

TEST(Door, ALoginHandedOverArrivesWhole) {
  TestDirEnter();
  EXPECT_EQ(DoorHand(LoginNote{}), HandResult::NoKeeper);
  const int door = DoorOpen();
  ASSERT_GE(door, 0);
  const pid_t child = Child();
  LoginNote sent{OpenOwnPidfd(child), child, "/dev/pts/9", ":3"};
  ASSERT_GE(sent.pidfd, 0);
  HandResult result = HandResult::NoKeeper;
  std::thread hook([&] { result = DoorHand(sent); });
  int conn = -1;
  LoginNote got;
  ASSERT_TRUE(Take(door, conn, got));
  EXPECT_EQ(got.pid, child);
  EXPECT_EQ(got.tty, "/dev/pts/9");
  EXPECT_EQ(got.display, ":3");
  EXPECT_NE(got.pidfd, sent.pidfd);
  DoorAnswer(conn);
  hook.join();
  EXPECT_EQ(result, HandResult::Held);
  // the pidfd that came tells the child's end
  End(child);
  EXPECT_EQ(PidOfPidfd(got.pidfd), 0);
  EXPECT_EQ(OpenOwnPidfd(child), -1);
  close(got.pidfd);
  close(sent.pidfd);
  // a keeper that closes before it answers (it was ending)
  std::thread late([&] { result = DoorHand(LoginNote{-1, 0, "", ":4"}); });
  ASSERT_TRUE(Take(door, conn, got));
  close(conn);
  late.join();
  EXPECT_EQ(result, HandResult::Closed);
  DoorClose(door);
  EXPECT_EQ(DoorHand(LoginNote{}), HandResult::NoKeeper);
  TestDirLeave();
}

TEST(Door, WhatIsNoLoginIsNotTaken) {
  TestDirEnter();
  const int door = DoorOpen();
  ASSERT_GE(door, 0);
  int conn = -1;
  LoginNote got;
  // words of another kind
  int peer = Connect();
  ASSERT_EQ(write(peer, "hello\n", 6), 6);
  EXPECT_FALSE(Take(door, conn, got));
  EXPECT_EQ(conn, -1);
  close(peer);
  // a descriptor that is no pidfd (a file) with a greeting that is right
  peer = Connect();
  const int file = open("/dev/null", O_RDONLY);
  char text[] = "VKLOGIN\n\n:0\n";
  iovec iov{text, sizeof text - 1};
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
  msghdr msg{};
  msg.msg_iov = &iov;
  msg.msg_iovlen = 1;
  msg.msg_control = control;
  msg.msg_controllen = sizeof control;
  cmsghdr* c = CMSG_FIRSTHDR(&msg);
  c->cmsg_level = SOL_SOCKET;
  c->cmsg_type = SCM_RIGHTS;
  c->cmsg_len = CMSG_LEN(sizeof(int));
  std::memcpy(CMSG_DATA(c), &file, sizeof file);
  ASSERT_GT(sendmsg(peer, &msg, 0), 0);
  EXPECT_FALSE(Take(door, conn, got));
  EXPECT_EQ(PidOfPidfd(file), -1);
  close(file);
  close(peer);
  DoorClose(door);
  TestDirLeave();
}

}  // namespace
