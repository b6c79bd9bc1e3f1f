"""Tests of the tour runner: how it scores a tour and a planted break, and that it leaves no program running.

The programs are stand-ins: small scripts under the names of the real ones, which write the lines a tour would
and wait or end as told by their arguments.
"""

import concurrent.futures
import json
import os
import signal
import subprocess
import sys
import tempfile
import threading
import textwrap
import time
import unittest
import unittest.mock
import zlib
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tools"))
import tours  # noqa: E402

# Each stand-in runs under its own name (argv[0]), as the real programs do, so that the runner knows it.
STAND_IN = '#!/bin/bash\nexec -a "$0" {python} -c {code} "$@"\n'

SERVER = textwrap.dedent("""
    import os, sys, time
    # As the real server does, it keeps its console's secret in its state folder before it says it is ready.
    if "--state" in sys.argv:
        state = sys.argv[sys.argv.index("--state") + 1]
        os.makedirs(state, exist_ok=True)
        with open(os.path.join(state, "console-secret"), "w") as out:
            out.write("secret\\n")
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

    def test_a_row_that_counts_nothing_fails(self) -> None:
        # A tour judged from its files alone, of which the run wrote none that it names: 0 of 0 is no pass.
        row = tours.Tour(name="fake", clients=[client("lines:0:")], assess=lambda run: (0, []))
        verdict = self.verdict(row)
        self.assertFalse(verdict.ok)
        self.assertIn("no check was counted, so the run showed nothing", verdict.problems)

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


class BreakRows(unittest.TestCase):
    """The table of tours: every planted break names what must catch it, and the default run holds one of each family."""

    @staticmethod
    def family(name: str) -> str:
        return "visual-qa" if name.startswith("visual-qa") else name.split("-")[0]

    def test_every_break_names_what_catches_it(self) -> None:
        # A break caught by "any failing check" would pass on a run that failed for another reason.
        vague = [tour.name for tour in tours.TOURS.values()
                 if tour.planted and not tour.planted.caught_by and not tour.planted.seen]
        self.assertEqual(vague, [])

    def test_the_default_run_holds_a_break_of_every_family(self) -> None:
        default = [tour for tour in tours.TOURS.values() if not tour.long_only]
        families = {self.family(tour.name) for tour in tours.TOURS.values()}
        broken = {self.family(tour.name) for tour in default if tour.planted}
        self.assertEqual(sorted(families - broken), [])
        self.assertIn("morning-full", [tour.name for tour in default])


def write_png(path: Path, rows: list[bytes], channels: int = 3) -> None:
    """A picture whose rows use each of the PNG's row filters in turn, as an encoder that picks per row might."""
    width, stride = len(rows[0]) // channels, len(rows[0])
    packed, previous = b"", bytes(stride)
    for y, row in enumerate(rows):
        kind = y % 5
        line = bytearray()
        for i, value in enumerate(row):
            left = row[i - channels] if i >= channels else 0
            up, corner = previous[i], previous[i - channels] if i >= channels else 0
            guess = left + up - corner
            paeth = min((abs(guess - left), 0, left), (abs(guess - up), 1, up), (abs(guess - corner), 2, corner))[2]
            line.append((value - (0, left, up, (left + up) >> 1, paeth)[kind]) & 255)
        packed += bytes([kind]) + bytes(line)
        previous = row

    def chunk(kind: bytes, body: bytes) -> bytes:
        return len(body).to_bytes(4, "big") + kind + body + zlib.crc32(kind + body).to_bytes(4, "big")

    header = width.to_bytes(4, "big") + len(rows).to_bytes(4, "big") + bytes([8, 2 if channels == 3 else 6, 0, 0, 0])
    path.write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(packed))
                     + chunk(b"IEND", b""))


