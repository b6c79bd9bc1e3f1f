#!/usr/bin/env python3
"""Runs the client's QA tours against the local server and prints a table of their verdicts.

Each run of a tour gets a fresh zqserver on free ports with its own state, and each of its clients a home folder of
its own. Tours run side by side; each has an outer time-out, after which its programs are stopped and it fails. A
tour passes when every client ended with the code it should and every check it names passed; a check that is
missing is a failure, never a pass.
"""

import argparse
import concurrent.futures
import dataclasses
import os
import re
import shutil
import signal
import subprocess
import sys
import time
from pathlib import Path
from typing import Callable


@dataclasses.dataclass
class Client:
    """One client of a tour: its role, its arguments and how it must end."""

    role: str
    args: Callable[["Run"], list[str]]
    exit_code: int = 0
    # Drawn off screen, for the tours that take pictures; else headless.
    picture: bool = False


@dataclasses.dataclass
class Tour:
    name: str
    clients: list[Client]
    # Seconds for the whole run, short form and long form.
    timeout: int = 600
    long_timeout: int = 1800
    # The console port that the tour talks to; 0 picks a free one.
    admin_port: int = 0
    server_args: list[str] = dataclasses.field(default_factory=list)
    # Checks judged by the runner from the files that a tour leaves (for tours that write no PASS and FAIL lines).
    files: Callable[["Run"], list[tuple[str, Path]]] = lambda run: []
    # Log files (in the run's output folder) whose PASS and FAIL lines are the tour's checks.
    logs: list[str] = dataclasses.field(default_factory=list)
    # Run by `--long` or by name only.
    long_only: bool = False
    # The window of its drawing clients, when the tour needs another than the run's.
    size: str = ""
    # A line that one of the logs must hold, or the tour did not reach its end (for tours that always exit 0).
    ending: str = ""


@dataclasses.dataclass
class Run:
    tour: Tour
    folder: Path
    out: Path
    size: str
    long: bool
    login_port: int = 0
    admin_port: int = 0


LOBBY_SHOTS = [
    "step4_lobby_login", "step4_lobby_worlds", "step4_lobby_menu", "step4_lobby_select_empty", "step4_lobby_race",
    "step4_lobby_attribute", "step4_lobby_create", "step4_lobby_select", "step4_options", "step4_charinfo",
    "step4_macro", "step4_chat",
]


LANGUAGE_SHOTS = [
    "login", "login_languages", "worlds", "menu", "select_empty", "race", "attribute", "create", "select", "options",
    "charinfo", "inventory", "skill", "npc_dialog", "shop", "chat",
]

CHECK_SHOTS = [
    "lobby_select", "lobby_attribute", "lobby_create", "lobby_create_low", "lobby_create_side", "lobby_create_front",
]


def keys_args(run: Run) -> list[str]:
    return ["-zqAuto", "-zqAccount", "keycheck", "-zqPassword", "keys-pw", "-zqChar", "KeyCheck",
            "-zqKeyCheck", str(run.out)]


def item_args(run: Run) -> list[str]:
    return ["-zqItemQa", str(run.out), "-zqItemQaAdmin", str(run.admin_port), "-zqAccount", "itemqa",
            "-zqPassword", "item-pw", "-zqChar", "ItemQa"]


def lobby_args(run: Run) -> list[str]:
    return ["-zqLobbyShots", str(run.out), "-zqAccount", "lobbytour", "-zqPassword", "lobby-pw"]


def ship_args(run: Run) -> list[str]:
    return ["-zqAuto", "-zqAccount", "shiptour", "-zqPassword", "ship-pw", "-zqChar", "ShipQa",
            "-zqShipQa", str(run.out), "-zqShipQaAdmin", str(run.admin_port)]


def ship_break(name: str, rule: str) -> Tour:
    return Tour(name=name, clients=[Client("main", ship_args, picture=True, exit_code=1)], timeout=300,
                server_args=["--command", f"/ship rule {rule} off"], logs=["ship_qa_run.log"], long_only=True)


