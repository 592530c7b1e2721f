# A private machine for a Python script that starts the game, as tests/support/private.sh is for bash: folders of
# its own, an X server that picks its own display, processes ended by SIGTERM and waited for, a deadline before
# CTest's timeout, and a clean environment for what it starts.
import atexit
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile

FOLDERS = ("home", "runtime", "data", "config", "cache")
PASSED_ON = ("PATH", "ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS")


class Private:
    """The scratch folder (`folder`), with home/, runtime/, data/, config/ and cache/ in it; `display` once start_x
    has run. Given a folder, it takes that one over, as a script does that runs itself again inside a bus."""

    def __init__(self, folder=None):
        if folder is None:
            folder = tempfile.mkdtemp(prefix="trempal-private-")
            for name in FOLDERS:
                os.mkdir(os.path.join(folder, name), 0o700)
        self.folder = folder
        self.display = None
        self.children = []
        self._xvfb = None

    def path(self, *names):
        return os.path.join(self.folder, *names)

    def environment(self, **extra):
        """Nothing of the caller's but PATH and the sanitizers' options (LeakSanitizer's to unwind in full); the private folders, no session bus unless
        one is given as DBUS_SESSION_BUS_ADDRESS, the display when there is one, and what is given."""
        env = {name: os.environ[name] for name in PASSED_ON if name in os.environ}
        # What a script starts runs briefly: LeakSanitizer can unwind every allocation in full, through the
        # libraries built without frame pointers, so that a suppression sees the library's own frames.
        if "LSAN_OPTIONS" in env:
            env["LSAN_OPTIONS"] += ":fast_unwind_on_malloc=0"
        env.update(LANG="C.UTF-8", HOME=self.path("home"), XDG_RUNTIME_DIR=self.path("runtime"),
                   XDG_DATA_HOME=self.path("data"), XDG_CONFIG_HOME=self.path("config"),
                   XDG_CACHE_HOME=self.path("cache"),
                   DBUS_SESSION_BUS_ADDRESS="unix:path=" + self.path("runtime", "no-bus"))
        if self.display:
            env["DISPLAY"] = self.display
        env.update(extra)
        return env

    RESUMED = "TREMPAL_PRIVATE_BUS"  # names the folder in the run inside the bus

    @classmethod
    def first_run(cls):
        """Whether this is the script's first run, not yet inside a bus of its own."""
        return cls.RESUMED not in os.environ

    @classmethod
    def on_own_bus(cls):
        """The script on a session bus of its own, in private folders: in its first run this runs the script again
        inside the bus and never returns; in that second run it returns the Private, closed at the script's exit,
        with `bus`, the bus's address, for what the script starts."""
        if cls.first_run():
            private = cls()
            env = private.environment(**{cls.RESUMED: private.folder})
            del env["DBUS_SESSION_BUS_ADDRESS"]
            os.execvpe("dbus-run-session", private.bus_command() + [sys.executable] + sys.argv, env)
        private = cls(os.environ[cls.RESUMED])
        atexit.register(private.close)
        private.bus = os.environ["DBUS_SESSION_BUS_ADDRESS"]
        return private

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
                            "speechd.out", DBUS_SESSION_BUS_ADDRESS=self.bus)
        return server, socket

    def screen_reader(self, on):
        """The desktop's screen-reader switch on the run's AT-SPI bus, as a screen reader sets it when it starts."""
        subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                        "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status", "string:ScreenReaderEnabled",
                        f"variant:boolean:{'true' if on else 'false'}"], check=True, capture_output=True)

    def bus_command(self):
        """dbus-run-session with the session bus's socket in the private runtime folder, where it goes with the
        folder even when the bus is ended by a signal, and the desktop's services to start on demand (AT-SPI's)."""
        config = self.path("session-bus.conf")
        with open(config, "w") as f:
            f.write('<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"\n'
                    ' "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">\n'
                    f'<busconfig><type>session</type><listen>unix:dir={self.path("runtime")}</listen>'
                    '<auth>EXTERNAL</auth><standard_session_servicedirs/><policy context="default">'
                    '<allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/><allow own="*"/>'
                    '</policy></busconfig>\n')
        return ["dbus-run-session", f"--config-file={config}", "--"]

    def start_x(self, screen="1024x768x24", seconds=10):
        """Xvfb on a display it chooses, written to a pipe when it is ready for clients."""
        read, write = os.pipe()
        log = open(self.path("xvfb.log"), "w")
        # -noreset: a server that resets when its last client leaves refuses the next one for a moment.
        self._xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", screen, "-nolisten", "tcp",
                                       "-noreset"], pass_fds=(write,), stdout=log, stderr=log)
        os.close(write)
        number = b""
        while not number.endswith(b"\n"):
            ready, _, _ = select.select([read], [], [], seconds)
            chunk = os.read(read, 16) if ready else b""
            if not chunk:
                break
            number += chunk
        os.close(read)
        if not number.strip():
            raise RuntimeError("Xvfb gave no display: " + open(self.path("xvfb.log")).read())
        self.display = ":" + number.decode().strip()
        os.environ["DISPLAY"] = self.display
        return self.display

    def start(self, args, log, **env):
        """A process of the script's, its output in the folder's LOG, in the private environment and `env`."""
        out = open(self.path(log), "w")
        child = subprocess.Popen(args, stdout=out, stderr=subprocess.STDOUT, env=self.environment(**env))
        self.children.append(child)
        return child

    def end(self, child):
        """SIGTERM and a wait; SIGKILL only for one of the script's own that ignores it, never for the X server."""
        if child.poll() is None:
            child.terminate()
            try:
                child.wait(10)
            except subprocess.TimeoutExpired:
                child.kill()
                child.wait()

    def close(self):
        """Ends what was started, the last first and the X server after its clients; removes the folder. Again,
        it does nothing."""
        while self.children:
            self.end(self.children.pop())
        if self._xvfb:
            # The server removes its socket as it exits on SIGTERM; choosing its display itself, it takes no lock.
            # It can miss a SIGTERM that comes just before it waits for clients, so that goes again until it ends.
            while True:
                self._xvfb.terminate()
                try:
                    self._xvfb.wait(0.5)
                    break
                except subprocess.TimeoutExpired:
                    pass
            self._xvfb = None
        shutil.rmtree(self.folder, ignore_errors=True)

    @staticmethod
    def deadline(seconds, stop):
        """Calls stop(why) after that long, so that the script ends cleaned up before CTest's timeout, whose SIGKILL
        would leave the X server's socket and the folder behind; on SIGTERM and SIGHUP at once."""
        def handler(number, frame):
            stop(f"{os.path.basename(sys.argv[0])}: ended by signal {signal.Signals(number).name}"
                 + (f" after {seconds} s" if number == signal.SIGALRM else ""))
        for number in (signal.SIGALRM, signal.SIGTERM, signal.SIGHUP):
            signal.signal(number, handler)
        signal.alarm(seconds)
