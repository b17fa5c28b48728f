"""Starts the installed program with a recording and reads what it shows through the
accessibility tree the desktop sees: the recording's window, then Record/Add Video or Device...,
Live Camera, with the simulated camera in the device selection's list. Ends the program with File/Exit and checks its exit code.
usage: installed_program.py PROGRAM RECORDING"""

import os
import subprocess
import sys
import time

import pyatspi

TIMEOUT = 60


def wait_for(what, find, timeout=TIMEOUT):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        found = find()
        if found is not None:
            return found
        time.sleep(0.25)
    if timeout < TIMEOUT:
        return None
    sys.exit(f"FAIL: {what} did not appear within {TIMEOUT} s")


def walk(node, depth=0):
    if node is None or depth > 40:
        return
    yield node
    try:
        children = list(node)
    except Exception:
        return
    for child in children:
        yield from walk(child, depth + 1)


def program_node(pid):
    for app in pyatspi.Registry.getDesktop(0):
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:
            continue
    return None


def find_node(root, test):
    for node in walk(root):
        try:
            if test(node):
                return node
        except Exception:
            continue
    return None


def named(role, text):
    return lambda node: node.getRole() == role and text in (node.name or "")


def menu_command(text):
    """A showing menu title or command whose text (before its shortcut) is text."""
    return lambda node: (node.getRole() == pyatspi.ROLE_MENU_ITEM and
                         (node.name or "").split("\t")[0] == text and showing(node))


def press(node):
    """A real click on the middle of the control, through the X server."""
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    x, y = box.x + box.width // 2, box.y + box.height // 2
    subprocess.run(["xdotool", "mousemove", "--sync", str(x), str(y), "click", "1"], check=True)


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def choose(app, title, command):
    """Opens a menu of the menu bar with a click and clicks one of its commands. The menu bar
    is rebuilt while the program sets up its windows, so a click that opened nothing is made
    again."""
    end = time.monotonic() + TIMEOUT
    while time.monotonic() < end:
        press(wait_for(f"the {title} menu", lambda: find_node(app, menu_command(title))))
        item = wait_for(f"{title}/{command}", lambda: find_node(app, menu_command(command)), 3)
        if item is not None:
            press(item)
            return
        subprocess.run(["xdotool", "key", "Escape"], check=True)
    sys.exit(f"FAIL: {title}/{command} could not be chosen within {TIMEOUT} s")


def main():
    program, recording = sys.argv[1], sys.argv[2]
    # The accessibility registry runs before the program starts, so that the program finds
    # it to announce itself to.
    pyatspi.Registry.getDesktop(0).childCount
    errors_file = open("program.err", "w+")
    process = subprocess.Popen([program, recording], stderr=errors_file, text=True)
    try:
        run(process, recording, errors_file)
    finally:
        if process.poll() is None:
            process.kill()


def run(process, recording, errors_file):
    app = wait_for("the program on the accessibility bus", lambda: program_node(process.pid))
    name = os.path.splitext(os.path.basename(recording))[0]
    wait_for(f"a window of {name}", lambda: find_node(app, lambda n: n.getRole() in (
        pyatspi.ROLE_FRAME, pyatspi.ROLE_INTERNAL_FRAME, pyatspi.ROLE_WINDOW)
        and name in (n.name or "")))

    choose(app, "Record", "Add Video or Device...")
    press(wait_for("the Live Camera choice", lambda: find_node(
        app, lambda n: (n.name or "") == "Live Camera" and showing(n))))
    press(wait_for("the session choice's OK", lambda: find_node(
        app, lambda n: named(pyatspi.ROLE_PUSH_BUTTON, "OK")(n) and showing(n))))
    camera = wait_for("the simulated camera in the device list", lambda: find_node(
        app, lambda n: n.getRole() in (pyatspi.ROLE_LIST_ITEM, pyatspi.ROLE_TABLE_CELL) and
        "Simulated camera" in (n.name or "")))
    print(f"listed: {camera.name}")
    press(wait_for("the dialog's Cancel", lambda: find_node(
        app, lambda n: named(pyatspi.ROLE_PUSH_BUTTON, "Cancel")(n) and showing(n))))

    choose(app, "File", "Exit")
    try:
        process.wait(timeout=TIMEOUT)
    except subprocess.TimeoutExpired:
        process.kill()
        sys.exit("FAIL: the program did not end after File/Exit")
    errors_file.seek(0)
    errors = errors_file.read()
    if process.returncode != 0 or "Sanitizer" in errors:
        sys.exit(f"FAIL: exit code {process.returncode}\n{errors}")
    print("the installed program opened the recording, listed the simulated camera and ended")


if __name__ == "__main__":
    main()
