#!/usr/bin/python3
"""The real program's accessibility tree over AT-SPI, as a screen reader reads it.

Starts Xvfb, the AT-SPI bus on it and the program with accessibility on, answers the greeting,
and reads the tree: the window is a frame named by its title; the frames are panels, the lists
lists, the buttons push buttons, the text boxes texts and the labels labels; every label that
names or counts lists is a label for them and they are labelled by it; only the top list of
"function set 4" is multi-selectable, and its selection can be read and made through its
table; no name begins or ends with blanks; the panels are read column by column, top to
bottom in each, and each panel's children line by line, left to right, as Tab walks them; the
roles are those of the window's table. Run inside a session bus of its own
(accessibility_tree.sh).

Usage: accessibility_tree.py PATH_TO_QUORVANE WINDOW_LAYOUT
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

LIMIT = 30  # seconds to wait for each step


class Failure(Exception):
    pass


def wait_for(what, probe):
    end = time.monotonic() + LIMIT
    while time.monotonic() < end:
        found = probe()
        if found:
            return found
        time.sleep(0.1)
    raise Failure("timed out waiting for " + what)


# The role a screen reader hears for each kind of control of the window's layout file; the
# decorative boxes and the file dialog component are not shown.
ROLES = {"Frame": "panel", "ListBox": "list", "CommandButton": "push button", "TextBox": "text",
         "Label": "label"}


def expected_roles(layout):
    counts = {}
    for line in open(layout):
        fields = line.split()
        if line.startswith("#") or len(fields) < 2 or fields[1] not in ROLES:
            continue
        counts[ROLES[fields[1]]] = counts.get(ROLES[fields[1]], 0) + 1
    return counts


def main(program, layout):
    work = tempfile.mkdtemp(prefix="quorvane-atspi.")
    processes = []
    try:
        read_fd, write_fd = os.pipe()
        xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-nolisten", "tcp", "-screen", "0", "1024x768x24"],
            pass_fds=[write_fd], stderr=subprocess.DEVNULL)
        processes.append(xvfb)
        os.close(write_fd)
        with os.fdopen(read_fd) as display:
            number = display.readline().strip()
        if not number:
            raise Failure("Xvfb did not start")
        os.environ["DISPLAY"] = ":" + number
        runtime = os.path.join(work, "runtime")
        os.mkdir(runtime, 0o700)
        env = dict(os.environ, XDG_RUNTIME_DIR=runtime, XDG_CONFIG_HOME=os.path.join(work, "config"),
                   XDG_DATA_HOME=os.path.join(work, "data"),
                   XDG_STATE_HOME=os.path.join(work, "state"), QT_QPA_PLATFORM="xcb",
                   QT_ACCESSIBILITY="1", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", LC_ALL="C.UTF-8")
        processes.append(subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                                          env=env, stderr=subprocess.DEVNULL))
        copy = os.path.join(work, "quorvane")
        shutil.copy(program, copy)
        log = open(os.path.join(work, "app.log"), "w")
        app = subprocess.Popen([copy], env=env, stdout=log, stderr=subprocess.STDOUT)
        processes.append(app)

        def search(name):
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name],
                                   capture_output=True, text=True).stdout.split()
            return found[0] if found else None

        box = wait_for("the greeting", lambda: search("^Quorvane$"))
        for _ in range(20):
            subprocess.run(["xdotool", "windowfocus", "--sync", box], stderr=subprocess.DEVNULL)
            subprocess.run(["xdotool", "key", "Return"], stderr=subprocess.DEVNULL)
            if not search("^Quorvane$"):
                break
            time.sleep(0.2)
        wait_for("the main window", lambda: search("^Quorvane - "))
        check_tree(expected_roles(layout))
        print("PASS: frame, roles, screen order, label relations, multi-selectable list and its"
              " selection, names without blanks at their ends")
        return 0
    except Failure as failure:
        print("FAIL:", failure, file=sys.stderr)
        path = os.path.join(work, "app.log")
        if os.path.exists(path):
            for line in open(path):
                print("  quorvane:", line.rstrip(), file=sys.stderr)
        return 1
    finally:
        for process in reversed(processes):
            process.terminate()
            try:
                process.wait(5)
            except subprocess.TimeoutExpired:
                process.kill()
        shutil.rmtree(work, ignore_errors=True)


def check_tree(expected):
    import pyatspi  # after DISPLAY is set: it finds the bus through the display

    def application():
        desktop = pyatspi.Registry.getDesktop(0)
        for k in range(desktop.childCount):
            found = desktop.getChildAtIndex(k)
            if found is not None and found.name == "Quorvane" and found.childCount > 0:
                return found
        return None

    app = wait_for("the program on the AT-SPI bus", application)
    frames = [app.getChildAtIndex(k) for k in range(app.childCount)]
    window = [f for f in frames if f.name.startswith("Quorvane - ")]
    if not window:
        raise Failure("no window named by its title: %s" % [f.name for f in frames])
    window = window[0]
    if window.getRole() != pyatspi.ROLE_FRAME:
        raise Failure("the window's role is %s, not frame" % window.getRoleName())

    nodes = []  # every node below the window but the items of lists

    def walk(node):
        nodes.append(node)
        if node.getRole() == pyatspi.ROLE_LIST:
            return
        for k in range(node.childCount):
            walk(node.getChildAtIndex(k))

    for k in range(window.childCount):
        walk(window.getChildAtIndex(k))

    for node in nodes + [window]:
        if node.name != node.name.strip():
            raise Failure("a %s is named with blanks at an end: %r" % (node.getRoleName(), node.name))

    def by(role, name):
        found = [n for n in nodes if n.getRole() == role and n.name == name]
        if len(found) != 1:
            raise Failure("%d nodes of role %s named %r" % (len(found), role, name))
        return found[0]

    counts = {}
    for node in nodes:
        counts[node.getRoleName()] = counts.get(node.getRoleName(), 0) + 1
    if counts != expected:
        raise Failure("roles below the window: %s, expected %s" % (counts, expected))

    def place(node):
        box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return box.x, box.y, box.height

    def check_order(parent, key, how):
        children = [parent.getChildAtIndex(k) for k in range(parent.childCount)]
        places = [key(place(child)) for child in children]
        if places != sorted(places):
            raise Failure("the children of %r are not read %s: %s" % (
                parent.name, how, [(c.name, place(c)) for c in children]))

    check_order(window, lambda p: (p[0], p[1], p[2]), "column by column, top to bottom")
    panels = [n for n in nodes if n.getRole() == pyatspi.ROLE_PANEL]
    for panel in panels:
        check_order(panel, lambda p: (p[1], p[0], p[2]), "line by line, left to right")
    first = window.getChildAtIndex(0).name
    if first != "function set 1 (misc)":
        raise Failure("the window's first child is %r, not function set 1" % first)

    def targets(node, relation):
        names = []
        for r in node.getRelationSet():
            if r.getRelationType() == relation:
                names += [r.getTarget(k).name for k in range(r.getNTargets())]
        return names

    LIST, LABEL = pyatspi.ROLE_LIST, pyatspi.ROLE_LABEL
    ties = [  # label, the lists it names or counts
        ("lst count", ["function set 1, list"]),
        ("listbox one:", ["listbox one:"]),
        ("listbox two:", ["listbox two:"]),
        ("status", ["listbox one:", "listbox two:"]),
    ]
    for label, lists in ties:
        found = targets(by(LABEL, label), pyatspi.RELATION_LABEL_FOR)
        if found != lists:
            raise Failure("label %r is a label for %s, expected %s" % (label, found, lists))
        for name in lists:
            labels = targets(by(LIST, name), pyatspi.RELATION_LABELLED_BY)
            if label not in labels:
                raise Failure("list %r is labelled by %s, not by %r" % (name, labels, label))
    frame3 = "function set 3 (two listbox's)"
    labels = targets(by(LIST, "listbox one:"), pyatspi.RELATION_LABELLED_BY)
    if labels != ["listbox one:", "status", frame3]:
        raise Failure("the list \"listbox one:\" is labelled by %s" % labels)

    top = "function set 4, top list"
    for node in nodes:
        if node.getRole() == LIST:
            several = node.getState().contains(pyatspi.STATE_MULTISELECTABLE)
            if several != (node.name == top):
                raise Failure("list %r is %smulti-selectable" % (node.name, "" if several else "not "))
    table = by(LIST, top).queryTable()
    if not (table.addRowSelection(0) and table.addRowSelection(2)):
        raise Failure("the top list's table refused a selection")
    selected = list(table.getSelectedRows())
    if selected != [0, 2]:
        raise Failure("the top list's selected rows are %s after selecting 0 and 2" % selected)
    item = by(LIST, top).getChildAtIndex(2)
    if not item.getState().contains(pyatspi.STATE_SELECTED):
        raise Failure("item 2 of the top list is not marked selected")


if __name__ == "__main__":
    sys.exit(main(os.path.realpath(sys.argv[1]), os.path.realpath(sys.argv[2])))
