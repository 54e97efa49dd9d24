#!/usr/bin/python3
"""Prints what a screen reader can read of one application on the accessibility bus.

atspi_tree.py PID: one line per accessible object of the application whose process is PID, in
tree order: "<depth> <role> | <name> | <text> | <labelled by> | <width>x<height>" (its extents on
the screen), newlines in names and texts shown as "\\n".
Exit status 1 when no application of that process is on the bus.
"""
import sys

import pyatspi


def flat(s):
    return (s or "").replace("\\", "\\\\").replace("\n", "\\n")


def text_of(acc):
    try:
        t = acc.queryText()
    except NotImplementedError:
        return ""
    return t.getText(0, -1)


def labelled_by(acc):
    names = []
    for relation in acc.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            for i in range(relation.getNTargets()):
                names.append(relation.getTarget(i).name)
    return ", ".join(names)


def size_of(acc):
    try:
        extents = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    except NotImplementedError:
        return "0x0"
    return "%dx%d" % (extents.width, extents.height)


def walk(acc, depth, out):
    out.append("%d %s | %s | %s | %s | %s" % (depth, acc.getRoleName(), flat(acc.name), flat(text_of(acc)),
                                              flat(labelled_by(acc)), size_of(acc)))
    for i in range(acc.childCount):
        child = acc.getChildAtIndex(i)
        if child is not None:
            walk(child, depth + 1, out)


def main():
    pid = int(sys.argv[1])
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        try:
            if app is None or app.get_process_id() != pid:
                continue
        except Exception:
            continue
        out = []
        walk(app, 0, out)
        print("\n".join(out))
        return 0
    print("no application of process %d on the accessibility bus" % pid, file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
