# A slow terminal between tmux and a program: runs the program on a pty of
# its own, 80 x 25, with the pty's description left non-blocking as another
# program might leave it, passes keys on at once and the program's output
# only while the file STALL does not exist. When the file STALL.redraw shows
# up, the window is made wider and narrow again (the program redraws all)
# and the file removed.
#   stallpty.py STALL PROGRAM [ARG...]
import fcntl, os, pty, select, struct, sys, termios, tty

stall, argv = sys.argv[1], sys.argv[2:]
master, slave = pty.openpty()

def window(columns):
    fcntl.ioctl(master, termios.TIOCSWINSZ, struct.pack("HHHH", 25, columns, 0, 0))

window(80)
pid = os.fork()
if pid == 0:
    os.setsid()
    fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
    for fd in (0, 1, 2):
        os.dup2(slave, fd)
    os.close(master)
    os.close(slave)
    fcntl.fcntl(0, fcntl.F_SETFL, fcntl.fcntl(0, fcntl.F_GETFL) | os.O_NONBLOCK)
    os.execv(argv[0], argv)
os.close(slave)
tty.setraw(0)
while True:
    if os.path.exists(stall + ".redraw"):
        window(81)
        window(80)
        os.remove(stall + ".redraw")
    fds = [0] if os.path.exists(stall) else [0, master]
    ready, _, _ = select.select(fds, [], [], 0.05)
    if 0 in ready:
        os.write(master, os.read(0, 4096))
    if master in ready:
        try:
            data = os.read(master, 65536)
        except OSError:
            break
        if not data:
            break
        os.write(1, data)
_, status = os.waitpid(pid, 0)
sys.exit(os.waitstatus_to_exitcode(status))
