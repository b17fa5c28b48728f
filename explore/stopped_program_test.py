#!/usr/bin/python3
"""The explorer's oracle against a program whose event loop stops answering (a process stopped
with SIGSTOP answers no more than one that spins): the run must fail as a hang, between steps
and at the exit alike, and not wait on it.

  stopped_program_test.py --build DIR
"""

import argparse
import os
import random
import signal
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import explore  # noqa: E402

CASES = {
    "a step": lambda ex: ex.step({"do": "wait"}),
    "the exit": lambda ex: ex.finish(),
}


def run_case(build, name):
    with tempfile.TemporaryDirectory() as work:
        ex = explore.Explorer(build, work, random.Random(0))
        try:
            ex.start()
            os.kill(ex.session.program.pid, signal.SIGSTOP)
            CASES[name](ex)
            return "no failure"
        except explore.Failure as failure:
            return failure.signature
        finally:
            ex.stop()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--case", choices=CASES)
    args = parser.parse_args()
    if args.case:
        print(run_case(os.path.abspath(args.build), args.case))
        return 0
    # Each case in a process of its own: the accessibility library keeps talking to the first
    # bus it met.
    failed = 0
    for name in CASES:
        result = subprocess.run([sys.executable, "-B", os.path.abspath(__file__), "--build",
                                 args.build, "--case", name], stdout=subprocess.PIPE, text=True)
        lines = result.stdout.strip().splitlines()
        got = lines[-1] if lines else "no result (exit code %d)" % result.returncode
        ok = got == "hang"
        failed += not ok
        print("%s: stopped program after %s: %s" % ("ok" if ok else "FAIL", name, got),
              flush=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
