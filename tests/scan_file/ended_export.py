"""One run of kelvorit -o OUT_DIR/scan.json TREE that a signal ends.

    ended_export.py KELVORIT TREE OUT_DIR SIGNAL held|running

held: standard error is a terminal whose output is stopped (as by Ctrl+S),
so the export waits on its first progress line, with its temporary file
made; the signal comes while it waits. running: the signal comes at a
random moment of the quarter second after the temporary file appears,
while the export of a large tree runs (or as it ends).

Passes (status 0) when the program ended by the signal and left nothing
in OUT_DIR, or, where the signal came so late that the file was whole
already, left that file and nothing else. Prints what happened.
"""
import json
import os
import pty
import random
import signal
import subprocess
import sys
import termios
import time

kelvorit, tree, out_dir, signal_name, mode = sys.argv[1:]
number = getattr(signal, "SIG" + signal_name)
target = os.path.join(out_dir, "scan.json")


def temporaries():
    return [n for n in os.listdir(out_dir) if n.startswith(".scan.json.")]


def as_a_shell_leaves_them():
    # An interactive shell's command starts with these signals at their
    # default action, whatever the test's own parents did with them.
    for s in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
        signal.signal(s, signal.SIG_DFL)


master = slave = None
if mode == "held":
    master, slave = pty.openpty()
    termios.tcflow(slave, termios.TCOOFF)
    stderr = slave
else:
    stderr = subprocess.DEVNULL
run = subprocess.Popen([kelvorit, "-o", target, tree], stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=stderr,
                       preexec_fn=as_a_shell_leaves_them)
deadline = time.monotonic() + 60
while not temporaries() and run.poll() is None and time.monotonic() < deadline:
    time.sleep(0.001)
if mode == "running":
    time.sleep(random.uniform(0, 0.25))
run.send_signal(number)
status = run.wait()
if slave is not None:
    termios.tcflow(slave, termios.TCOON)
    os.close(slave)
    os.close(master)

left = sorted(os.listdir(out_dir))
whole = False
if left == ["scan.json"]:
    try:
        with open(target, "rb") as f:
            json.load(f)
        whole = True
    except ValueError:
        pass
# The next run starts with nothing there.
for name in left:
    os.unlink(os.path.join(out_dir, name))
ended = status == -number
print("%s %s: %s, left %s" % (mode, signal_name,
                              "ended by the signal" if ended else "status %d" % status, left))
if mode == "held":
    sys.exit(0 if ended and not left else 1)
sys.exit(0 if (ended or status == 0) and (not left or whole) else 1)
