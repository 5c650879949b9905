#include "watch/XIDLE.h"

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>
#include <dlfcn.h>

#include <cstdlib>

namespace {

using OpenDisplayFn = Display* (*)(const char*);
using CloseDisplayFn = int (*)(Display*);
using QueryExtensionFn = Bool (*)(Display*, int*, int*);
using AllocInfoFn = XScreenSaverInfo* (*)();
using QueryInfoFn = Status (*)(Display*, Drawable, XScreenSaverInfo*);
using FreeFn = int (*)(void*);

template <typename Fn>
Fn Symbol(void* lib, const char* name) {
  return lib ? reinterpret_cast<Fn>(dlsym(lib, name)) : nullptr;
}

}  // namespace

bool XIdleOpen(XIdle& x) {
  x = XIdle{};
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name) return false;
  x.x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  x.xss = dlopen("libXss.so.1", RTLD_NOW | RTLD_LOCAL);
  const auto open = Symbol<OpenDisplayFn>(x.x11, "XOpenDisplay");
  const auto query = Symbol<QueryExtensionFn>(x.xss, "XScreenSaverQueryExtension");
  const auto alloc = Symbol<AllocInfoFn>(x.xss, "XScreenSaverAllocInfo");
  Display* d = open ? open(name) : nullptr;
  x.display = d;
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