class LobbyPictures(unittest.TestCase):
    """The lobby tour's pictures are judged by what they show and by where the client stood when it took them."""

    def setUp(self) -> None:
        self.scratch = tempfile.TemporaryDirectory()
        self.folder = Path(self.scratch.name)
        (self.folder / "out").mkdir()
        self.drawn = [bytes((x * 7 + y * 13 + (x * y) % 31) & 255 for x in range(160 * 3)) for y in range(120)]

    def tearDown(self) -> None:
        self.scratch.cleanup()

    def test_pictures(self) -> None:
        write_png(self.folder / "drawn.png", self.drawn)
        self.assertEqual(tours.png_pixels(self.folder / "drawn.png"), (160, 120, 3, self.drawn))
        cases = [
            ("a drawn page", self.drawn, 3, "160x120", ""),
            ("a drawn page with alpha", [bytes(v for x in range(160) for v in (*row[x * 3:x * 3 + 3], 255))
                                         for row in self.drawn], 4, "160x120", ""),
            ("a blank page", [bytes(160 * 3)] * 120, 3, "160x120", "a blank page"),
            ("another size than the window", self.drawn, 3, "800x600", "not the window's 800x600"),
        ]
        for name, rows, channels, size, problem in cases:
            with self.subTest(name):
                write_png(self.folder / "shot.png", rows, channels)
                found = tours.picture_problem(self.folder / "shot.png", size)
                self.assertIn(problem, found) if problem else self.assertEqual(found, "")
        (self.folder / "shot.png").write_bytes(b"not a picture")
        self.assertIn("unreadable", tours.picture_problem(self.folder / "shot.png", "160x120"))

    def test_page_and_camera(self) -> None:
        write_png(self.folder / "out" / "step4_lobby_select_empty.png", self.drawn)
        write_png(self.folder / "out" / "step4_lobby_race.png", self.drawn)
        select = "[zq] tour step4_lobby_select_empty: lobby Select, track c_02_01, session CharSelect, camera (0.00, 23.50, 11.10)"
        cases = [
            ("shot on its page once its track moved the camera",
             "lobby Race, track c_02_01_01, session CharSelect, camera (0.00, -11.46, -19.00)", []),
            ("shot while the camera still stood at the page before",
             "lobby Race, track c_02_01_01, session CharSelect, camera (0.00, 23.50, 11.10)",
             ["picture step4_lobby_race taken after its camera track c_02_01_01 moved the camera, still at "
              "(0.0, 23.5, 11.1)"]),
            ("shot on another page", "lobby Select, track c_02_01, session CharSelect, camera (0.00, 23.50, 11.10)",
             ["picture step4_lobby_race taken on lobby Race, not Select"]),
        ]
        for name, race, failed in cases:
            with self.subTest(name):
                (self.folder / "client_main.log").write_text(f"{select}\n[zq] tour step4_lobby_race: {race}\n")
                run = tours.Run(tours.TOURS["lobby"], self.folder, self.folder / "out", "160x120", False)
                checks = tours.lobby_judge(run)
                self.assertEqual([name for name, ok in checks if not ok], failed)
                self.assertGreaterEqual(len(checks), 4)

    def test_long_rows_judge_their_pages(self) -> None:
        """The language row's and the check row's pictures are judged page by page too, not only found."""
        write_png(self.folder / "out" / "lang_uk_race.png", self.drawn)
        write_png(self.folder / "out" / "lang_uk_shop.png", [bytes(160 * 3)] * 120)
        write_png(self.folder / "out" / "lobby_create_side.png", self.drawn)
        (self.folder / "client_main.log").write_text(
            "[zq] tour lang_uk_race: lobby Select, track c_02_01, session CharSelect, camera (0.00, 23.50, 11.10)\n"
            "[zq] tour lang_uk_shop: lobby , track , session InWorld, camera -\n"
            "[zq] tour lobby_create_side: lobby Create, track , session CharSelect, camera (31.00, -146.00, 33.00)\n")
        cases = [
            ("lobby-uk", ["picture lang_uk_race taken on lobby Race, not Select",
                          "picture lang_uk_shop shows a page: 1 colours, a blank page"]),
            ("lobby-check", []),
        ]
        for row, failed in cases:
            with self.subTest(row):
                run = tours.Run(tours.TOURS[row], self.folder, self.folder / "out", "160x120", True)
                checks = tours.TOURS[row].judge(run)
                self.assertEqual([name for name, ok in checks if not ok], failed)
                self.assertGreaterEqual(len(checks), 2)


