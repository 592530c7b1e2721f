#!/usr/bin/python3
# The private machine of every test script: its own folders, X server, session bus and environment, and all of it
# gone when the script ends, however it ends.
#
# usage: private.py [--x[=WxHxD]] [--bus] [--deadline=SECONDS] [--needs=WHAT]... [VAR=VALUE...] COMMAND [ARG...]
#
# Runs COMMAND with nothing of the caller's environment but PATH and the sanitizers' options: HOME,
# XDG_RUNTIME_DIR, XDG_DATA_HOME, XDG_CONFIG_HOME and XDG_CACHE_HOME in a scratch folder (TREMPAL_PRIVATE names
# it), LANG=C.UTF-8, DISPLAY naming an Xvfb that chose its own number (--x), a session bus of the run's own that
# starts the desktop's services on demand, AT-SPI's among them (--bus; without it no bus, so no desktop's
# screen-reader switch either), and the VAR=VALUE given. When COMMAND ends, at the deadline (before CTest's
# timeout, whose SIGKILL would leave a socket and the folder behind), or on SIGINT, SIGTERM or SIGHUP, every
# process it left is ended, the bus and the X server after them, and the folder is removed. This program is the
# processes' subreaper, so even a daemon that detached (a Wine server, a bus's service) is found and ended. Exits
# with COMMAND's status, 1 at the deadline, 77 (a skip, saying why) when a program or package WHAT is missing.
#
# A script puts itself inside with one line, bash:
#   [ "${TREMPAL_PRIVATE_PID:-}" = $$ ] || exec /usr/bin/python3 .../private.py --x bash "$0" "$@"
# or Python: `machine = private.enter(x="1024x768x24", bus=True)`.
import ctypes
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

FOLDERS = ("home", "runtime", "data", "config", "cache")
PASSED_ON = ("PATH", "ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS")
# The process inside, told by its PID: a script that finds its own there runs on; one of its children that is a
# script of its own (the installer test under the Windows suite's machine) makes a machine of its own.
INSIDE = "TREMPAL_PRIVATE_PID"
SKIP = 77

# What --needs names besides a program on PATH: the Debian package that holds it, and how to tell it is there.
PACKAGES = {
    "at-spi2-core": lambda: os.path.exists("/usr/share/dbus-1/services/org.a11y.Bus.service"),
    "python3-pyatspi": lambda: subprocess.run(["/usr/bin/python3", "-c", "import pyatspi"],
                                              capture_output=True).returncode == 0,
}


def skip(why):
    print(f"SKIP: {why}")
    sys.exit(SKIP)


def needs(*what):
    """Skips the script, saying which, when a program or package it names is missing."""
    for name in what:
        there = PACKAGES.get(name, lambda: shutil.which(name) is not None)
        if not there():
            skip(f"{name} is missing (tools/install-deps installs it)")


class Machine:
    """The machine as seen from inside: its folder, display and bus, and what a Python script starts in it."""

    def __init__(self):
        self.folder = os.environ["TREMPAL_PRIVATE"]
        self.display = os.environ.get("DISPLAY")
        self.bus = os.environ["DBUS_SESSION_BUS_ADDRESS"]

    def path(self, *names):
        return os.path.join(self.folder, *names)

    def start(self, args, log, **env):
        """A process of the script's, its output in the folder's LOG; the machine ends it if the script does not."""
        with open(self.path(log), "w") as out:
            return subprocess.Popen(args, stdout=out, stderr=subprocess.STDOUT, env={**os.environ, **env})

    @staticmethod
    def on_end(stop):
        """Calls stop(why) when the machine ends the script, at its deadline or on a signal, so that it can say what
        it saw: its own processes go after it."""
        def handler(number, frame):
            stop(f"{os.path.basename(sys.argv[0])}: ended by {signal.Signals(number).name}")
        for number in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
            signal.signal(number, handler)

    def speech_server(self, synth):
        """A speech-dispatcher of the run's own on its bus, whose one output module runs the shell command `synth`
        for each message whole, `\\'$DATA\\'` its text as UTF-8; its log in speechd/. Returns the process and the
        socket, there once the server is up, for SPEECHD_ADDRESS as `unix_socket:SOCKET`."""
        conf, log = self.path("speechd-conf"), self.path("speechd")
        os.makedirs(os.path.join(conf, "modules"))
        os.makedirs(log)
        with open(os.path.join(conf, "speechd.conf"), "w") as f:
            f.write(f'LogLevel 3\nLogDir "{log}"\nAddModule "voice" "sd_generic" "voice.conf"\n'
                    'DefaultModule voice\nDefaultLanguage "ru"\nAudioOutputMethod "alsa"\nAudioALSADevice "null"\n')
        with open(os.path.join(conf, "modules", "voice.conf"), "w") as f:
            # A message whole, never split into sentences; in UTF-8 whatever language it comes in, the C locale's
            # too, which Orca 48 tells as "c" (a language the module is not told of gets Latin-1, Cyrillic as "?").
            f.write(f'GenericExecuteSynth "{synth}"\nGenericMaxChunkLength 100000\nGenericDelimiters "~"\n'
                    'GenericLanguage "ru" "ru" "utf-8"\nGenericLanguage "en" "en" "utf-8"\n'
                    'GenericLanguage "c" "en" "utf-8"\n'
                    'AddVoice "ru" "MALE1" "ru"\nAddVoice "en" "MALE1" "en"\n')
        socket = self.path("runtime", "speechd.sock")
        server = self.start(["speech-dispatcher", "-s", "-t", "0", "-C", conf, "-S", socket, "-L", log],
                            "speechd.out")
        return server, socket

    @staticmethod
    def screen_reader(on):
        """The desktop's screen-reader switch on the run's AT-SPI bus, as a screen reader sets it when it starts."""
        subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                        "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status", "string:ScreenReaderEnabled",
                        f"variant:boolean:{'true' if on else 'false'}"], check=True, capture_output=True)


