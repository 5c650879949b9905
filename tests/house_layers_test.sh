#!/usr/bin/env bash
# The folders are layers: a folder's library links only folders added
# before it in the top CMakeLists.txt (no cycle), and no file includes a
# header of a folder its library does not reach through its DEPS (a test or
# a stand-in: also through its TEST_DEPS). The booking core, the figures,
# the watcher and velkor reach neither the screen nor the menus.
source "$(dirname "$0")/lib.sh"
/usr/bin/python3 - "$VK_SOURCE" <<'PY' || fail "layers"
import os, re, sys

root = sys.argv[1]
NO_SCREEN = {"booking", "figures", "watch", "cli"}
SCREEN = {"screen", "tui", "frame"}
KEYWORDS = {"DEPS", "TEST_DEPS", "EXCLUDE", "MODULES", "OTHER_THAN"}

top = open(os.path.join(root, "CMakeLists.txt")).read()
order = re.findall(r"^add_subdirectory\((\w+)\)", top, re.M)

def folder_of(token):  # vk_screen, vk_screen_fakes -> screen
    m = re.fullmatch(r"vk_(\w+?)(_fakes)?", token)
    return m.group(1) if m else None

deps, test_deps = {}, {}
for name in order:
    path = os.path.join(root, name, "CMakeLists.txt")
    m = re.search(r"vk_folder\((.*?)\)", open(path).read(), re.S) if os.path.exists(path) else None
    if not m:
        continue
    words = re.sub(r"#.*", "", m.group(1)).split()
    lists, key = {"DEPS": [], "TEST_DEPS": []}, None
    for w in words[1:]:
        if w in KEYWORDS:
            key = w
        elif key in lists and folder_of(w):
            lists[key].append(folder_of(w))
    deps[words[0]], test_deps[words[0]] = lists["DEPS"], lists["TEST_DEPS"]

faults = []
for name, below in deps.items():
    for d in below + test_deps[name]:
        if d != name and (d not in order or order.index(d) > order.index(name)):
            faults.append(f"{name}/CMakeLists.txt: depends on {d}, a folder added after it")

def reach(names, seen=None):
    seen = set() if seen is None else seen
    for n in names:
        if n not in seen:
            seen.add(n)
            reach(deps.get(n, []), seen)
    return seen

for name in deps:
    lib = reach(deps[name])
    if name in lib:
        faults.append(f"{name}: its libraries lead back to it (a cycle)")
    if name in NO_SCREEN and lib & SCREEN:
        faults.append(f"{name}: links {', '.join(sorted(lib & SCREEN))}")
    tests = lib | reach(test_deps[name])
    top_dirs = {d for d in os.listdir(root) if os.path.isdir(os.path.join(root, d))}
    for file in sorted(os.listdir(os.path.join(root, name))):
        if not file.endswith((".h", ".cpp")):
            continue
        allowed = (tests if re.search(r"_(test|fake)\.cpp$", file) else lib) | {name}
        for n, line in enumerate(open(os.path.join(root, name, file), encoding="utf-8"), 1):
            m = re.match(r'\s*#\s*include\s+"([^/"]+)/', line)
            if m and m.group(1) in top_dirs and m.group(1) not in allowed:
                faults.append(f"{name}/{file}:{n}: includes {m.group(1)}/, which {name} does not reach")

for f in faults:
    print(f, file=sys.stderr)
if not deps or faults:
    sys.exit(1)
print(f"ok: {len(deps)} folders, every include goes down")
PY
