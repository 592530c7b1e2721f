#!/usr/bin/python3
# End to end under the real screen reader: Orca and the built game on a private X display with a window manager,
# a private session bus with the AT-SPI bus, and a private speech-dispatcher whose voice takes as long as a voice
# would and logs when each message begins and when it ends, so a message cut short has no end.
#
# usage: orca.py TREMPAL FACTS; FACTS is game_facts, which it asks for the ways round the mines.
# A whole game by keys alone: F2, a wall, steps, a completed level, hits to the game over, Space on its box's ОК,
# «Победа» with a typed name, Tab and Enter on ОК, «Победитель» through F10 and the menu, Enter on its ОК, Ctrl+Q.
# Every phrase of the game must be heard whole or be replaced by the game's own newer one, and the new level, the
# level reached and the winner's name and level must be heard whole. Exits 77 (skipped) when a tool is missing or
# another Orca of this user runs. Runs itself again inside a private machine (tests/support/private.py): a session
# bus, an X display and folders of its own, with nothing of the caller's desktop.
import os
import re
import subprocess
import sys
import time

# Nothing compiled is left in the source tree.
sys.dont_write_bytecode = True
support = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support")
sys.path.insert(0, support)
import private  # noqa: E402


def other_orca():
    """An Orca of this user running anywhere on the machine, found as Orca looks for one (a process of this user
    named orca): a second one refuses to start."""
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            if os.stat(f"/proc/{pid}").st_uid == os.getuid() and open(f"/proc/{pid}/comm").read().strip() == "orca":
                return pid
        except OSError:
            continue
    return None


trempal, facts = sys.argv[1], sys.argv[2]
if (pid := other_orca()) is not None:
    private.skip(f"another Orca of this user runs (process {pid}), and a second one would not start")

# Orca keeps its settings and the desktop's screen-reader switch under its home: all of it this run's own.
machine = private.enter(x="1024x768x24", bus=True, deadline=270, needs=(
    "orca", "openbox", "xdotool", "xprop", "xset", "speech-dispatcher", "dbus-send", "at-spi2-core",
    "python3-pyatspi"))
work = machine.folder
voice_log = os.path.join(work, "voice.log")


class Message:
    def __init__(self, pid, begun, text):
        self.pid, self.begun, self.text, self.whole = pid, begun, text, False


def transcript():
    return "\n".join(f"{m.begun:9.2f} {'whole' if m.whole else 'cut  '} {m.text}" for m in heard())


def heard():
    """Every message the voice was given, in the order they began."""
    messages, saying = [], {}  # the latter by the voice's process
    try:
        lines = open(voice_log, encoding="utf-8").read().splitlines()
    except FileNotFoundError:
        return []
    for line in lines:
        parts = line.split("\t", 3)
        if len(parts) < 4:
            continue
        what, pid, at, text = parts
        if what == "begin":
            saying[pid] = Message(pid, float(at), text)
            messages.append(saying[pid])
        elif pid in saying:
            saying.pop(pid).whole = True
    return messages


def log_tail(name, size=3000):
    path = os.path.join(work, name)
    return open(path, errors="replace").read()[-size:] if os.path.exists(path) else "(none)"


def fail(why):
    print(f"FAIL: {why}", file=sys.stderr)
    for name in ("trempal.log", "orca.log", "speechd/speech-dispatcher.log"):
        print(f"--- {name}:\n{log_tail(name)}", file=sys.stderr)
    print("--- heard:\n" + transcript(), file=sys.stderr)
    sys.exit(1)


def start(name, args, **env):
    return machine.start(args, f"{name}.log", SPEECHD_ADDRESS=speech_address, **env)


machine.on_end(fail)


def wait_for(what, ready, seconds=20):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if ready():
            return
        time.sleep(0.05)
    fail(f"{what} did not happen within {seconds} s")


# The voice: as long as speech would take, 0.25 s and 0.06 s a character; the begin and the end of each message,
# each a line. The speech server ends a message that is cut short by killing its process: that one has no end.
voice = os.path.join(work, "voice.py")
with open(voice, "w") as f:
    f.write(f"""import html, os, re, sys, time
text = html.unescape(re.sub(r"<[^>]*>", "", os.fsencode(sys.argv[1]).decode("utf-8", "backslashreplace"))).strip()
def note(what):
    with open({voice_log!r}, "a", encoding="utf-8") as log:
        log.write(f"{{what}}\\t{{os.getpid()}}\\t{{time.monotonic():.3f}}\\t{{text}}\\n")
note("begin")
time.sleep(0.25 + 0.06 * len(text))
note("end")
""")
_, socket = machine.speech_server(f"{sys.executable} {voice} \\'$DATA\\'")
wait_for("the speech server's socket", lambda: os.path.exists(socket))
speech_address = f"unix_socket:{socket}"
os.environ["SPEECHD_ADDRESS"] = speech_address

