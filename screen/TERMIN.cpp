/*
 * Turns the bytes on the terminal's input into events and holds back the terminal's own answers,
 * which update the shared TermState instead. Bytes read or fed pass through the one decoder kept
 * there, so a sequence may arrive in pieces. An incomplete one stays pending until more bytes come
 * or the stale check forces a decision; callers therefore follow a read with that check and
 * shorten their sleep to its deadline.
 */
#include "screen/TERMIN.h"

#include <linux/kd.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "screen/KEYDEC.h"
#include "screen/TERMMODE.h"
#include "screen/TERMSIG.h"
#include "screen/TERMSTAT.h"
#include "timedata/CLOCK.h"

namespace {

constexpr int64_t kLoneEscMs = 30;
constexpr int64_t kQueryWaitMs = 200;
// Nothing can have arrived within the same 2 ms of a look that found
// nothing worth a system call; idle loops look very often.
constexpr int64_t kQuietMs = 2;

// Answers of the terminal are the layer's business; the rest goes on.
void HandleEvent(const InputEvent& ev, std::vector<InputEvent>& events) {
  TermState& t = Term();
  switch (ev.kind) {
    case InputKind::KittyReply:
      if (!t.kittyPushed) {
        // Set before RestorePrepare, so that the restore bytes already hold the pop when the push
        // goes out and a fatal signal right after it still undoes it. A second reply pushes
        // nothing: one push, one pop.
        t.kittyPushed = true;
        t.decoder.kitty = true;
        RestorePrepare();
        TermSend("\x1b[>27u");
      }
      return;
    case InputKind::ModeReply:
      if (ev.value == 7) t.foundAutowrap = ev.setting;
      return RestorePrepare();
    case InputKind::StyleReply:
      if (ev.value >= 0 && ev.value <= 6) t.foundCursorStyle = ev.value;
      return RestorePrepare();
    case InputKind::DeviceReply:
      t.queryAnswered = true;
      return;
    default:
      events.push_back(ev);
  }
}

void Decode(std::string_view bytes, bool timedOut, std::vector<InputEvent>& events) {
  std::vector<InputEvent> decoded;
  DecodeInput(Term().decoder, bytes, timedOut, decoded);
  for (const InputEvent& ev : decoded) HandleEvent(ev, events);
}

}  // namespace

void TermFeed(std::string_view bytes, std::vector<InputEvent>& events) {
  Term().lastByteMs = ClockMonotonicMs();
  Decode(bytes, false, events);
}

bool TermReadInput(std::vector<InputEvent>& events) {
  TermState& t = Term();
  bool any = false;
  const int64_t now = ClockMonotonicMs();
  // After an empty look at 1000 ms a call at 1001 returns at once; one at 1002 polls again.
  if (now - t.quietAtMs < kQuietMs) return false;
  for (;;) {
    pollfd fds[2] = {{TermInFd, POLLIN, 0}, {WakeFd(), POLLIN, 0}};
    if (poll(fds, 2, 0) <= 0) {
      if (!any) t.quietAtMs = now;
      break;
    }
    if (fds[1].revents & POLLIN) TermDrainWake();
    if (!(fds[0].revents & (POLLIN | POLLHUP | POLLERR))) break;
    char buf[4096];
    const ssize_t n = ::read(TermInFd, buf, sizeof buf);
    if (n <= 0) {
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      // Reached on end of file (0 bytes) as well as on a lasting read error.
      t.inputClosed = true;
      // The terminal is gone. End as its hangup ends us: where no hangup
      // signal comes (not our controlling terminal) nothing else would.
      raise(SIGHUP);
      break;
    }
    t.lastByteMs = ClockMonotonicMs();
    Decode(std::string_view(buf, static_cast<size_t>(n)), false, events);
    any = true;
  }
  return any;
}

// Lock keys send nothing; only the Linux console tells their state.
void TermReadConsoleLocks() {
  TermState& t = Term();
  if (!t.console) return;
  char leds = 0;
  if (ioctl(TermInFd, KDGKBLED, &leds) != 0) {
    t.console = false;
    return;
  }
  InputEvent ev;
  ev.kind = InputKind::Locks;
  ev.locks = static_cast<uint8_t>((leds & K_CAPSLOCK ? 64 : 0) | (leds & K_NUMLOCK ? 32 : 0));
  t.events.push_back(ev);
}

bool TermDecideStale(std::vector<InputEvent>& events) {
  TermState& t = Term();
  if (t.decoder.pending.empty()) return false;
  if (ClockMonotonicMs() - t.lastByteMs < kLoneEscMs) return false;
  Decode({}, true, events);
  return true;
}

// With the last byte at 1000 and ms = 100, a call at 1010 gives 20 and one at 1040 gives 0; with
// nothing pending ms comes back unchanged.
int64_t TermStaleDeadlineMs(int64_t ms) {
  TermState& t = Term();
  if (t.decoder.pending.empty()) return ms;
  const int64_t left = t.lastByteMs + kLoneEscMs - ClockMonotonicMs();
  return left < ms ? (left < 0 ? 0 : left) : ms;
}

void TermAwaitQueryAnswer() {
  TermState& t = Term();
  // Fixed before the loop, so other input cannot prolong the wait. Keys typed meanwhile land in
  // t.events, from where ScreenReadInput hands them on.
  const int64_t until = ClockMonotonicMs() + kQueryWaitMs;
  while (!t.queryAnswered && !t.inputClosed) {
    const int64_t left = until - ClockMonotonicMs();
    if (left <= 0) break;
    pollfd fd{TermInFd, POLLIN, 0};
    if (poll(&fd, 1, static_cast<int>(left)) <= 0) break;
    TermReadInput(t.events);
  }
}
