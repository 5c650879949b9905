#include "watch/XIDLE.h"

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>

namespace {

using OpenDisplayFn = Display* (*)(const char*);
using CloseDisplayFn = int (*)(Display*);
using QueryExtensionFn = Bool (*)(Display*, int*, int*);
using AllocInfoFn = XScreenSaverInfo* (*)();
using QueryInfoFn = Status (*)(Display*, Drawable, XScreenSaverInfo*);
using FreeFn = int (*)(void*);
using ConnectionNumberFn = int (*)(Display*);
using IOErrorHandlerFn = int (*)(Display*);
using SetIOErrorHandlerFn = IOErrorHandlerFn (*)(IOErrorHandlerFn);
using IOErrorExitFn = void (*)(Display*, void*);
using SetIOErrorExitHandlerFn = void (*)(Display*, IOErrorExitFn, void*);

template <typename Fn>
Fn Symbol(void* lib, const char* name) {
  return lib ? reinterpret_cast<Fn>(dlsym(lib, name)) : nullptr;
}

// A server that ends while it is asked must not end the program: Xlib's
// default exits. Its error handler only says so; the exit handler (libX11
// 1.7 on) returns, and the display is dead from then on.
int QuietIOError(Display*) { return 0; }
void NoExit(Display*, void*) {}

void KeepAlive(void* x11, Display* d) {
  if (const auto set = Symbol<SetIOErrorHandlerFn>(x11, "XSetIOErrorHandler")) set(QuietIOError);
  if (const auto set = Symbol<SetIOErrorExitHandlerFn>(x11, "XSetIOErrorExitHandler")) set(d, NoExit, nullptr);
}

}  // namespace

bool XIdleOpen(XIdle& x) {
  x = XIdle{};
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name) return false;
  return XIdleOpenOn(x, name);
}

bool XIdleOpenOn(XIdle& x, const char* name) {
  x = XIdle{};
  if (!name || !*name) return false;
  x.x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  x.xss = dlopen("libXss.so.1", RTLD_NOW | RTLD_LOCAL);
  const auto open = Symbol<OpenDisplayFn>(x.x11, "XOpenDisplay");
  const auto query = Symbol<QueryExtensionFn>(x.xss, "XScreenSaverQueryExtension");
  const auto alloc = Symbol<AllocInfoFn>(x.xss, "XScreenSaverAllocInfo");
  Display* d = open ? open(name) : nullptr;
  x.display = d;
  if (d) KeepAlive(x.x11, d);
  int event = 0, error = 0;
  if (!d || !query || !alloc || !query(d, &event, &error) || !(x.info = alloc())) {
    XIdleClose(x);
    return false;
  }
  int64_t ms = 0;
  bool saver = false;
  if (!XIdleRead(x, ms, saver)) {
    XIdleClose(x);
    return false;
  }
  return true;
}

bool XIdleRead(XIdle& x, int64_t& idleMs, bool& saverOn) {
  const auto query = Symbol<QueryInfoFn>(x.xss, "XScreenSaverQueryInfo");
  auto* d = static_cast<Display*>(x.display);
  auto* info = static_cast<XScreenSaverInfo*>(x.info);
  if (!query || !d || !info || !query(d, DefaultRootWindow(d), info)) return false;
  idleMs = static_cast<int64_t>(info->idle);
  saverOn = info->state == ScreenSaverOn;
  return true;
}

int XIdleFd(const XIdle& x) {
  const auto number = Symbol<ConnectionNumberFn>(x.x11, "XConnectionNumber");
  return number && x.display ? number(static_cast<Display*>(x.display)) : -1;
}

void XIdleDrop(XIdle& x) {
  // the display's memory goes with the program (a call to a dead server could
  // end it); its connection, which nothing reads again, is closed
  const int fd = XIdleFd(x);
  if (fd >= 0) close(fd);
  x = XIdle{};
}

void XIdleClose(XIdle& x) {
  if (x.info) {
    if (const auto xfree = Symbol<FreeFn>(x.x11, "XFree")) xfree(x.info);
  }
  if (x.display) {
    if (const auto close = Symbol<CloseDisplayFn>(x.x11, "XCloseDisplay")) close(static_cast<Display*>(x.display));
  }
  // the libraries stay loaded: Xlib registers handlers that outlive a close
  x = XIdle{};
}