# A key held down while Orca echoes it must not repeat: each repeat is a press that Orca could handle late.
subprocess.run(["xset", "r", "off"], check=True)
start("openbox", ["openbox", "--sm-disable"])
wait_for("the window manager", lambda: "window id" in subprocess.run(
    ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], capture_output=True, text=True).stdout)

# The desktop's switch, as Orca sets it; then Orca itself, whose first words tell that it is up.
machine.screen_reader(True)
orca = start("orca", ["orca"], LANG="C.UTF-8")

wait_for("Orca's first words", lambda: heard() or orca.poll() is not None, 60)
if orca.poll() is not None:
    if "Another screen reader process" in log_tail("orca.log"):  # one started elsewhere since the look at the start
        print("SKIP: another Orca of this user started meanwhile, and this one would not start beside it")
        sys.exit(private.SKIP)
    fail(f"Orca ended at start with status {orca.returncode}")

game = start("trempal", [trempal], QT_QPA_PLATFORM="xcb")

# What the game says, told from what Orca says by the shape of the game's phrases.
GAME = re.compile(r"Новая игра\. .*|Стена\. .*|Мина\. .*|Мины: .*|Конец игры.*|Уровень \d+\. .*"
                  r"|(?:Есть|Нет)(?:\. .*)?|\S+ \d+ Раунд|\d+ Раунд")
WORD = "(?:Есть|Нет)"
seen = 0  # of the game's phrases, those already matched


def game_phrases():
    return [m for m in heard() if GAME.fullmatch(m.text)]


def hear(pattern, whole=False, seconds=30):
    """Waits for the game's next phrase, checks it against the pattern, and with `whole` waits for its end too."""
    global seen
    wait_for(f"a phrase like {pattern!r}", lambda: len(game_phrases()) > seen, seconds)
    message = game_phrases()[seen]
    seen += 1
    match = re.fullmatch(pattern, message.text)
    if not match:
        fail(f"heard {message.text!r}, not {pattern!r}")
    if whole:
        wait_for(f"the end of {message.text!r}",
                 lambda: any((m.pid, m.begun) == (message.pid, message.begun) and m.whole for m in heard()), seconds)
    return match


def orca_reads(words, seconds=30):
    """Waits for Orca itself to begin saying `words`, as it reads a window that opens."""
    wait_for(f"Orca reading {words!r}",
             lambda: any(words in m.text and not GAME.fullmatch(m.text) for m in heard()), seconds)


def window(title, seconds=20):
    found = []

    def look():
        out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", title], capture_output=True, text=True)
        found[:] = out.stdout.split()
        return bool(found)

    wait_for(f"a window titled {title}", look, seconds)
    return found[0]


pressed = []  # when each key or click that makes the game speak was given


def press(*args):
    pressed.append(time.monotonic())
    subprocess.run(["xdotool", *args], check=True)


def focus(window):
    subprocess.run(["xdotool", "windowactivate", "--sync", window], capture_output=True)
    subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)


def keys(*names, to):
    focus(to)
    for name in names:
        press("key", "--clearmodifiers", name)


def space_on(window):
    """Space on the window's focused button, released only once Orca has begun to echo the press. Orca 48 that
    handles a press after the game has opened the next window reads that window and then cuts it short for the same
    press, so the player hears only the focused control; a button takes Space on its release, so the next window
    opens after Orca is done with the press, as it does for a player who holds the key a moment."""
    focus(window)
    at = time.monotonic()
    press("keydown", "space")
    wait_for("Orca's echo of the space press", lambda: any(m.begun >= at and m.text == "space" for m in heard()), 10)
    press("keyup", "space")


main = window("^Тремпаль  v\\.2\\.0$")


def exit_picture():
    """The exit picture's middle on the screen, as the game tells it to a screen reader."""
    out = subprocess.run([sys.executable, os.path.join(support, "accessible.py"), "middle", "trempal", "Выход", "image"],
                         capture_output=True, text=True)
    if out.returncode or not out.stdout.split():
        fail(f"the exit picture was not found over AT-SPI: {out.stderr}")
    return out.stdout.split()


def mines_heard():
    """The double click on the exit shows the mines; their cells are heard."""
    x, y = exit_picture()
    press("mousemove", x, y, "click", "--repeat", "2", "--delay", "80", "1")
    return {(int(r) - 1) * 7 + int(c) for r, c in re.findall(r"Ряд (\d), столбец (\d)", hear("Мины: .*").group(0))}


