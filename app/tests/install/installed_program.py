"""Starts the installed program with a recording and reads what it shows through the
accessibility tree the desktop sees: the recording's window, then Record/Add Device... with the
simulated camera's family in its list. Ends the program with File/Exit and checks its exit code.
usage: installed_program.py PROGRAM RECORDING"""

import os
import subprocess
import sys
import time

import pyatspi

TIMEOUT = 60


def wait_for(what, find):
    end = time.monotonic() + TIMEOUT
    while time.monotonic() < end:
        found = find()
        if found is not None:
            return found
        time.sleep(0.25)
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


def press(node):
    """A real click on the middle of the control, through the X server."""
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    x, y = box.x + box.width // 2, box.y + box.height // 2
    subprocess.run(["xdotool", "mousemove", "--sync", str(x), str(y), "click", "1"], check=True)


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def main():
    program, recording = sys.argv[1], sys.argv[2]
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

    record = wait_for("the Record menu", lambda: find_node(
        app, lambda n: named(pyatspi.ROLE_MENU, "Record")(n) and showing(n)))
    press(record)
    add_device = wait_for("Record/Add Device...", lambda: find_node(
        app, lambda n: named(pyatspi.ROLE_MENU_ITEM, "Add Device")(n) and showing(n)))
    press(add_device)
    camera = wait_for("the simulated camera in the device list", lambda: find_node(
        program_node(process.pid), lambda n: n.getRole() in (
            pyatspi.ROLE_LIST_ITEM, pyatspi.ROLE_TABLE_CELL) and "Simulated camera" in (n.name or "")))
    print(f"listed: {camera.name}")
    cancel = wait_for("the dialog's Cancel", lambda: find_node(
        program_node(process.pid), named(pyatspi.ROLE_PUSH_BUTTON, "Cancel")))
    press(cancel)

    file_menu = wait_for("the File menu", lambda: find_node(
        program_node(process.pid), lambda n: named(pyatspi.ROLE_MENU, "File")(n) and showing(n)))
    press(file_menu)
    exit_item = wait_for("File/Exit", lambda: find_node(
        program_node(process.pid),
        lambda n: named(pyatspi.ROLE_MENU_ITEM, "Exit")(n) and showing(n)))
    press(exit_item)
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
