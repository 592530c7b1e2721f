#!/usr/bin/python3
# End to end, by ear: the built game with the screen reader's switch on a private AT-SPI bus, a private
# speech-dispatcher whose output module writes each phrase it is given as one line of a file, keys by xdotool.
#
# usage: speech.py CASE TREMPAL FACTS, CASE one of:
#   said    a scripted game (a wall, a level, every life, "Победа", "Победитель") is heard in order, phrase by
#           phrase; the accessible tree, read over AT-SPI, names every picture, shows the record windows as
#           dialogs and the name box labelled; then the speech server is killed and the game plays on and ends
#           as ever, with not a word on its error output;
#   silent  with the switch off the same keys reach the speech server with nothing at all.
# FACTS is game_facts, which it asks for places and ways; the accessible tree gives the menu bar's. Exits 77
# (skipped) when a tool is missing. Runs itself again inside a private machine (tests/support/private.py): a
# session bus, an X display and folders of its own, with nothing of the caller's desktop.
import collections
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

case, trempal, facts = sys.argv[1], sys.argv[2], sys.argv[3]
# The bus, the AT-SPI bus it starts, and the speech server keep their sockets and settings in folders of this
# run's own, so that two runs side by side never meet and the caller's screen-reader switch counts for nothing.
machine = private.enter(x="1024x768x24", bus=True, deadline=100, needs=(
    "xdotool", "speech-dispatcher", "spd-say", "dbus-send", "at-spi2-core")
    + ("python3-pyatspi",) * (case == "said"))
work = machine.folder
said_file = os.path.join(work, "said.txt")


def fail(why):
    print(f"FAIL ({case}): {why}", file=sys.stderr)
    for log in ("speechd/speech-dispatcher.log", "trempal.log"):
        path = os.path.join(work, log)
        if os.path.exists(path):
            print(f"--- {log}:", file=sys.stderr)
            print(open(path, errors="replace").read()[-3000:], file=sys.stderr)
    print(f"--- said:\n{read_said()}", file=sys.stderr)
    sys.exit(1)


def read_said():
    try:
        with open(said_file, encoding="utf-8") as f:
            return f.read()
    except FileNotFoundError:
        return ""


def start(args, log, **env):
    return machine.start(args, log, **env)


def wait_for(what, ready, seconds=10):
    deadline = time.time() + seconds
    while time.time() < deadline:
        if ready():
            return
        time.sleep(0.05)
    fail(f"{what} did not happen within {seconds} s")


# The speech server, whose voice appends what it is to say to a file, one line for each phrase.
speechd, socket = machine.speech_server(f"printf '%s\\\\n' \\'$DATA\\' >> {said_file}")
wait_for("the speech server's socket", lambda: os.path.exists(socket))
address = f"unix_socket:{socket}"

machine.on_end(fail)
machine.screen_reader(case == "said")

game = start([trempal], "trempal.log", SPEECHD_ADDRESS=address, QT_QPA_PLATFORM="xcb")


def window(title, seconds=10):
    found = []

    def look():
        out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", title], capture_output=True, text=True)
        found[:] = out.stdout.split()
        return bool(found)

    wait_for(f"a window titled {title}", look, seconds)
    return found[0]


main = window("^Тремпаль  v\\.2\\.0$")


def keys(*names, to=None):
    subprocess.run(["xdotool", "windowfocus", "--sync", to or main], check=True)
    for name in names:
        subprocess.run(["xdotool", "key", name], check=True)


def click(x, y, times=1):
    subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", "--repeat", str(times), "--delay", "80", "1"],
                   check=True)


def ask(*queries):
    """game_facts' answers, a list of words for each query."""
    out = subprocess.run([facts, *queries], capture_output=True, text=True)
    if out.returncode:
        fail(f"game_facts could not answer {queries}: {out.stderr}")
    return [line.split() for line in out.stdout.splitlines()]