class StripPictures(unittest.TestCase):
    """The walking strip is judged by its pictures: each shows the scene, each step of a walk moves it, and each mode
    gives its own light."""

    def setUp(self) -> None:
        self.scratch = tempfile.TemporaryDirectory()
        self.folder = Path(self.scratch.name)
        (self.folder / "out" / "shots").mkdir(parents=True)

    def tearDown(self) -> None:
        self.scratch.cleanup()

    def walk(self, mode: str, steps: list[int], light: int = 1, blank: int = -1) -> None:
        """The pictures of one mode's walk: step k shows the scene moved by steps[k] columns, its colours divided by
        `light`."""
        for k, shift in enumerate(steps):
            rows = [bytes(160 * 3)] * 120 if k == blank else [
                bytes((((x + 3 * shift) * 7 + y * 13 + ((x + 3 * shift) * y) % 31) & 255) // light
                      for x in range(160 * 3)) for y in range(120)]
            write_png(self.folder / "out" / "shots" / f"env_move_canyon_gate_{tours.mode_file_name(mode)}_f{k:02}.png",
                      rows)

    def failed(self, long: bool) -> list[str]:
        run = tours.Run(tours.TOURS["env-strip"], self.folder, self.folder / "out", "160x120", long)
        checks = tours.strip_judge(run)
        self.assertTrue(checks)
        return [name for name, ok in checks if not ok]

    def test_walk(self) -> None:
        walking = [8 * k for k in range(8)]
        cases = [
            ("a walk", walking, -1, []),
            ("a camera that stood still for a step", [0, 8, 16, 16, 24, 32, 40, 48], -1,
             ["walk Improved:Dusk f02 to f03 changes the picture by 0.0, less than 4.0"]),
            ("a blank picture", walking, 5, ["picture env_move_canyon_gate_improved_dusk_f05 shows the scene: "]),
        ]
        for name, steps, blank, failed in cases:
            with self.subTest(name):
                self.walk(tours.STRIP_MODE, steps, blank=blank)
                found = self.failed(False)
                self.assertEqual(len(found), len(failed), found)
                for expected, seen in zip(failed, found):
                    self.assertTrue(seen.startswith(expected), seen)
        # A missing picture is the files' check; the steps beside it are not judged across the gap.
        self.walk(tours.STRIP_MODE, walking[:3] + [0] * 5)
        (self.folder / "out" / "shots" / "env_move_canyon_gate_improved_dusk_f03.png").unlink()
        self.assertEqual(self.failed(False), [f"walk Improved:Dusk f0{k} to f0{k + 1} changes the picture by 0.0, "
                                              "less than 4.0" for k in (4, 5, 6)])

    def test_modes(self) -> None:
        walking = [8 * k for k in range(8)]
        # Modes of another quality alone are not compared; a night must be another light than the day.
        with unittest.mock.patch.object(tours, "ENV_BENCH_MODES", ["Improved", "Low", "Improved:Night"]):
            for mode in tours.ENV_BENCH_MODES:
                self.walk(mode, walking, light=2 if mode == "Improved:Night" else 1)
            self.assertEqual(self.failed(True), [])
            self.walk("Improved:Night", walking)
            self.assertEqual(self.failed(True), ["walks of Improved and Improved:Night differ in light by 0.0, "
                                                 "less than 10.0"])


class GlintRows(unittest.TestCase):
    """The glint watch's rows: the five races' long forms are the whole sweep of the bench's spot between them, and the
    planted flash is one case in either form, as its checks count."""

    def test_cases(self) -> None:
        with tempfile.TemporaryDirectory() as scratch:
            folder = Path(scratch)
            (folder / "bin" / "ZqData").mkdir(parents=True)
            (folder / "bin" / "ZqData" / "envbench.json").write_text(
                '{"shots": [{"name": "gate", "map": 3, "pos": [1, 2, 3], "races": [2], "seconds": 9}]}')
            rows = [tours.TOURS[name] for name in ["env-glints", "env-glints-zivoror_f", "env-glints-rivo_m",
                                                   "env-glints-rivo_f", "env-glints-davadezi"]]
            for long in (False, True):
                cases = []
                for race, row in enumerate(rows):
                    run = tours.Run(row, folder, folder / "out", "1280x720", long, bin=folder / "bin")
                    spec = json.loads(Path(row.clients[0].args(run)[2]).read_text())["shots"]
                    self.assertEqual([(spot["races"], spot["seconds"]) for spot in spec], [([race], 0 if long else 2)])
                    cases += tours.glint_cases(run, race)
                self.assertEqual(len(cases), 240 if long else 20)
                self.assertEqual(len(set(cases)), len(cases))
                flash = tours.Run(tours.TOURS["env-glints-flash"], folder, folder / "out", "1280x720", long,
                                  bin=folder / "bin")
                spec = json.loads(Path(tours.glint_flash_args(flash)[2]).read_text())["shots"][0]
                self.assertEqual([spec[key] for key in ("races", "outfits", "views", "anims", "times")],
                                 [[0], [0], [0], [0], ["Noon"]])