def enter(x=None, bus=False, deadline=100, needs=()):
    """The Python script inside a machine: in its first run this runs it again inside one and never returns; inside,
    it returns the Machine."""
    if os.environ.get(INSIDE) == str(os.getpid()):
        return Machine()
    options = [f"--x={x}"] * bool(x) + ["--bus"] * bus + [f"--deadline={deadline}"] + [f"--needs={n}" for n in needs]
    os.execv(sys.executable, [sys.executable, os.path.abspath(__file__), *options, sys.executable, *sys.argv])


class Ended(Exception):
    """The run cut short: by its deadline or a signal."""

    def __init__(self, why, status):
        super().__init__(why)
        self.status = status


def raise_ended(number, frame):
    if number == signal.SIGALRM:
        raise Ended("no end before the deadline", 1)
    raise Ended(f"ended by {signal.Signals(number).name}", 128 + number)


def ready_line(read, seconds):
    """The first line a server writes to the pipe it was given when it is ready; empty if none came in time."""
    line = b""
    deadline = time.monotonic() + seconds
    while not line.endswith(b"\n"):
        ready, _, _ = select.select([read], [], [], max(0, deadline - time.monotonic()))
        chunk = os.read(read, 256) if ready else b""
        if not chunk:
            break
        line += chunk
    os.close(read)
    return line.decode().strip()


def start_server(args, log, env, seconds=10):
    """A server that tells on a file descriptor when it is ready (Xvfb its display, dbus-daemon its address), `{fd}`
    in its arguments: the process and that line, or an error with its log. It runs in the private environment, and
    so does what it starts: the bus's services (AT-SPI's bus keeps its socket under their runtime folder)."""
    read, write = os.pipe()
    with open(log, "w") as out:
        process = subprocess.Popen([a.format(fd=write) for a in args], pass_fds=(write,), stdout=out, stderr=out,
                                   env=env)
    os.close(write)
    line = ready_line(read, seconds)
    if not line:
        with open(log) as out:
            raise RuntimeError(f"{args[0]} did not start: {out.read()}")
    return process, line


def bus_config(folder):
    """A session bus with its socket in the private runtime folder, where it goes with the folder even when the bus
    is ended by a signal, and the desktop's services to start on demand (AT-SPI's)."""
    config = os.path.join(folder, "session-bus.conf")
    with open(config, "w") as f:
        f.write('<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"\n'
                ' "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">\n'
                f'<busconfig><type>session</type><listen>unix:dir={os.path.join(folder, "runtime")}</listen>'
                '<auth>EXTERNAL</auth><standard_session_servicedirs/><policy context="default">'
                '<allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/><allow own="*"/>'
                '</policy></busconfig>\n')
    return config


