"""Tests of the tour runner: how it scores a tour and a planted break, and that it leaves no program running.

The programs are stand-ins: small scripts under the names of the real ones, which write the lines a tour would
and wait or end as told by their arguments.
"""

import os
import signal
import subprocess
import sys
import tempfile
import textwrap
import time
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tools"))
import tours  # noqa: E402

# Each stand-in runs under its own name (argv[0]), as the real programs do, so that the runner knows it.
STAND_IN = '#!/bin/bash\nexec -a "$0" {python} -c {code} "$@"\n'

SERVER = textwrap.dedent("""
    import sys, time
    print("zqserver ready: login 4000 zone 4001 admin 4002", flush=True)
    time.sleep(600)
""")

# The client's last argument says what it does: "lines:EXIT:LINE|LINE" writes the lines to the log named before it
# and ends with EXIT; "hang" starts a child in its group and waits; "escape" starts a child in a session of its own
# whose arguments name the run's folder, then waits.
CLIENT = textwrap.dedent("""
    import os, subprocess, sys, time
    log, what = sys.argv[-2], sys.argv[-1]
    home = sys.argv[sys.argv.index("--home") + 1]
    if what.startswith("lines:"):
        _, code, lines = what.split(":", 2)
        with open(log, "w") as out:
            out.write("".join(line + "\\n" for line in lines.split("|") if line))
        sys.exit(int(code))
    if what == "hang":
        subprocess.Popen(["sleep", "600"])
    if what == "escape":
        own = open("/proc/self/cmdline", "rb").read().split(b"\\0")[0].decode()
        subprocess.Popen([own.replace("zqclient", "zqpeer"), "--home", home], start_new_session=True)
    time.sleep(600)
""")


def make_programs(folder: Path) -> Path:
    folder.mkdir(parents=True, exist_ok=True)
    for name, code in [("zqserver", SERVER), ("zqclient", CLIENT), ("zqpeer", "import time; time.sleep(600)")]:
        path = folder / name
        quoted = "'" + code.replace("'", "'\\''") + "'"
        path.write_text(STAND_IN.format(python=sys.executable, code=quoted))
        path.chmod(0o755)
    return folder


def client(what: str, exit_code: int = 0) -> tours.Client:
    return tours.Client("main", lambda run: [str(run.out / "tour.log"), what], exit_code=exit_code)


def tour(what: str, exit_code: int = 0, planted: tours.Break | None = None, timeout: int = 60) -> tours.Tour:
    return tours.Tour(name="fake", clients=[client(what, exit_code)], timeout=timeout, logs=["tour.log"],
                      planted=planted)


def alive(pid: int) -> bool:
    try:
        state = Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()[0]
    except OSError:
        return False
    return state != "Z"


class Scoring(unittest.TestCase):
    """A tour passes when all its checks pass; a break row when its break was caught, and only then."""

    def setUp(self) -> None:
        self.scratch = tempfile.TemporaryDirectory()
        self.root = Path(self.scratch.name)
        self.bin = make_programs(self.root / "bin")

    def tearDown(self) -> None:
        tours.end_leftovers(self.root)
        self.scratch.cleanup()

    def verdict(self, row: tours.Tour) -> tours.Verdict:
        return tours.run_tour(self.bin, self.root / "tours", row, "800x600", False, 1)

    def test_rows(self) -> None:
        lifted = tours.Break("the rule")
        only_bind = tours.Break("the rule", caught_by="^bind")
        cases = [
            # (what the row is, client's lines and exit, expected exit, break, passes, what caught it)
            ("all checks pass", "lines:0:PASS one|PASS two", 0, None, True, []),
            ("a check fails", "lines:1:PASS one|FAIL two", 1, None, False, []),
            ("no checks at all", "lines:0:", 0, None, False, []),
            ("exit code other than expected", "lines:1:PASS one", 0, None, False, []),
            ("break caught", "lines:1:PASS one|FAIL bind answer", 1, lifted, True, ["bind answer"]),
            ("break caught by the named check", "lines:1:FAIL other|FAIL bind answer", 1, only_bind, True,
             ["bind answer"]),
            ("break caught by another check only", "lines:1:PASS bind answer|FAIL other", 1, only_bind, False, []),
            ("break not caught: all pass", "lines:0:PASS one|PASS bind answer", 1, lifted, False, []),
            ("break not caught though the client said so", "lines:1:PASS one", 1, lifted, False, []),
            ("break caught but the client said all was well", "lines:0:FAIL bind answer", 1, lifted, False,
             ["bind answer"]),
        ]
        for name, what, code, planted, passes, caught in cases:
            with self.subTest(name):
                verdict = self.verdict(tour(what, code, planted))
                self.assertEqual(verdict.ok, passes, verdict.problems)
                self.assertEqual(verdict.caught, caught)

    def test_break_seen_in_own_lines(self) -> None:
        # A tour that judges its own lines: what caught the break comes from them, and its other checks still count.
        def lines(run: tours.Run) -> list[str]:
            return tours.read_lines(run.out / "tour.log")

        def row(what: str, summary: bool = True) -> tours.Tour:
            return tours.Tour(name="fake", clients=[client(what, 1)],
                              assess=lambda run: (sum(line.startswith("PASS") for line in lines(run)), []),
                              judge=lambda run: [("the summary counts it", summary)],
                              planted=tours.Break("a clean picture", seen=lambda run: [
                                  line for line in lines(run) if line.startswith("FAIL SMOKE")]))

        caught = self.verdict(row("lines:1:FAIL SMOKE fog|PASS the summary"))
        self.assertTrue(caught.ok, caught.problems)
        self.assertEqual(caught.caught, ["FAIL SMOKE fog"])
        missed = self.verdict(row("lines:1:PASS SMOKE fog|PASS the summary"))
        self.assertFalse(missed.ok)
        self.assertIn("the break was not caught: no check failed", missed.problems)
        unjudged = self.verdict(row("lines:1:FAIL SMOKE fog", summary=False))
        self.assertFalse(unjudged.ok)
        self.assertIn("FAIL the summary counts it", unjudged.problems)