TOURS = {
    tour.name: tour
    for tour in [
        Tour(
            name="lobby",
            clients=[Client("main", lobby_args, picture=True)],
            timeout=420,
            files=lambda run: [(f"shot {shot}", run.out / f"{shot}.png") for shot in LOBBY_SHOTS],
        ),
        Tour(
            name="lobby-uk",
            clients=[Client("main", lambda run: [*lobby_args(run), "-zqLangShots", "-zqLang", "uk"], picture=True)],
            timeout=420,
            files=lambda run: [(f"shot {shot}", run.out / f"lang_uk_{shot}.png") for shot in LANGUAGE_SHOTS],
            long_only=True,
        ),
        Tour(
            name="lobby-check",
            clients=[Client("main", lambda run: [*lobby_args(run), "-zqLobbyCheck"], picture=True)],
            timeout=300,
            files=lambda run: [(f"shot {shot}", run.out / f"{shot}.png") for shot in CHECK_SHOTS],
            long_only=True,
        ),
        Tour(
            name="item",
            clients=[Client("main", item_args, picture=True)],
            timeout=420,
            # At 800x600 the open inventory covers the hot bar's tenth slot, which the drag step aims at.
            size="1024x640",
            server_args=["--stack-cap", "99"],
            logs=["itemqa_ItemQa.log"],
        ),
        Tour(
            name="keys",
            clients=[Client("main", keys_args, picture=True)],
            timeout=420,
            # The keyboard-shortcut check asks the console on this port, whatever it is told.
            admin_port=28792,
            # At 800x600 the inventory with its bag covers the hot-key bar, whose buttons the check clicks.
            size="1024x640",
            logs=["keycheck.log"],
            ending="done: ",
            long_only=True,
        ),
        Tour(
            name="ship",
            clients=[Client("main", ship_args, picture=True)],
            timeout=300,
            long_timeout=600,
            logs=["ship_qa_run.log"],
        ),
        # The planted breaks: with a rule of the ship lifted the ship tour must fail, saying which check.
        *[ship_break(name, rule) for name, rule in [("ship-open", "portals"), ("ship-free", "tickets")]],
    ]
}

# "PASS name - detail" / "FAIL name" (the beta form) and "QA name: detail -> PASS" (the feature form), after the time.
BETA_CHECK = re.compile(r"^\S+ \[[^\]]*\] (PASS|FAIL) (.*)$")
FEATURE_CHECK = re.compile(r"^\S+ QA (.*) -> (PASS|FAIL)$")
# "PASS name - detail" without a time, as the keyboard-shortcut check writes them.
PLAIN_CHECK = re.compile(r"^(PASS|FAIL) (.*?)(?: - .*)?$")
# The same after a time to the second, as the ship and NPC menu tours write them.
TIMED_CHECK = re.compile(r"^\d\d:\d\d:\d\d (PASS|FAIL) (.*?)(?: - .*)?$")


def read_lines(log: Path) -> list[str]:
    return log.read_text(encoding="utf-8", errors="replace").splitlines() if log.is_file() else []


def read_checks(log: Path) -> list[tuple[str, bool]]:
    checks = []
    for line in read_lines(log):
        if match := BETA_CHECK.match(line):
            checks.append((match.group(2), match.group(1) == "PASS"))
        elif match := FEATURE_CHECK.match(line):
            checks.append((match.group(1), match.group(2) == "PASS"))
        elif match := TIMED_CHECK.match(line) or PLAIN_CHECK.match(line):
            checks.append((match.group(2), match.group(1) == "PASS"))
    return checks


def start_server(bin_dir: Path, run: Run) -> subprocess.Popen:
    ready = run.folder / "zqserver.ready"
    ready.write_text("")
    command = [str(bin_dir / "zqserver"), "--state", str(run.folder / "ServerState"), "--port", "0",
               "--admin-port", str(run.tour.admin_port), *run.tour.server_args]
    with open(ready, "w") as out, open(run.folder / "zqserver.log", "w") as err:
        server = subprocess.Popen(command, stdout=out, stderr=err, stdin=subprocess.DEVNULL, start_new_session=True)
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline and server.poll() is None:
        match = re.search(r"zqserver ready: login (\d+) zone \d+ admin (\d+)", ready.read_text())
        if match:
            run.login_port, run.admin_port = int(match.group(1)), int(match.group(2))
            return server
        time.sleep(0.1)
    stop(server)
    raise RuntimeError(f"the server did not start; see {run.folder / 'zqserver.log'}")


