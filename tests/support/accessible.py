#!/usr/bin/python3
# The running game's accessible tree over AT-SPI, as a screen reader reads it: where a control stands on the
# screen, and the whole tree, for the scripts that need a place no layout table gives (a menu bar's titles).
#
# usage: accessible.py middle APP NAME [ROLE]   the screen point at the middle of the first control of that name
#                                               (and role) in the application APP: X Y
#        accessible.py tree APP                 each control, a line: ROLE | NAME | the names that label it
# Waits up to 10 s for the application and the control to come up; fails saying so when they do not.
import sys
import time

import pyatspi


def walk(accessible):
    yield accessible
    for i in range(accessible.childCount):
        child = accessible.getChildAtIndex(i)
        if child is not None:
            yield from walk(child)


def application(name):
    return next((a for a in pyatspi.Registry.getDesktop(0) if a and a.name == name), None)


def middle(app, name, role=None):
    for a in walk(app):
        if a.name == name and (role is None or a.getRoleName() == role):
            e = a.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            if e.width > 0 and e.height > 0:
                return f"{e.x + e.width // 2} {e.y + e.height // 2}"
    return None


def tree(app):
    lines = []
    for a in walk(app):
        labelled = [r.getTarget(0).name for r in a.getRelationSet()
                    if r.getRelationType() == pyatspi.RELATION_LABELLED_BY]
        lines.append(f"{a.getRoleName()} | {a.name} | {','.join(labelled)}")
    return "\n".join(lines)


def main(what, app_name, *words):
    deadline = time.monotonic() + 10
    while True:
        app = application(app_name)
        found = app and (middle(app, *words) if what == "middle" else tree(app))
        if found:
            print(found)
            return 0
        if time.monotonic() > deadline:
            print(f"accessible.py: no {' '.join(words) or 'tree'} in {app_name}", file=sys.stderr)
            return 1
        time.sleep(0.1)


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
