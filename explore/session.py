"""A private desktop for one run: X server, window manager, session and accessibility buses, a
scratch home with its own registry and XDG folders, and the program under the sanitizers."""

import ctypes
import os
import re
import shutil
import signal
import subprocess
import tempfile

import userfiles

_libc = ctypes.CDLL(None, use_errno=True)


def die_with_parent():
    # Whatever this run starts ends with it, however it ends.
    _libc.prctl(1, signal.SIGKILL)  # PR_SET_PDEATHSIG

SANITIZER_MARKS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:",
                   "SUMMARY: UndefinedBehaviorSanitizer", "ERROR: UndefinedBehaviorSanitizer")
FRAME_LINE = re.compile(r"#\d+ 0x[0-9a-f]+ in (.+?) (\S+):\d+(:\d+)?$")


def sanitizer_report(text):
    return any(mark in text for mark in SANITIZER_MARKS)


def first_own_frame(text):
    """The function of the report's first stack frame in the project's own sources (those of
    the build it ran from, wherever that tree is)."""
    for line in text.splitlines():
        match = FRAME_LINE.search(line)
        if match and not match.group(2).startswith("/usr/") and "sanitizer" not in match.group(2):
            return match.group(1).split("(")[0].split(" ")[-1]
    return "?"


def report_kind(text):
    for kind in ("heap-use-after-free", "heap-buffer-overflow", "stack-use-after-return",
                 "stack-buffer-overflow", "use-after-poison", "SEGV", "double-free",
                 "LeakSanitizer", "runtime error"):
        if kind in text:
            return kind
    return "report"