def stop(process: subprocess.Popen) -> None:
    if process.poll() is not None:
        return
    try:
        os.killpg(process.pid, signal.SIGTERM)
        process.wait(timeout=10)
    except (ProcessLookupError, subprocess.TimeoutExpired):
        try:
            os.killpg(process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        process.wait()


def start_client(bin_dir: Path, run: Run, client: Client, threads: int) -> subprocess.Popen:
    home = run.folder / f"home_{client.role}"
    home.mkdir(parents=True, exist_ok=True)
    env = dict(os.environ)
    # The software renderer's threads: each client keeps to its share of the machine's cores.
    env["LP_NUM_THREADS"] = str(threads)
    env.setdefault("SDL_AUDIODRIVER", "dummy")
    command = [str(bin_dir / "zqclient"), "--home", str(home)]
    if client.picture:
        env["SDL_VIDEODRIVER"] = "offscreen"
        command += ["--size", run.size]
    else:
        command += ["--headless"]
    command += ["-zqHost", "127.0.0.1", "-zqPort", str(run.login_port), *client.args(run)]
    with open(run.folder / f"client_{client.role}.log", "w") as log:
        return subprocess.Popen(command, stdout=log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL, env=env,
                                start_new_session=True)


@dataclasses.dataclass
class Verdict:
    name: str
    passed: int = 0
    failed: int = 0
    seconds: float = 0
    problems: list[str] = dataclasses.field(default_factory=list)

    @property
    def ok(self) -> bool:
        return self.failed == 0 and not self.problems and self.passed > 0


def run_tour(bin_dir: Path, root: Path, tour: Tour, size: str, long: bool, threads: int) -> Verdict:
    verdict = Verdict(tour.name)
    folder = root / tour.name
    shutil.rmtree(folder, ignore_errors=True)
    out = folder / "out"
    out.mkdir(parents=True)
    run = Run(tour, folder, out, tour.size or size, long)
    began = time.monotonic()
    server = None
    clients: list[tuple[Client, subprocess.Popen]] = []
    try:
        server = start_server(bin_dir, run)
        clients = [(client, start_client(bin_dir, run, client, threads)) for client in tour.clients]
        deadline = began + (tour.long_timeout if long else tour.timeout)
        for client, process in clients:
            try:
                code = process.wait(timeout=max(1, deadline - time.monotonic()))
            except subprocess.TimeoutExpired:
                verdict.problems.append(f"{client.role}: no end within {int(deadline - began)} s")
                continue
            if code != client.exit_code:
                verdict.problems.append(f"{client.role}: exit code {code}, expected {client.exit_code}")
    except RuntimeError as error:
        verdict.problems.append(str(error))
    finally:
        for _, process in clients:
            stop(process)
        if server:
            stop(server)
    for name, path in tour.files(run):
        if path.is_file() and path.stat().st_size > 0:
            verdict.passed += 1
        else:
            verdict.failed += 1
            verdict.problems.append(f"FAIL {name}: {path.name} missing")
    for log in tour.logs:
        checks = read_checks(out / log)
        if not checks:
            verdict.problems.append(f"{log}: no checks")
        if tour.ending and not any(line.startswith(tour.ending) for line in read_lines(out / log)):
            verdict.problems.append(f"{log}: no line \"{tour.ending}...\", so the tour did not reach its end")
        for name, ok in checks:
            verdict.passed += ok
            verdict.failed += not ok
            if not ok:
                verdict.problems.append(f"FAIL {name}")
    verdict.seconds = time.monotonic() - began
    return verdict


def main() -> int:
    parser = argparse.ArgumentParser(prog="./dev tours", description=__doc__.splitlines()[0])
    parser.add_argument("names", nargs="*", help=f"tours to run (default all: {', '.join(TOURS)})")
    parser.add_argument("--long", action="store_true", help="the tours' own defaults instead of the short forms")
    parser.add_argument("--size", default="800x600", help="the window of the tours that draw")
    parser.add_argument("--jobs", type=int, default=int(os.environ.get("ZQ_TOUR_JOBS", "4")),
                        help="tours run at once")
    parser.add_argument("--bin", default=str(Path(__file__).resolve().parent.parent / "build/release/bin"))
    parser.add_argument("--out", default=str(Path(__file__).resolve().parent.parent / "build/tours"))
    args = parser.parse_args()
    unknown = [name for name in args.names if name not in TOURS]
    if unknown:
        parser.error(f"no tour {', '.join(unknown)}; there are {', '.join(TOURS)}")
    chosen = [TOURS[name] for name in args.names] or [tour for tour in TOURS.values() if args.long or not tour.long_only]
    bin_dir, root = Path(args.bin), Path(args.out)
    root.mkdir(parents=True, exist_ok=True)
    clients = sum(len(tour.clients) for tour in chosen[: args.jobs])
    threads = max(1, (os.cpu_count() or 2) // max(1, clients))
    # A console on a fixed port is one tour at a time.
    began = time.monotonic()
    verdicts: list[Verdict] = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        free = [tour for tour in chosen if tour.admin_port == 0]
        fixed = [tour for tour in chosen if tour.admin_port != 0]
        futures = [pool.submit(run_tour, bin_dir, root, tour, args.size, args.long, threads) for tour in free]

        def in_turn() -> list[Verdict]:
            return [run_tour(bin_dir, root, tour, args.size, args.long, threads) for tour in fixed]

        fixed_future = pool.submit(in_turn)
        for future in futures:
            verdicts.append(future.result())
        verdicts += fixed_future.result()
    verdicts.sort(key=lambda verdict: [tour.name for tour in chosen].index(verdict.name))
    print(f"{'tour':<12} {'verdict':<8} {'passed':>6} {'failed':>6} {'seconds':>8}")
    for verdict in verdicts:
        print(f"{verdict.name:<12} {'PASS' if verdict.ok else 'FAIL':<8} {verdict.passed:>6} {verdict.failed:>6} "
              f"{verdict.seconds:>8.0f}")
    for verdict in verdicts:
        for problem in verdict.problems:
            print(f"  {verdict.name}: {problem}")
    good = sum(verdict.ok for verdict in verdicts)
    print(f"tours: {good} of {len(verdicts)} passed in {time.monotonic() - began:.0f} s; files under {root}")
    return 0 if good == len(verdicts) else 1


if __name__ == "__main__":
    sys.exit(main())