class Shares(unittest.TestCase):
    """A tour whose renderer asks for several threads takes the jobs of the cores it asks for, so that a run never
    has more tours' threads at once than its cores, and tours still start in their order."""

    def test_weights(self) -> None:
        heavy, light = tours.TOURS["env-glints"], tours.TOURS["mail"]
        self.assertEqual((heavy.threads, light.threads), (4, 0))
        for jobs, cores, weight in [(8, 8, 4), (4, 15, 2), (4, 8, 2), (2, 2, 2), (4, 64, 1)]:
            shares = tours.Shares(jobs, cores)
            self.assertEqual((shares.weight(heavy), shares.weight(light)), (weight, 1), (jobs, cores))

    def test_a_run_holds_no_more_than_its_jobs_and_keeps_its_order(self) -> None:
        heavy, light = tours.TOURS["env-glints"], tours.TOURS["mail"]
        order = [heavy, light, heavy, heavy, light, light, heavy, light, heavy, light, light]
        shares = tours.Shares(8, 8)
        lock = threading.Lock()
        held, peak, heavy_at_once, started = 0, 0, [0, 0], []

        def work(number: int, tour: tours.Tour):
            nonlocal held, peak
            weight = shares.weight(tour)
            with lock:
                held += weight
                peak = max(peak, held)
                heavy_at_once[0] += tour is heavy
                heavy_at_once[1] = max(heavy_at_once[1], heavy_at_once[0])
                started.append(number)
            time.sleep(0.2)
            with lock:
                held -= weight
                heavy_at_once[0] -= tour is heavy
            return number

        with concurrent.futures.ThreadPoolExecutor(max_workers=8) as pool:
            futures = [pool.submit(shares.run, shares.ticket(), tour, lambda n=n, t=tour: work(n, t))
                       for n, tour in enumerate(order)]
            self.assertEqual([future.result() for future in futures], list(range(len(order))))
        self.assertEqual(started, list(range(len(order))))
        self.assertLessEqual(peak, 8)
        self.assertEqual(heavy_at_once[1], 2)
        self.assertEqual(shares.free, 8)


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

    def test_a_tour_run_again_leaves_nothing_and_keeps_its_failed_runs(self) -> None:
        # Each run of the tour fails and lets a program go into a session of its own; --again runs it twice more.
        script = textwrap.dedent(f"""
            import sys
            sys.path.insert(0, {str(Path(tours.__file__).parent)!r})
            import tours
            row = tours.Tour(name="flaky", clients=[tours.Client("main", lambda run: ["log", "escape"])], timeout=3,
                             logs=["tour.log"])
            tours.TOURS = {{"flaky": row}}
            sys.argv = ["tours", "--bin", {str(self.bin)!r}, "--out", {str(self.out)!r}, "--again", "2", "flaky"]
            sys.exit(tours.main())
        """)
        runner = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, timeout=120)
        self.assertEqual(runner.returncode, 1, runner.stderr)
        self.assertIn("flaky: run 1 failed", runner.stdout)
        self.assertIn("flaky: run 2 failed", runner.stdout)
        self.assertTrue((self.out / "flaky.run1").is_dir() and (self.out / "flaky.run2").is_dir())
        # The runs before the last had their strays ended by the next one, the last by the runner as it ended.
        self.assertIn("outlived their tours, and were ended", runner.stdout)
        self.assert_none_left()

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