def descendants():
    """Every living process below this one, the newest first."""
    parent, started = {}, {}
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open(f"/proc/{name}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        if fields[0] != "Z":
            parent[int(name)], started[int(name)] = int(fields[1]), int(fields[19])
    below, look = [], [os.getpid()]
    while look:
        pid = look.pop()
        children = [child for child, up in parent.items() if up == pid]
        below += children
        look += children
    return sorted(below, key=lambda pid: started[pid], reverse=True)


def reap():
    """Collects the end of every child that has ended, a daemon's among them, left to this subreaper."""
    while True:
        try:
            if os.waitpid(-1, os.WNOHANG)[0] == 0:
                return
        except ChildProcessError:
            return


def end(which, kill_after):
    """Ends the processes `which()` names until it names none: SIGTERM, sent again every half second, since one can
    miss it (an X server that gets it just before it waits for clients, with nobody to wake it then); SIGKILL
    after kill_after seconds, if given."""
    began, sent = time.monotonic(), None
    while True:
        reap()
        alive = which()
        if not alive:
            return
        now = time.monotonic() - began
        if sent is None or now - sent >= 0.5:
            kill = kill_after is not None and now >= kill_after
            for pid in alive:
                try:
                    os.kill(pid, signal.SIGKILL if kill else signal.SIGTERM)
                except ProcessLookupError:
                    pass
            sent = now
        time.sleep(0.05)


def run(argv):
    x = bus = None
    deadline = 0
    what = []
    while argv and argv[0].startswith("--"):
        option, _, value = argv.pop(0).partition("=")
        if option == "--x":
            x = value or "1024x768x24"
        elif option == "--bus":
            bus = True
        elif option == "--deadline":
            deadline = int(value)
        elif option == "--needs":
            what.append(value)
        else:
            sys.exit(f"private.py: no option {option}")
    extra = {}
    while argv and "=" in argv[0] and not argv[0].startswith("="):
        name, _, value = argv.pop(0).partition("=")
        extra[name] = value
    if not argv:
        sys.exit("usage: private.py [--x[=WxHxD]] [--bus] [--deadline=SECONDS] [--needs=WHAT]... [VAR=VALUE...] "
                 "COMMAND...")
    needs(*(["Xvfb"] * bool(x) + ["dbus-daemon"] * bool(bus) + what))

    # Orphans come to this process instead of init, so that they are ended with the rest.
    ctypes.CDLL(None, use_errno=True).prctl(36, 1, 0, 0, 0)  # PR_SET_CHILD_SUBREAPER
    for number in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP, signal.SIGALRM):
        signal.signal(number, raise_ended)
    signal.alarm(deadline)

    folder = tempfile.mkdtemp(prefix="trempal-private-")
    servers = []
    status = 0
    try:
        for name in FOLDERS:
            os.mkdir(os.path.join(folder, name), 0o700)
        env = {name: os.environ[name] for name in PASSED_ON if name in os.environ}
        # What a script starts runs briefly: LeakSanitizer can unwind every allocation in full, through the
        # libraries built without frame pointers, so that a suppression sees the library's own frames.
        if "LSAN_OPTIONS" in env:
            env["LSAN_OPTIONS"] += ":fast_unwind_on_malloc=0"
        env.update(LANG="C.UTF-8", HOME=os.path.join(folder, "home"), XDG_RUNTIME_DIR=os.path.join(folder, "runtime"),
                   XDG_DATA_HOME=os.path.join(folder, "data"), XDG_CONFIG_HOME=os.path.join(folder, "config"),
                   XDG_CACHE_HOME=os.path.join(folder, "cache"), TREMPAL_PRIVATE=folder,
                   DBUS_SESSION_BUS_ADDRESS="unix:path=" + os.path.join(folder, "runtime", "no-bus"))
        if x:
            # -noreset: a server that resets when its last client leaves refuses the next one for a moment.
            # Choosing its display by the sockets it can bind, it takes no lock file.
            server, number = start_server(["Xvfb", "-displayfd", "{fd}", "-screen", "0", x, "-nolisten", "tcp",
                                           "-noreset"], os.path.join(folder, "xvfb.log"), env)
            servers.append(server)
            env["DISPLAY"] = ":" + number
        if bus:
            server, address = start_server(["dbus-daemon", "--nofork", "--print-address={fd}",
                                            "--config-file=" + bus_config(folder)],
                                           os.path.join(folder, "bus.log"), env)
            servers.append(server)
            env["DBUS_SESSION_BUS_ADDRESS"] = address
        env.update(extra)
        command = os.fork()
        if command == 0:
            env[INSIDE] = str(os.getpid())
            try:
                os.execvpe(argv[0], argv, env)
            except OSError as error:
                print(f"private.py: {argv[0]}: {error}", file=sys.stderr)
                os._exit(127)
        status = os.waitstatus_to_exitcode(os.waitpid(command, 0)[1])
        if status < 0:
            status = 128 - status
    except Ended as ended:
        print(f"private.py: {' '.join(argv[:2])}: {ended}" + (f" ({deadline} s)" if ended.status == 1 else ""),
              file=sys.stderr)
        status = ended.status
    except RuntimeError as error:
        print(f"private.py: {error}", file=sys.stderr)
        status = 1
    finally:
        # A second signal, the caller's, must not cut the cleaning short.
        signal.alarm(0)
        for number in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
            signal.signal(number, signal.SIG_IGN)
        # What the command left, the last first, then the bus, then the X server after its clients; SIGTERM alone
        # for the server, so that it removes its socket as it exits.
        pids = {server.pid for server in servers}
        end(lambda: [pid for pid in descendants() if pid not in pids], kill_after=10)
        for server in reversed(servers):
            end(lambda: [pid for pid in descendants() if pid == server.pid], kill_after=None)
        shutil.rmtree(folder, ignore_errors=True)
    return status


if __name__ == "__main__":
    sys.exit(run(sys.argv[1:]))