class Session:
    def __init__(self, repo, build, work):
        self.repo = repo
        self.build = build
        self.work = work
        self.procs = []
        self.program = None
        self.env = None
        self.user_files = []
        self.hashes = {}
        self.stderr_file = None
        self.runtime = None

    # -- desktop ---------------------------------------------------------------------------
    def start(self):
        if os.path.exists(self.work):
            shutil.rmtree(self.work)
        home = os.path.join(self.work, "home")
        self.home = home
        self.output = os.path.join(home, "output")
        dirs = {"XDG_CONFIG_HOME": "xdg/config", "XDG_DATA_HOME": "xdg/data",
                "XDG_CACHE_HOME": "xdg/cache", "REELMARK_REGISTRY_DIR": "registry"}
        env = {k: v for k, v in os.environ.items()
               if not k.startswith(("XDG_", "DBUS_", "QT_", "REELMARK_", "AT_SPI"))}
        for key, sub in dirs.items():
            path = os.path.join(home, sub)
            os.makedirs(path, mode=0o700, exist_ok=True)
            env[key] = path
        # The runtime folder holds the program's single-instance socket, whose path the system
        # keeps under 108 bytes: a short folder of the session's own, as /run/user/ is, so that
        # sessions in long work folders side by side do not hand files to each other.
        self.remove_runtime()
        self.runtime = tempfile.mkdtemp(prefix="rm-explore-")
        env["XDG_RUNTIME_DIR"] = self.runtime
        os.makedirs(self.output)
        # The desktop opens nothing a link or a help file names: no browser, no network.
        tools = os.path.join(self.work, "desktop-tools")
        os.makedirs(tools)
        with open(os.path.join(tools, "xdg-open"), "w") as f:
            f.write("#!/bin/sh\necho \"$@\" >> \"%s/opened.txt\"\n" % self.work)
        os.chmod(os.path.join(tools, "xdg-open"), 0o755)
        env["PATH"] = tools + ":" + env.get("PATH", "/usr/bin:/bin")
        env["HOME"] = home
        env["LANG"] = env["LC_ALL"] = "C.UTF-8"
        env["QT_QPA_PLATFORM"] = "xcb"
        env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        env["QT_ACCESSIBILITY"] = "1"
        env["REELMARK_DRIVER_PATH"] = os.path.join(self.build, "devices", "sim")
        env["ASAN_OPTIONS"] = "detect_leaks=1"
        env["LSAN_OPTIONS"] = ("suppressions=%s/testsupport/lsan.supp:print_suppressions=0"
                               % self.repo)
        env["UBSAN_OPTIONS"] = "print_stacktrace=1:halt_on_error=1"

        read_fd, write_fd = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0",
                                 "1280x1024x24", "-nolisten", "tcp", "-noreset"],
                                pass_fds=(write_fd,), stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL, start_new_session=True, preexec_fn=die_with_parent)
        self.procs.append(xvfb)
        os.close(write_fd)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(read_fd, 16)
            if not chunk:
                raise RuntimeError("the X server did not start")
            number += chunk
        os.close(read_fd)
        env["DISPLAY"] = ":" + number.decode().strip()

        bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env,
                               start_new_session=True, preexec_fn=die_with_parent)
        self.procs.append(bus)
        env["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().decode().strip()
        self.env = env
        self.procs.append(subprocess.Popen(["openbox", "--sm-disable"], env=env,
                                           stdout=subprocess.DEVNULL,
                                           stderr=subprocess.DEVNULL, start_new_session=True, preexec_fn=die_with_parent))
        # The accessibility bus, started on the session bus as a desktop starts it.
        subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                        "/org/a11y/bus", "org.a11y.Bus.GetAddress"], env=env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=20)
        subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                        "/org/a11y/bus", "org.freedesktop.DBus.Properties.Set",
                        "string:org.a11y.Status", "string:IsEnabled", "variant:boolean:true"],
                       env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       timeout=20)
        # The accessibility client of this process talks to the private buses.
        for key in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"):
            os.environ[key] = env[key]

        self.user_files = userfiles.make(self.repo, self.build, home)
        # The program folder holds the program only, so option files it writes stay private.
        bin_dir = os.path.join(self.work, "bin")
        os.makedirs(bin_dir)
        self.binary = os.path.join(bin_dir, "reelmark")
        source = os.path.join(self.build, "app", "reelmark")
        try:
            os.link(source, self.binary)
        except OSError:
            shutil.copy2(source, self.binary)
        # No update server can be reached from here: the start-up check is off, as a user
        # turns it off in Program Options.
        with open(os.path.join(env["REELMARK_REGISTRY_DIR"], "HKEY_LOCAL_MACHINE.reg"), "w") as f:
            f.write("; Registry hive HKEY_LOCAL_MACHINE, UTF-8\n\n"
                    "[HKEY_LOCAL_MACHINE\\Software\\Tolvar\\Vidra OS\\Options]\n"
                    "\"Update : bUpdateCheck\"=dword:00000000\n")
        regsvr = os.path.join(self.build, "platform", "com", "regsvr")
        levora = os.path.join(self.build, "lutcontrol", "libLevora.so")
        if os.path.exists(regsvr) and os.path.exists(levora):
            subprocess.run([regsvr, levora], env=env, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, timeout=60)
        self.hashes = userfiles.hashes(self.user_files)
        self.stamps = {p: userfiles.stamp(p) for p in self.user_files}

    def start_program(self, files=()):
        """Starts the program on the home as it stands, with the files given as a shell hands
        them over (a relative path is taken from the home); the output of every start of a
        run goes to one file."""
        self.stderr_path = os.path.join(self.work, "program.stderr")
        if self.stderr_file is not None:
            self.stderr_file.close()
        self.stderr_file = open(self.stderr_path, "ab")
        self.program = subprocess.Popen([self.binary, *files], cwd=self.home, env=self.env,
                                        stdout=self.stderr_file, stderr=subprocess.STDOUT,
                                        start_new_session=True, preexec_fn=die_with_parent)

    def second_start(self, path, timeout=30):
        """Starts the program again with a file (a relative path is taken from the home, where
        every start runs); returns (exit code or None, output)."""
        proc = subprocess.Popen([self.binary, path], cwd=self.home, env=self.env,
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                start_new_session=True, preexec_fn=die_with_parent)
        try:
            out, _ = proc.communicate(timeout=timeout)
            return proc.returncode, out.decode(errors="replace")
        except subprocess.TimeoutExpired:
            os.killpg(proc.pid, signal.SIGKILL)
            out, _ = proc.communicate()
            return None, out.decode(errors="replace")

    def program_output(self):
        self.stderr_file.flush()
        with open(self.stderr_path, "rb") as f:
            return f.read().decode(errors="replace")

    def main_thread_stack(self):
        """Where the program's main thread is, read by the debugger; empty when it cannot be."""
        try:
            result = subprocess.run(["gdb", "-p", str(self.program.pid), "-batch", "-nx",
                                     "-ex", "thread 1", "-ex", "bt 30"],
                                    stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                    text=True, timeout=120)
        except (OSError, subprocess.TimeoutExpired):
            return ""
        return "\n".join(l for l in result.stdout.splitlines() if l.startswith("#"))

    def changed_files(self):
        # A file whose size, time and inode stand as they did is not read again: any write or
        # replacement changes one of them.
        touched = [p for p in self.user_files if userfiles.stamp(p) != self.stamps[p]]
        now = userfiles.hashes(touched)
        return [os.path.relpath(p, self.home) for p in touched if now[p] != self.hashes[p]]

    def accept_changes(self, paths):
        """Takes the files (relative to the home) as they are now as their state to keep."""
        for path in paths:
            full = os.path.join(self.home, path)
            self.hashes.update(userfiles.hashes([full]))
            self.stamps[full] = userfiles.stamp(full)

    def stop(self):
        if self.program and self.program.poll() is None:
            try:
                os.killpg(self.program.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            self.program.wait()
        for proc in reversed(self.procs):
            try:
                os.killpg(proc.pid, signal.SIGTERM)
            except ProcessLookupError:
                continue
            try:
                proc.wait(timeout=5)
            except subprocess.TimeoutExpired:
                os.killpg(proc.pid, signal.SIGKILL)
                proc.wait()
        self.procs = []
        self.remove_runtime()

    def remove_runtime(self):
        if self.runtime:
            shutil.rmtree(self.runtime, ignore_errors=True)
            self.runtime = None