def place(cell):
    return "Выход" if cell == 49 else f"Ряд {(cell - 1) // 7 + 1}, столбец {(cell - 1) % 7 + 1}"


def way(start, targets, mines):
    """A shortest way from cell `start` to one of `targets` over cells without mines (but a target's own), as
    (key, cell) pairs; None when there is none: game_facts' answer."""
    query = f"way {start} {' '.join(map(str, sorted(targets)))} mines {' '.join(map(str, sorted(mines)))}"
    out = subprocess.run([facts, query], capture_output=True, text=True)
    if out.returncode:
        fail(f"game_facts could not answer {query!r}: {out.stderr}")
    words = out.stdout.split()
    return None if words == ["none"] else [(words[i], int(words[i + 1])) for i in range(0, len(words), 2)]


def walk(steps):
    for key, cell in steps:
        keys(key, to=main)
        hear(f"{WORD}\\. {place(cell)}")


# A new game, and its mines, until they leave a way to the exit.
for _ in range(6):
    keys("F2", to=main)
    hear(f"Новая игра\\. Уровень 1\\. Жизни: 5\\. {WORD}\\. Ряд 1, столбец 1")
    mines = mines_heard()
    to_exit = way(1, {49}, mines)
    if to_exit:
        break
else:
    fail("six new games in a row left no way to the exit")

# The first step, the wall beside it, and on to the exit; Enter on the box brings the next level.
walk(to_exit[:1])
keys("Up" if to_exit[0][1] <= 7 else "Left", to=main)
hear(f"Стена\\. {WORD}")
walk(to_exit[1:])
keys("Return", to=window("^Выход$"))
hear(f"Уровень 2\\. {WORD}\\. Ряд 1, столбец 1", whole=True)

# Every life on the mines of level 2. A mine that drew the start cell keeps its picture on a cell where no mine
# lies: walked onto, that cell is an ordinary step.
mines = mines_heard()
at, lives = 1, 5
while lives > 0:
    to_mine = way(at, mines, mines)
    if not to_mine:
        fail(f"no way to a mine in {sorted(mines)}")
    walk(to_mine[:-1])
    key, cell = to_mine[-1]
    keys(key, to=main)
    hit = hear(f"Мина\\. Жизни: (-?\\d+)\\. {WORD}(?:\\. Ряд 1, столбец 1)?|{WORD}\\. {place(cell)}")
    if hit.group(1) is None:
        mines.discard(cell)
        at = cell
        continue
    lives, at = int(hit.group(1)), 1
space_on(window("^Конец игры$"))
hear("Конец игры\\. Вы прошли до 2 уровня! Введите своё имя", whole=True)
orca_reads("Вы прошли до 2 уровня!")  # the level alone is a label Orca would skip

# The name typed, Tab to ОК and Enter on it: the record is stored and «Победа» goes.
pobeda = window("^Победа$")
keys(*"Tester", "Tab", "Return", to=pobeda)
wait_for("«Победа» to close", lambda: not subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Победа$"],
                                                          capture_output=True, text=True).stdout.split())

# «Победитель» through F10 and the menu: Меню → Таблица победителя → Посмотреть таблицу.
keys("F10", to=main)
for name in ("Down", "Down", "Right", "Return"):
    time.sleep(0.3)  # each list opens before the next key
    press("key", name)
hear("Tester 2 Раунд", whole=True)
orca_reads("Tester 2 Раунд")
keys("Return", to=window("^Победитель$"))
wait_for("«Победитель» to close", lambda: not subprocess.run(
    ["xdotool", "search", "--onlyvisible", "--name", "^Победитель$"], capture_output=True, text=True).stdout.split())

keys("ctrl+q", to=main)
wait_for("the end of the program", lambda: game.poll() is not None, 10)

# Each phrase of the game was heard whole, or cut while the player gave the game something newer to say: only the
# game's own newer phrase may end one.
phrases = game_phrases()
for i, m in enumerate(phrases):
    if m.whole:
        continue
    if i + 1 == len(phrases):
        fail(f"the game's last phrase {m.text!r} was cut short")
    would_end = m.begun + 0.25 + 0.06 * len(m.text)
    if not any(m.begun <= at <= would_end for at in pressed):
        fail(f"{m.text!r} was cut short with no key pressed while it was said")
print(transcript())
print(f"PASS: {len(phrases)} phrases of the game, {sum(m.whole for m in phrases)} heard whole, the rest replaced; "
      f"{len(heard()) - len(phrases)} of Orca's")
sys.exit(0)