class Cleanup(unittest.TestCase):
    """Every program that a tour started ends with it, however the tour or the runner ends."""

    def setUp(self) -> None:
        self.scratch = tempfile.TemporaryDirectory()
        self.root = Path(self.scratch.name)
        self.bin = make_programs(self.root / "bin")
        self.out = self.root / "tours"

    def tearDown(self) -> None:
        tours.end_leftovers(self.root)
        self.scratch.cleanup()

    def assert_none_left(self) -> None:
        self.assertEqual([pid for pid in tours.leftovers(self.root) if alive(pid)], [])

    def test_failed_and_timed_out_tours_leave_nothing(self) -> None:
        for name, row in [("failed", tour("lines:1:FAIL one")), ("timed out", tour("hang", timeout=2))]:
            with self.subTest(name):
                verdict = tours.run_tour(self.bin, self.out, row, "800x600", False, 1)
                self.assertFalse(verdict.ok)
                self.assert_none_left()
                # The child that the hanging client started in its group went with it.
                self.assertEqual(subprocess.run(["pgrep", "-f", "^sleep 600$", "-P", str(os.getpid())],
                                                capture_output=True).stdout, b"")

    def test_run_again_ends_what_an_earlier_run_left(self) -> None:
        # A program of an earlier run in a session of its own, as a killed runner leaves it.
        folder = self.out / "fake"
        folder.mkdir(parents=True)
        left = subprocess.Popen([str(self.bin / "zqserver"), "--state", str(folder / "ServerState")],
                                stdout=subprocess.DEVNULL, start_new_session=True)
        try:
            deadline = time.monotonic() + 20
            while left.pid not in tours.leftovers(self.root) and time.monotonic() < deadline:
                time.sleep(0.05)
            self.assertIn(left.pid, tours.leftovers(self.root))
            tours.run_tour(self.bin, self.out, tour("lines:0:PASS one"), "800x600", False, 1)
            left.wait(timeout=10)
            self.assert_none_left()
        finally:
            if left.poll() is None:
                left.kill()
                left.wait()

    def test_runner_killed_by_a_signal_stops_its_programs(self) -> None:
        script = textwrap.dedent(f"""
            import sys
            sys.path.insert(0, {str(Path(tours.__file__).parent)!r})
            import tours
            row = tours.Tour(name="slow", clients=[tours.Client("main", lambda run: ["log", "escape"])], timeout=600)
            tours.TOURS = {{"slow": row}}
            sys.argv = ["tours", "--bin", {str(self.bin)!r}, "--out", {str(self.out)!r}, "slow"]
            sys.exit(tours.main())
        """)
        runner = subprocess.Popen([sys.executable, "-c", script], stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL)
        try:
            # The server, the client and the peer that the client let go into a session of its own.
            deadline = time.monotonic() + 30
            while len(tours.leftovers(self.root)) < 3 and time.monotonic() < deadline:
                time.sleep(0.05)
            started = tours.leftovers(self.root)
            self.assertEqual(len(started), 3)
            runner.send_signal(signal.SIGTERM)
            self.assertEqual(runner.wait(timeout=30), 128 + signal.SIGTERM)
            # What the runner started in its own groups has ended; the peer that left them is ended by the next run
            # of the tour.
            survivors = [pid for pid in started if alive(pid)]
            self.assertEqual(len(survivors), 1)
            tours.run_tour(self.bin, self.out, tours.Tour(name="slow", clients=[client("lines:0:PASS one")],
                                                          logs=["tour.log"]), "800x600", False, 1)
            self.assert_none_left()
        finally:
            if runner.poll() is None:
                runner.kill()
                runner.wait()


if __name__ == "__main__":
    unittest.main()