# The middle of the exit picture, in the main window's client area where its layout puts it, on a screen where no
# window manager moves anything.
client, exit1 = ask("client game 96", "control game exit1 96")
exit_picture = tuple(int(client[i]) + int(exit1[i]) + int(exit1[i + 2]) // 2 for i in (0, 1))


def accessible(*words):
    """What the game's accessible tree tells (tests/support/accessible.py)."""
    out = subprocess.run([sys.executable, os.path.join(support, "accessible.py"), *words], capture_output=True,
                         text=True)
    if out.returncode:
        fail(f"the accessible tree could not be read: {out.stderr}")
    return out.stdout

heard_lines = 0


def hear(pattern):
    """Waits for the next phrase and checks it against the pattern; returns the match."""
    global heard_lines

    def arrived():
        return len(read_said().splitlines()) > heard_lines

    wait_for(f"a phrase like {pattern!r}", arrived)
    line = read_said().splitlines()[heard_lines]
    heard_lines += 1
    match = re.fullmatch(pattern, line)
    if not match:
        fail(f"heard {line!r}, not {pattern!r}")
    return match


def place(cell):
    return f"Ряд {(cell - 1) // 7 + 1}, столбец {(cell - 1) % 7 + 1}"


WORD = "(?:Есть|Нет)"


def mines_heard():
    """The double click on the exit shows the mines; their cells are heard."""
    click(*exit_picture, times=2)
    cells = set()
    for row, column in re.findall(r"Ряд (\d), столбец (\d)", hear(r"Мины: .*").group(0)):
        cells.add((int(row) - 1) * 7 + int(column))
    return cells


def way(start, targets, mines):
    """A shortest way over cells without mines (but the target's own) as (key, cell) pairs; None when none."""
    words = ask(f"way {start} {' '.join(map(str, sorted(targets)))} mines {' '.join(map(str, sorted(mines)))}")[0]
    if words == ["none"]:
        return None
    return [(words[i], int(words[i + 1])) for i in range(0, len(words), 2)]


def walk(steps):
    for key, cell in steps:
        keys(key)
        if cell != 49:
            hear(f"{WORD}\\. {place(cell)}")


if case == "silent":
    keys("F2", "Right", "Down", "Left", "a")
    click(*exit_picture, times=2)
    keys("ctrl+q")
    wait_for("the end of the program", lambda: game.poll() is not None)
    # The server works all along: a phrase of another client reaches the file, and it is the only one there.
    subprocess.run(["spd-say", "-w", "-l", "ru", "проба"], env={**os.environ, "SPEECHD_ADDRESS": address}, check=True)
    wait_for("the probe's phrase", lambda: read_said() != "")
    if read_said() != "проба\n":
        fail(f"with the switch off the speech server was given {read_said()!r}")
    print("PASS (silent)")
    sys.exit(0)

# A new game, and its mines, until they leave a way to the exit.
for _ in range(6):
    keys("F2")
    hear(f"Новая игра\\. Уровень 1\\. Жизни: 5\\. {WORD}\\. Ряд 1, столбец 1")
    mines = mines_heard()
    to_exit = way(1, {49}, mines)
    if to_exit:
        break
else:
    fail("six new games in a row left no way to the exit")

# The first step, then the wall beside it: the top row's or the left column's.
walk(to_exit[:1])
first = to_exit[0][1]
keys("Up" if first <= 7 else "Left")
hear(f"Стена\\. {WORD}")
walk(to_exit[1:])
hear("Нет\\. Выход")
keys("Return", to=window("^Выход$"))
hear(f"Уровень 2\\. {WORD}\\. Ряд 1, столбец 1")

# Every life on the mines of level 2; the last one ends the game, and level 2 beats the fresh table. A mine that
# drew the start cell keeps its picture where it stood before, on a cell where no mine lies: walked onto, that
# cell is an ordinary step, and the way goes on from there.
mines = mines_heard()
at, lives = 1, 5
while lives > 0:
    to_mine = way(at, mines, mines)
    if not to_mine:
        fail(f"no way to a mine in {sorted(mines)}")
    walk(to_mine[:-1])
    key, cell = to_mine[-1]
    from_start = len(to_mine) == 1 and at == 1
    keys(key)
    hit = hear(f"Мина\\. Жизни: (-?\\d+)\\. {WORD}(\\. Ряд 1, столбец 1)?|{WORD}\\. {place(cell)}")
    if hit.group(1) is None:
        mines.discard(cell)
        at = cell
        continue
    lives, at = int(hit.group(1)), 1
    # Where the smiley went is said when it moved: back to the start while lives are left, from anywhere else.
    if (hit.group(2) is not None) != (lives > 0 and not from_start):
        fail(f"heard {hit.group(0)!r} after a hit from cell {'1' if from_start else 'beyond the start'}")
keys("Return", to=window("^Конец игры$"))
hear("Конец игры\\. Вы прошли до 2 уровня! Введите своё имя")

# The winner view of the fresh table: no name, level 1. Each list of the menu is a window while it is open.
def shown():
    out = subprocess.run(["xdotool", "search", "--onlyvisible", "--class", "^trempal$"], capture_output=True, text=True)
    return len(out.stdout.split())


subprocess.run(["xdotool", "windowfocus", "--sync", main], check=True)
before = shown()
# "Меню" where the accessible tree puts it, in Qt's style and the fonts the tests install.
click(*accessible("middle", "trempal", "Меню").split())
wait_for("the menu's list", lambda: shown() == before + 1)
for key in ("Down", "Down", "Right"):
    subprocess.run(["xdotool", "key", key], check=True)
    time.sleep(0.1)
wait_for("the list of Таблица победителя", lambda: shown() == before + 2)
subprocess.run(["xdotool", "key", "Return"], check=True)
hear("1 Раунд")
window("^Победитель$")

# The accessible tree as a screen reader reads it.
nodes = [tuple(line.split(" | ")) for line in accessible("tree", "trempal").splitlines()]
names = collections.Counter(name for role, name, _ in nodes if role in ("image", "label"))
for name, count in (("Поле", 1), ("Смайлик", 1), ("Выход", 1), ("Мина", 7), (f"Жизни: {lives}", 1), ("Уровень 2", 1)):
    if names[name] != count:
        fail(f"{names[name]} controls named {name!r}, not {count}: {nodes}")
for title in ("Победа", "Победитель"):
    if ("dialog", title, "") not in nodes:
        fail(f"{title!r} is not a dialog: {nodes}")
if not any(role == "text" and name == "Введите своё имя" and labelled == "Введите своё имя"
           for role, name, labelled in nodes):
    fail(f"the name box is not labelled by «Введите своё имя»: {nodes}")

# A speech server that dies mid-game: the game plays on, ends at once on Ctrl+Q, and says nothing of it.
speechd.kill()
speechd.wait()
keys("F2", "Right", "Down", "Down", "Left", "F2")
keys("ctrl+q")
wait_for("the end of the program after the speech server died", lambda: game.poll() is not None, 5)
if game.returncode != 0:
    fail(f"the program ended with status {game.returncode}")
# But for the sanitizers' count of the library leaks they were told to pass over.
log = re.sub(r"-+\nSuppressions used:\n.*?-+\n\n?", "", open(os.path.join(work, "trempal.log")).read(), flags=re.S)
if log:
    fail(f"the game wrote to its error output: {log!r}")
print("PASS (said)")
sys.exit(0)
