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
import json
import math
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import threading
import time
import zlib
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
    # Run by `--long` only.
    long_only: bool = False
    # The program in the build's folder of programs.
    program: str = "zqclient"
    # A helper that runs beside the tour's own clients until they have ended, and is stopped then.
    background: bool = False
    # The home folder's name, when two clients share one; else the role's own.
    home: str = ""


@dataclasses.dataclass
class Break:
    """A rule of the game lifted on purpose in a tour's run. The row passes when the tour caught it: its clients ended
    with the codes of a caught fault and a check failed (one matching `caught_by`, when that is given). A break that
    no check noticed fails the row."""

    # What was lifted, as the table says it.
    rule: str
    # A pattern that the name of a failing check must match for the break to count as caught; empty: any check.
    caught_by: str = ""
    # For tours that judge their own lines: the lines that tell the break was seen, read from the run's files.
    seen: Callable[["Run"], list[str]] | None = None


@dataclasses.dataclass
class Tour:
    name: str
    clients: list[Client]
    # Seconds for the whole run, short form and long form.
    timeout: int = 600
    long_timeout: int = 1800
    # The server's arguments, or what gives them from the folder of programs.
    server_args: list[str] | Callable[[Path], list[str]] = dataclasses.field(default_factory=list)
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
    # Logs read as the ones above, by `--long` only.
    long_logs: list[str] = dataclasses.field(default_factory=list)
    # Checks judged by the runner from what the tour wrote, as (name, passed).
    judge: Callable[["Run"], list[tuple[str, bool]]] = lambda run: []
    # Judges the run from its files, for tours whose lines are not checks: the checks passed and the problems found.
    assess: Callable[["Run"], tuple[int, list[str]]] = lambda run: (0, [])
    # The clients start one after another, each when the one before has ended.
    in_turn: bool = False
    # Whether the tour plays against a server; the environment bench needs none.
    server: bool = True
    # The software renderer's threads for each client, when the tour needs a number of its own.
    threads: int = 0
    # The rule that this row lifts on purpose, which its checks must catch.
    planted: Break | None = None


@dataclasses.dataclass
class Run:
    tour: Tour
    folder: Path
    out: Path
    size: str
    long: bool
    login_port: int = 0
    admin_port: int = 0
    bin: Path = Path()


LOBBY_SHOTS = [
    "step4_lobby_login", "step4_lobby_worlds", "step4_lobby_menu", "step4_lobby_select_empty", "step4_lobby_race",
    "step4_lobby_attribute", "step4_lobby_create", "step4_lobby_select", "step4_options", "step4_charinfo",
    "step4_macro", "step4_chat",
]


# What each lobby picture must show: the lobby's page, or the session's state, that its shot line names.
LOBBY_PAGES = {
    "step4_lobby_login": ("lobby", "Login"), "step4_lobby_worlds": ("session", "WorldSelect"),
    "step4_lobby_menu": ("lobby", "Menu"), "step4_lobby_select_empty": ("lobby", "Select"),
    "step4_lobby_race": ("lobby", "Race"), "step4_lobby_attribute": ("lobby", "Attribute"),
    "step4_lobby_create": ("lobby", "Create"), "step4_lobby_select": ("lobby", "Select"),
    **{shot: ("session", "InWorld") for shot in ("step4_options", "step4_charinfo", "step4_macro", "step4_chat")},
}
LOBBY_SHOT_LINE = re.compile(
    r"\[zq\] tour (\S+): lobby (\S*), track (\S*), session (\S*), camera (?:-|\((\S+), (\S+), (\S+)\))$")
# A drawn page has far more colours than this; a blank or single-colour picture has one or two.
PICTURE_LEAST_COLOURS = 64


def png_pixels(path: Path) -> tuple[int, int, int, list[bytes]]:
    """The width, height, channels and rows of pixels of an 8-bit RGB or RGBA picture, as the client writes them."""
    data = path.read_bytes()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG file")
    at, width, height, channels, packed = 8, 0, 0, 0, b""
    while at + 8 <= len(data):
        length, kind = int.from_bytes(data[at:at + 4], "big"), data[at + 4:at + 8]
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height = int.from_bytes(body[0:4], "big"), int.from_bytes(body[4:8], "big")
            depth, colour, interlace = body[8], body[9], body[12]
            if depth != 8 or colour not in (2, 6) or interlace:
                raise ValueError(f"depth {depth}, colour type {colour}, interlace {interlace}")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            packed += body
        at += 12 + length
    raw = zlib.decompress(packed)
    stride = width * channels
    rows, previous = [], bytes(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        if kind == 2:
            line = bytearray((a + b) & 255 for a, b in zip(line, previous))
        elif kind in (1, 3, 4):
            for i in range(stride):
                left = line[i - channels] if i >= channels else 0
                up, corner = previous[i], previous[i - channels] if i >= channels else 0
                if kind == 1:
                    add = left
                elif kind == 3:
                    add = (left + up) >> 1
                else:
                    guess = left + up - corner
                    near = min((abs(guess - left), 0), (abs(guess - up), 1), (abs(guess - corner), 2))[1]
                    add = (left, up, corner)[near]
                line[i] = (line[i] + add) & 255
        rows.append(bytes(line))
        previous = line
    return width, height, channels, rows


def picture_look(path: Path, size: str) -> tuple[str, bytes]:
    """What is wrong with a picture of the window (unreadable, of another size, or without a drawn page in it), and
    the colours of every fourth pixel of every fourth row, to compare it with another picture of the same size."""
    try:
        width, height, channels, rows = png_pixels(path)
    except (OSError, ValueError, zlib.error, IndexError) as error:
        return f"unreadable ({error})", b""
    if f"{width}x{height}" != size:
        return f"{width}x{height}, not the window's {size}", b""
    colours = {row[i:i + 3] for row in rows[::8] for i in range(0, len(row), 8 * channels)}
    sample = b"".join(row[i:i + 3] for row in rows[::4] for i in range(0, len(row), 4 * channels))
    if len(colours) < PICTURE_LEAST_COLOURS:
        return f"{len(colours)} colours, a blank page", sample
    return "", sample


def picture_problem(path: Path, size: str) -> str:
    return picture_look(path, size)[0]


def picture_change(before: bytes, after: bytes) -> float:
    """How far two samples of pictures of one size lie apart: the mean step of a colour channel, 0 to 255."""
    if not before or len(before) != len(after):
        return 0.0
    return sum(abs(a - b) for a, b in zip(before, after)) / len(before)


def lobby_judge(run: Run) -> list[tuple[str, bool]]:
    """The lobby tour's own pictures, judged page by page (`pages_judge`)."""
    return pages_judge(run, LOBBY_SHOTS, LOBBY_PAGES)


def pages_judge(run: Run, shots: list[str], pages: dict[str, tuple[str, str]]) -> list[tuple[str, bool]]:
    """Each picture shows a drawn page at the window's size and was taken on the page it is named after, as its shot
    line says (the page the lobby stood on, or the session's state). A page that brings a camera track of its own is
    shot once that track has moved the camera away from where the picture before was taken."""
    taken = {}
    for line in read_lines(run.folder / "client_main.log"):
        if match := LOBBY_SHOT_LINE.search(line):
            camera = tuple(float(value) for value in match.groups()[4:]) if match.group(5) else None
            taken[match.group(1)] = {"lobby": match.group(2), "track": match.group(3), "session": match.group(4),
                                     "camera": camera}
    checks, before = [], None
    for shot in shots:
        path = run.out / f"{shot}.png"
        if not path.is_file():
            continue  # the files' own checks name it
        where, wanted = pages[shot]
        line = taken.get(shot)
        seen = line[where] if line else "no shot line"
        checks.append((f"picture {shot} taken on {where} {wanted}" + ("" if seen == wanted else f", not {seen}"),
                       seen == wanted))
        problem = picture_problem(path, run.size)
        checks.append((f"picture {shot} shows a page" + (f": {problem}" if problem else ""), not problem))
        if line and before and line["track"] and line["track"] != before["track"]:
            moved = line["camera"] and before["camera"] and math.dist(line["camera"], before["camera"]) > 1
            checks.append((f"picture {shot} taken after its camera track {line['track']} moved the camera"
                           + ("" if moved else f", still at {line['camera']}"), bool(moved)))
        before = line
    return checks


LANGUAGE_SHOTS = [
    "login", "login_languages", "worlds", "menu", "select_empty", "race", "attribute", "create", "select", "options",
    "charinfo", "inventory", "skill", "npc_dialog", "shop", "chat",
]

CHECK_SHOTS = [
    "lobby_select", "lobby_attribute", "lobby_create", "lobby_create_low", "lobby_create_side", "lobby_create_front",
]

# The pages of the language tour's pictures, which carry the language in their names, and of the check's.
LANGUAGE_PAGES = {
    **{shot: ("lobby", "Login") for shot in ("login", "login_languages")}, "worlds": ("session", "WorldSelect"),
    "menu": ("lobby", "Menu"), "select_empty": ("lobby", "Select"), "race": ("lobby", "Race"),
    "attribute": ("lobby", "Attribute"), "create": ("lobby", "Create"), "select": ("lobby", "Select"),
    **{shot: ("session", "InWorld")
       for shot in ("options", "charinfo", "inventory", "skill", "npc_dialog", "shop", "chat")},
}
CHECK_PAGES = {
    "lobby_select": ("lobby", "Select"), "lobby_attribute": ("lobby", "Attribute"),
    **{shot: ("lobby", "Create") for shot in ("lobby_create", "lobby_create_low", "lobby_create_side",
                                              "lobby_create_front")},
}


def language_judge(language: str) -> Callable[[Run], list[tuple[str, bool]]]:
    names = {f"lang_{language}_{shot}": page for shot, page in LANGUAGE_PAGES.items()}
    return lambda run: pages_judge(run, [f"lang_{language}_{shot}" for shot in LANGUAGE_SHOTS], names)


SOAK_TOTALS = re.compile(
    r"--- totals: cycles (\d+) kills (\d+) loots (\d+) portals (\d+) \(failed (\d+)\) relogs (\d+) \(failed (\d+)\) "
    r"enter failures (\d+) enter times (.*)$")
SOAK_LINE = re.compile(r"^\S+ \[[^\]]*\] (.*)$")


# The staff and force items of the sample game's shops, in place of the soak's own defaults.
SHOP_FORCES = ["-zqSoakStaff", "iwstf01", "-zqSoakForce", "ifflm01", "-zqSoakSupport", "ifhel01"]


# The verdict lines of the force stages.
FORCE_VERDICTS = ("QA force", "QA support", "QA force after a death + revival")


def soak_args(mode: str, tag: str, short: list[str], fixed: list[str]) -> Callable[[Run], list[str]]:
    def args(run: Run) -> list[str]:
        return ["-zqSoak", str(run.out), "-zqSoakTag", tag, "-zqSoakMode", mode, "-zqSoakAdmin", str(run.admin_port),
                "-zqAccount", f"soak{tag}", "-zqPassword", "soak-pw", "-zqChar", f"Soak{tag.capitalize()}",
                "-zqFrameLog", str(run.out / f"frames_{tag}.log"), *fixed, *([] if run.long else short)]
    return args


def steady_growth(objects: Path) -> list[str]:
    """Keys that grew in every census after the first one in the world, at least three in a row: a leak."""
    censuses: list[dict[str, int]] = []
    for line in read_lines(objects):
        if line.startswith("=== census "):
            censuses.append({})
        elif line.startswith("GROW +") and censuses:
            amount, key = line[len("GROW +"):].split(" ", 1)
            censuses[-1][key] = int(amount)
    keys = {key for census in censuses for key in census}
    steady = []
    for key in sorted(keys):
        run, best, last = 0, 0, 0
        for census in censuses:
            grown = census.get(key, 0)
            run = run + 1 if grown > last else 0
            best, last = max(best, run), grown
        if best >= 3:
            steady.append(f"steady GROW of {key}")
    return steady


def soak_lines(tag: str, run: Run) -> list[str]:
    return [match.group(1) for line in read_lines(run.out / f"soak_{tag}.log") if (match := SOAK_LINE.match(line))]


def soak_failures(tag: str, failing: str) -> Callable[[Run], list[str]]:
    """The soak's failing verdict lines that start with `failing`, which its planted fault must give."""
    return lambda run: [text[:160] for text in soak_lines(tag, run)
                        if text.startswith(failing) and text.endswith("-> FAIL")]


def soak_judge(tag: str, least_cycles: int = 0, relogs: int = -1, needs: tuple[str, ...] = (),
               failing: str = "") -> Callable[[Run], tuple[int, list[str]]]:
    """The soak always exits 0: its log says how it went. `needs` are the verdict lines (by their start) that must
    be there and pass; a verdict line that starts with `failing` is the one a planted fault fails, judged apart."""
    def judge(run: Run) -> tuple[int, list[str]]:
        log = run.out / f"soak_{tag}.log"
        lines = [text for text in soak_lines(tag, run) if not (failing and text.startswith(failing))]
        problems, passed = [], 0
        for text in lines:
            if text.startswith(("FAIL", "ERR1")) or "STEP EXCEPTION" in text:
                problems.append(text[:200])
            elif text.startswith("QA ") and (text.endswith("-> FAIL") or ": FAIL " in text):
                problems.append(text[:200])
            elif text.startswith("QA ") and text.endswith("-> PASS"):
                passed += 1
        for need in needs:
            if not any(text.startswith((need + " (", need + ":")) and text.endswith("-> PASS") for text in lines):
                problems.append(f"no passing \"{need}\" line")
        totals = [match for text in lines if (match := SOAK_TOTALS.match(text))]
        if not totals:
            problems.append(f"{log.name}: no totals, so the soak did not reach its end")
            return passed, problems
        cycles, _, _, _, portal_fails, relogged, relog_fails, enter_fails = map(int, totals[-1].groups()[:8])
        if portal_fails or relog_fails or enter_fails:
            problems.append(f"totals: portals failed {portal_fails}, relogs failed {relog_fails}, "
                            f"enter failures {enter_fails}")
        if not run.long and cycles < least_cycles:
            problems.append(f"totals: {cycles} cycles, fewer than {least_cycles}")
        if not run.long and relogs >= 0 and relogged < relogs:
            problems.append(f"totals: {relogged} relogs, fewer than {relogs}")
        problems += steady_growth(run.out / f"objects_{tag}.log")
        if not any(" TOTAL all: " in line for line in read_lines(run.out / f"frames_{tag}.log")):
            problems.append(f"frames_{tag}.log: no totals")
        return passed + (0 if problems else 1), problems
    return judge


def soak_tour(mode: str, short: list[str], timeout: int, long_timeout: int, least_cycles: int = 0,
              relogs: int = -1, fixed: list[str] | None = None, shots: list[str] | None = None,
              tag: str = "", items: list[str] | None = None, needs: tuple[str, ...] = (),
              planted: Break | None = None, failing: str = "") -> Tour:
    """`short` is the short form, left out by `--long`; `fixed` what the sample game needs in both; `shots` the
    screenshots that the run must leave; `needs` the verdict lines that must pass; `tag` names the row, its files and its character (the mode by default);
    `items` the staff and force options (the shop's by default, none for the soak's own defaults)."""
    tag = tag or mode
    fixed = [*(SHOP_FORCES if items is None else items), *(fixed or [])]
    return Tour(name=f"soak-{tag}", clients=[Client("main", soak_args(mode, tag, short, fixed), picture=True)],
                timeout=timeout, long_timeout=long_timeout, planted=planted,
                assess=soak_judge(tag, least_cycles, relogs, needs, failing),
                files=lambda run: [(f"shot {shot}", run.out / f"qa_{tag}_{shot}.png") for shot in shots or []])


def keys_args(run: Run) -> list[str]:
    return ["-zqAuto", "-zqAccount", "keycheck", "-zqPassword", "keys-pw", "-zqChar", "KeyCheck",
            "-zqKeyCheck", str(run.out), "-zqKeyCheckAdmin", str(run.admin_port)]


def keys_tour(name: str, args: Callable[[Run], list[str]], planted: Break | None = None) -> Tour:
    # At 800x600 the inventory with its bag covers the hot-key bar, whose buttons the check clicks.
    return Tour(name=name, clients=[Client("main", args, picture=True)], timeout=420, size="1024x640",
                logs=["keycheck.log"], ending="done: ", planted=planted)


def game_with(run: Run, files: dict[str, str]) -> Path:
    """A game folder of the run's own: the build's, linked file by file, with some of its data files replaced."""
    game = run.folder / "game"
    data = game / "ZqData"
    data.mkdir(parents=True, exist_ok=True)
    for entry in run.bin.iterdir():
        if entry.name != "ZqData" and not (game / entry.name).exists():
            (game / entry.name).symlink_to(entry.resolve())
    for entry in (run.bin / "ZqData").iterdir():
        if entry.name not in files and not (data / entry.name).exists():
            (data / entry.name).symlink_to(entry.resolve())
    for name, text in files.items():
        (data / name).write_text(text, encoding="utf-8")
    return game


def keys_outside_args(run: Run) -> list[str]:
    """The planted break of the display check: one HUD window left where the large window had it."""
    return [*keys_args(run), "-zqKeyCheckPlant", "outside"]


def keys_remapped_args(run: Run) -> list[str]:
    """The planted break of the key check: a key map that moves the inventory onto Q, which the check's own
    presses of I must notice."""
    keymap = (run.bin / "ZqData" / "KeyMap.dat").read_text(encoding="utf-8", errors="replace")
    lines = [line for line in keymap.splitlines() if line.split("=", 1)[0].strip().upper() != "INVENTORY"]
    game = game_with(run, {"KeyMap.dat": "\n".join([*lines, "INVENTORY=Q"]) + "\n"})
    return ["--data", str(game), *keys_args(run)]


ENV_SPOT = "canyon_gate"
ENV_CHECK = re.compile(r"^(SMOKE|FLICKER|LONGWATCH) (\S+) \| ([^|]+) \| (PASS|FAIL) \| (.*)$")
ENV_MEASURE = re.compile(r"^(\S+) \| ([^|]+) \| [\d.]+ \| [\d.]+ \| [\d.]+ \| (\d+)$")


# The bench's own list of modes, which `--long` runs.
ENV_BENCH_MODES = ["Original", "Improved", "Low", "Improved:Winter", "Improved:Night", "Improved:VHigh"]
ENV_LONG_MODES = len(ENV_BENCH_MODES)


def env_args(modes: str, *extra: str) -> Callable[[Run], list[str]]:
    """A bench run on the sample game's spot, on one clock with a fixed step; `--long` takes the bench's own modes and
    measuring time."""
    def args(run: Run) -> list[str]:
        short = [] if run.long else ["-zqBenchModes", modes, "-zqBenchSeconds", "2"]
        return ["--fixed-step", "-zqEnvBench", str(run.bin / "ZqData" / "envbench.json"),
                "-zqBenchOut", str(run.out / "bench.log"), "-zqBenchShots", str(run.out / "shots"), *short, *extra]
    return args


def env_judge(modes: str, kinds: list[str], measured: bool = True,
              failing: str = "") -> Callable[[Run], tuple[int, list[str]]]:
    """The bench log's check lines are the checks, one of each kind for every mode; a planted fault makes the lines
    of the kind `failing` fail, and one of those that passes is then the problem."""
    def judge(run: Run) -> tuple[int, list[str]]:
        count = ENV_LONG_MODES if run.long else len(modes.split(","))
        log = run.out / "bench.log"
        lines = read_lines(log)
        problems, passed, seen, measures = [], 0, {kind: 0 for kind in kinds}, 0
        for line in lines:
            if match := ENV_CHECK.match(line):
                kind, verdict = match.group(1), match.group(4)
                seen[kind] = seen.get(kind, 0) + 1
                if (verdict == "PASS") != (kind != failing):
                    problems.append(f"{kind} {verdict}: {match.group(5)[:160]}")
                else:
                    passed += 1
            elif ENV_MEASURE.match(line):
                measures += 1
            elif " | map " in line and line.endswith(" failed"):
                problems.append(line)
        for kind in kinds:
            if seen.get(kind, 0) != count:
                problems.append(f"{log.name}: {seen.get(kind, 0)} {kind} lines, expected {count}")
        if measures != (count if measured else 0):
            problems.append(f"{log.name}: {measures} measurement lines, expected {count if measured else 0}")
        if not lines or lines[-1] != "# done":
            problems.append(f"{log.name}: no \"# done\", so the bench did not reach its end")
        return passed + (0 if problems else measures), problems
    return judge


def env_failures(kind: str) -> Callable[[Run], list[str]]:
    """The bench's failing check lines of one kind, which a planted fault of that kind must give."""
    def seen(run: Run) -> list[str]:
        return [f"{m.group(1)} {m.group(3).strip()}: {m.group(5)[:80]}" for line in read_lines(run.out / "bench.log")
                if (m := ENV_CHECK.match(line)) and m.group(1) == kind and m.group(4) == "FAIL"]
    return seen


def env_tour(name: str, modes: str, extra: list[str], kinds: list[str], shots: Callable[[Run], list[str]],
             measured: bool = True, failing: str = "", plant: str = "", long_only: bool = False,
             judge: Callable[[Run], list[tuple[str, bool]]] = lambda run: []) -> Tour:
    planted = Break(f"a clean picture ({plant} planted by -zqBenchPlant)", seen=env_failures(failing)) \
        if failing else None
    return Tour(name=name, clients=[Client("main", env_args(modes, *extra), picture=True, exit_code=int(bool(failing)))],
                timeout=600, long_timeout=1800, size="1280x720", threads=4, server=False, long_only=long_only,
                assess=env_judge(modes, kinds, measured, failing), planted=planted, judge=judge,
                files=lambda run: [(f"picture {shot}", run.out / "shots" / f"{shot}.png") for shot in shots(run)])


ENV_MODES = "Improved:Day,Improved:Night"

# The walking strip: eight pictures of each mode, a quarter of a second apart.
STRIP_MODE = "Improved:Dusk"
STRIP_SHOTS = 8
# Between two pictures of a walk the camera has turned five degrees round the running avatar, and the ground, the
# houses and the avatar's limbs have moved across the window: the mean step lies between 20 and 45. A camera that
# stood still over an avatar that never ran left it between 0.1 and 0.4.
STRIP_LEAST_CHANGE = 4.0
# Modes of another time of day or season than each other, whose walks must not share one light. Their walks' blocks
# lie 20 to 110 apart in their mean colours; with the mode left as it was, 2 at most. Modes of another quality alone
# (the original look, Low, the very high one) lie only 3 to 5 apart, too near to judge.
STRIP_LOOK_PAIRS = [("Improved", "Improved:Night"), ("Improved", "Improved:Winter"),
                    ("Improved:Winter", "Improved:Night")]
STRIP_LEAST_LOOK_CHANGE = 10.0


def strip_modes(run: Run) -> list[str]:
    return ENV_BENCH_MODES if run.long else [STRIP_MODE]


def mode_file_name(mode: str) -> str:
    return mode.replace(":", "_").lower()


def strip_pictures(run: Run) -> list[str]:
    return [f"env_move_{ENV_SPOT}_{mode_file_name(mode)}_f{i:02}" for mode in strip_modes(run)
            for i in range(STRIP_SHOTS)]


def picture_blocks(sample: bytes, width: int, across: int = 8, down: int = 6) -> list[float]:
    """The mean colours of a grid of blocks of a picture's sample, `width` pixels wide: its light, whatever small
    steps the camera took."""
    height = len(sample) // (3 * width)
    sums = [0.0] * (across * down * 3)
    counts = [0] * (across * down)
    for y in range(height):
        for x in range(width):
            block = (y * down // height) * across + x * across // width
            at = (y * width + x) * 3
            counts[block] += 1
            for channel in range(3):
                sums[block * 3 + channel] += sample[at + channel]
    return [total / max(1, counts[k // 3]) for k, total in enumerate(sums)]


def strip_judge(run: Run) -> list[tuple[str, bool]]:
    """Each picture of the walk shows the scene at the window's size; along a mode's walk every picture differs from
    the one before, since the avatar ran and the camera circled it; and modes of another time of day or season give
    walks of another light, since each mode was applied before its walk. A missing picture is named by the files'
    checks."""
    checks, looks = [], {}
    width = (int(run.size.split("x")[0]) + 3) // 4
    for mode in strip_modes(run):
        before, blocks = None, []
        for i in range(STRIP_SHOTS):
            shot = f"env_move_{ENV_SPOT}_{mode_file_name(mode)}_f{i:02}"
            path = run.out / "shots" / f"{shot}.png"
            if not path.is_file():
                before = None
                continue
            problem, sample = picture_look(path, run.size)
            checks.append((f"picture {shot} shows the scene" + (f": {problem}" if problem else ""), not problem))
            if problem:
                before = None
                continue
            if before is not None:
                change = picture_change(before, sample)
                checks.append((f"walk {mode} f{i - 1:02} to f{i:02} changes the picture by {change:.1f}"
                               + ("" if change >= STRIP_LEAST_CHANGE else f", less than {STRIP_LEAST_CHANGE}"),
                               change >= STRIP_LEAST_CHANGE))
            blocks.append(picture_blocks(sample, width))
            before = sample
        if blocks:
            looks[mode] = [sum(values) / len(blocks) for values in zip(*blocks)]
    for mode, other in STRIP_LOOK_PAIRS:
        if mode in looks and other in looks:
            change = sum(abs(a - b) for a, b in zip(looks[mode], looks[other])) / len(looks[mode])
            checks.append((f"walks of {mode} and {other} differ in light by {change:.1f}"
                           + ("" if change >= STRIP_LEAST_LOOK_CHANGE else f", less than {STRIP_LEAST_LOOK_CHANGE}"),
                           change >= STRIP_LEAST_LOOK_CHANGE))
    return checks


def env_nomap_args(run: Run) -> list[str]:
    spec = run.folder / "nomap.json"
    spec.write_text(json.dumps({"shots": [{"name": "nowhere", "map": 999, "pos": [0, 0, 0]}]}))
    return ["--fixed-step", "-zqEnvBench", str(spec), "-zqBenchOut", str(run.out / "bench.log")]


def env_nomap_judge(run: Run) -> list[tuple[str, bool]]:
    lines = read_lines(run.out / "bench.log")
    return [("map failure line", "nowhere | map  failed" in lines), ("bench reached its end", lines[-1:] == ["# done"])]


def env_pictures(run: Run) -> list[str]:
    if run.long:
        return [f"{kind}_{ENV_SPOT}_improved_night" for kind in ("smoke", "flicker")]
    return [f"{kind}_{ENV_SPOT}_{mode}" for kind in ("smoke", "flicker") for mode in ("improved_day", "improved_night")]


QA_MODES = "Improved:Defaults:Winter:Modern:Noon,Original"
QA_LONG_MODES = 4  # visual QA's own list of modes, which `--long` runs
QA_STATIC = re.compile(
    r"^QA (\S+) \| ([^|]+) \| static \| mean change [\d.]+ \| z-fight px \d+ \| magenta \d+ \| black ")
QA_FLY = re.compile(r"^QA (\S+) \| ([^|]+) \| fly \| (\d+) frames \| ")
QA_TOTAL = re.compile(r"^# visual QA: (\d+) issues, (\d+) hits$")
# The fly pass's frames: two seconds of a fixed step of 1/60 s hold 120, and the full eight 480.
QA_FLY_FRAMES, QA_LONG_FLY_FRAMES = 100, 400


def qa_args(plant: str = "") -> Callable[[Run], list[str]]:
    """Visual QA on the sample game's spot, on one clock with a fixed step, in two modes with the crowd's settling and
    the fly pass cut to two seconds; `--long` takes the run's own modes and times."""
    def args(run: Run) -> list[str]:
        short = [] if run.long else ["-zqQaModes", QA_MODES, "-zqQaSettle", "2", "-zqQaFly", "2"]
        return ["--fixed-step", "-zqEnvBench", str(run.bin / "ZqData" / "envbench.json"), "-zqVisualQA", "1",
                "-zqOnly", ENV_SPOT, "-zqBenchOut", str(run.out / "bench.log"), "-zqBenchShots", str(run.out / "shots"),
                *short, *(["-zqBenchPlant", plant] if plant else [])]
    return args


def qa_judge(failing: str = "") -> Callable[[Run], tuple[int, list[str]]]:
    """Both passes of every mode wrote their summaries, the fly pass over most of its frames, and the run ranked its
    issues: none on the clean scene; with a planted fault, issues of the kind `failing`, which the log names."""
    def judge(run: Run) -> tuple[int, list[str]]:
        count = QA_LONG_MODES if run.long else len(QA_MODES.split(","))
        lines = read_lines(run.out / "bench.log")
        problems, passed = [], 0
        statics = [line for line in lines if QA_STATIC.match(line)]
        flies = [m for line in lines if (m := QA_FLY.match(line))]
        placed = [line for line in lines if line.startswith(f"QA {ENV_SPOT} | placed on the floor at ")]
        totals = [m for line in lines if (m := QA_TOTAL.match(line))]
        for name, ok in [("placed line", len(placed) == 1), (f"{count} static summaries", len(statics) == count),
                         (f"{count} fly summaries", len(flies) == count),
                         ("ranking", "# visual QA ranking (kind | spot | modes | hits):" in lines),
                         ("total line", len(totals) == 1), ("# done", lines[-1:] == ["# done"])]:
            (problems.append(f"bench.log: no {name}") if not ok else None)
            passed += ok
        fewest = QA_LONG_FLY_FRAMES if run.long else QA_FLY_FRAMES
        for fly in flies:
            if int(fly.group(3)) < fewest:
                problems.append(f"fly pass of {fly.group(2)}: {fly.group(3)} frames, fewer than {fewest}")
        issues = [line for line in lines if line.startswith("QA ") and line.count(" | ") == 4
                  and not QA_STATIC.match(line)]
        if failing:
            hits = [line for line in issues if f" | {failing} | " in line]
            if not hits:
                problems.append(f"no \"{failing}\" issue: {issues[:3]}")
            if totals and totals[0].group(1) == "0":
                problems.append("the planted fault gave no issue")
        elif issues or (totals and totals[0].group(1) != "0"):
            problems.append(f"issues on the clean scene: {issues[:4]}")
        for line in lines:
            if " | map " in line and line.endswith(" failed") or " | SKIP | " in line:
                problems.append(line)
        return passed, problems
    return judge


def qa_nomap_args(run: Run) -> list[str]:
    return [*env_nomap_args(run), "-zqVisualQA", "1", "-zqQaModes", "Original"]


def qa_nomap_judge(run: Run) -> list[tuple[str, bool]]:
    lines = read_lines(run.out / "bench.log")
    return [("map failure line", "QA nowhere | map  failed" in lines),
            ("no issue of its own", "# visual QA: 0 issues, 0 hits" in lines),
            ("bench reached its end", lines[-1:] == ["# done"])]


def qa_issues(kind: str) -> Callable[[Run], list[str]]:
    """Visual QA's issue lines of one kind, which a planted fault of that kind must give."""
    def seen(run: Run) -> list[str]:
        return [line[:120] for line in read_lines(run.out / "bench.log")
                if line.startswith("QA ") and line.count(" | ") == 4 and f" | {kind} | " in line]
    return seen


def qa_tour(name: str, failing: str = "", plant: str = "", long_only: bool = False) -> Tour:
    planted = Break(f"a clean scene ({plant} planted by -zqBenchPlant)", seen=qa_issues(failing)) if failing else None
    return Tour(name=name, clients=[Client("main", qa_args(plant), picture=True, exit_code=int(bool(failing)))],
                timeout=600, long_timeout=2400, size="1280x720", threads=4, server=False, long_only=long_only,
                assess=qa_judge(failing), planted=planted)


GLINT_CASE = re.compile(r"^GLINTS (\S+) \| (PASS|FAIL) \| hits (\d+)(.*)$")
GLINT_SUMMARY = re.compile(r"^# glints: (\d+) cases, (\d+) hits, (\d+) failing cases$")


GLINT_RACES = ["zivoror_m", "zivoror_f", "rivo_m", "rivo_f", "davadezi"]
# The short form's cases: both outfits and animations, seen from the front at noon, 2 s each with a strip.
GLINT_SHORT = {"outfits": [0, 1], "views": [0], "anims": [0, 1], "times": ["Noon"], "seconds": 2, "strip": True}


def glint_base(run: Run, **cases) -> dict:
    spot = dict(json.loads((run.bin / "ZqData" / "envbench.json").read_text())["shots"][0])
    return {**spot, **cases, "models": [], "pass": False}


def glint_spot(run: Run, race: int) -> dict:
    """The sample game's bench spot for the glint run of one race: in the short form both outfits, the front view,
    both animations and one time for 2 s with a strip picture; under `--long` every outfit, time, view and animation
    for the default watch, 48 cases. Each race is a row of its own, so that the long form's 240 cases run side by
    side: a case is 450 frames, and the software renderer takes about 190 ms of processor time for each, nearly all
    of it shading the 1280x720 picture (about 56 ms a frame on four quiet cores)."""
    if run.long:
        return glint_base(run, races=[race], outfits=[], views=[], anims=[], times=[], seconds=0, strip=False)
    return glint_base(run, races=[race], **GLINT_SHORT)


def glint_cases(run: Run, race: int) -> list[str]:
    spot = glint_spot(run, race)
    return [f"{spot['name']}_{GLINT_RACES[r]}_{o}_{t.lower()}_{v}_{a}"
            for r in spot["races"] for o in [("starter", "armour")[i] for i in (spot["outfits"] or [0, 1])]
            for t in (spot["times"] or ["Dawn", "Noon", "Dusk", "Night"])
            for v in [("front", "back", "side")[i] for i in (spot["views"] or [0, 1, 2])]
            for a in [("idle", "run")[i] for i in (spot["anims"] or [0, 1])]]


def glint_args(race: int) -> Callable[[Run], list[str]]:
    def args(run: Run) -> list[str]:
        spec = run.folder / "glints.json"
        spec.write_text(json.dumps({"shots": [glint_spot(run, race)]}))
        return ["--fixed-step", "-zqEnvBench", str(spec), "-zqGlints", "1", "-zqBenchOut", str(run.out / "bench.log"),
                "-zqBenchShots", str(run.out / "shots")]
    return args


def glint_judge(race: int) -> Callable[[Run], tuple[int, list[str]]]:
    return lambda run: glint_verdict(run, glint_cases(run, race))


def glint_verdict(run: Run, expected: list[str]) -> tuple[int, list[str]]:
    """Every case of the spot in its order, each without hits, then the summary and the bench's end."""
    log = run.out / "bench.log"
    lines = read_lines(log)
    seen, problems, passed = [], [], 0
    for line in lines:
        if match := GLINT_CASE.match(line):
            seen.append(match.group(1))
            if match.group(2) == "PASS" and match.group(3) == "0":
                passed += 1
            else:
                problems.append(line[:240])
        elif line.startswith("GLINTS ") or line.startswith("GHOST ") or (" | map " in line and line.endswith(" failed")):
            problems.append(line[:240])
    if seen != expected:
        problems.append(f"{log.name}: cases {seen}, expected {expected}")
    summaries = [m for line in lines if (m := GLINT_SUMMARY.match(line))]
    if [m.groups() for m in summaries] != [(str(len(expected)), "0", "0")]:
        problems.append(f"{log.name}: no summary of {len(expected)} clean cases")
    if not lines or lines[-1] != "# done":
        problems.append(f"{log.name}: no \"# done\", so the bench did not reach its end")
    return passed, problems


def glint_flash_args(run: Run) -> list[str]:
    """The planted break's one case, in both forms: race 0 standing in its starter outfit, seen from the front at
    noon for 2 s. One case is what its checks read; the long form's sweep would only fail the same way many times."""
    spot = glint_base(run, races=[0], outfits=[0], views=[0], anims=[0], times=["Noon"], seconds=2, strip=False)
    spec = run.folder / "glints_flash.json"
    spec.write_text(json.dumps({"shots": [spot]}))
    return ["--fixed-step", "-zqEnvBench", str(spec), "-zqGlints", "1", "-zqBenchOut", str(run.out / "bench.log"),
            "-zqBenchShots", str(run.out / "shots"), "-zqBenchPlant", "flash"]


def glint_flash_judge(run: Run) -> list[tuple[str, bool]]:
    lines = read_lines(run.out / "bench.log")
    failed = [int(m.group(3)) for line in lines if (m := GLINT_CASE.match(line)) and m.group(2) == "FAIL"]
    # One frame in six of 120 is lit; each is told with the render state that changed around it (the sun).
    return [("the case fails on the lit frames", bool(failed) and failed[0] >= 10),
            ("a lit frame shows what changed",
             any(line.startswith("  frame ") and " | state: " in line for line in lines)),
            ("the summary counts it", any(GLINT_SUMMARY.match(line) and line.endswith(" 1 failing cases")
                                          for line in lines)),
            ("bench reached its end", lines[-1:] == ["# done"])]


def glint_failures(run: Run) -> list[str]:
    return [line[:120] for line in read_lines(run.out / "bench.log")
            if (m := GLINT_CASE.match(line)) and m.group(2) == "FAIL"]


def glint_nomap_judge(run: Run) -> list[tuple[str, bool]]:
    lines = read_lines(run.out / "bench.log")
    return [("map failure line", "nowhere | map  failed" in lines),
            ("no cases", "# glints: 0 cases, 0 hits, 0 failing cases" in lines),
            ("bench reached its end", lines[-1:] == ["# done"])]


def glint_pictures(race: int) -> Callable[[Run], list[tuple[str, Path]]]:
    def pictures(run: Run) -> list[tuple[str, Path]]:
        if run.long:
            return []
        return [(f"picture strip {case}", run.out / "shots" / f"strip_{case}.png") for case in glint_cases(run, race)]
    return pictures


def glint_tour(race: int) -> Tour:
    """The glint watch of one race; CI runs the first race's. A long row alone on four cores took 1,200 s, and two
    side by side 2,230 s each, within their hour."""
    return Tour(name="env-glints" if race == 0 else f"env-glints-{GLINT_RACES[race]}",
                clients=[Client("main", glint_args(race), picture=True)], timeout=600, long_timeout=3600,
                size="1280x720", threads=4, server=False, long_only=race != 0, assess=glint_judge(race),
                files=glint_pictures(race))


GHOST_LINE = re.compile(r"^GHOST (\S+) \| (PASS|FAIL) \| follow cam: screen judder mean ([\d.]+) px .*"
                        r"\| trail px/frame mean (\d+) max (\d+)")
GHOST_RACE = 2  # the race of the short form; `--long` runs the Part's three


def ghost_args(run: Run) -> list[str]:
    """The ghost and follow passes on the sample game's spot, from a still camera: one race in the short form."""
    races = [] if run.long else [GHOST_RACE]
    spec = run.folder / "ghosts.json"
    spec.write_text(json.dumps({"shots": [{"name": "canyon_walk", "map": 3, "pos": [-4096, 0, -5225], "pitch": 12,
                                           "dist": 55, "races": races, "pass": True}]}))
    return ["--fixed-step", "-zqEnvBench", str(spec), "-zqGhosts", "1", "-zqBenchOut", str(run.out / "bench.log"),
            "-zqBenchShots", str(run.out / "shots")]


def ghost_cases(run: Run) -> list[str]:
    races = ["zivoror_m", "rivo_m", "davadezi"] if run.long else ["rivo_m"]
    return [f"canyon_walk_{race}_noon_{look}" for race in races for look in ("default", "modern")]


# The most trail a case may leave, in pixels a frame, as the bench judges it.
GHOST_TRAIL_LIMIT = 150


def ghost_trails(run: Run) -> list[str]:
    """The GHOST lines of cases that failed on their trail: what catches a planted trail."""
    return [line for line in read_lines(run.out / "bench.log")
            if (match := GHOST_LINE.match(line)) and match.group(2) == "FAIL"
            and int(match.group(4)) > GHOST_TRAIL_LIMIT]


def ghost_ended(run: Run) -> tuple[int, list[str]]:
    """A planted trail's run: it must reach its end; its cases are meant to fail."""
    lines = read_lines(run.out / "bench.log")
    return 0, [] if lines[-1:] == ["# done"] else ["bench.log: no \"# done\", so the run did not reach its end"]


def ghost_judge(run: Run) -> tuple[int, list[str]]:
    """Every case has its GHOST line, passing with a measured trail; the summary counts them; the strips exist."""
    lines = read_lines(run.out / "bench.log")
    cases, problems, passed = ghost_cases(run), [], 0
    seen = {}
    for line in lines:
        if match := GHOST_LINE.match(line):
            seen[match.group(1)] = match
    for case in cases:
        match = seen.get(case)
        if not match:
            problems.append(f"no GHOST line for {case}")
        elif match.group(2) != "PASS":
            problems.append(f"{case}: FAIL, judder {match.group(3)} px, trail {match.group(4)} px/frame")
        else:
            passed += 1
        for kind in ("ghost", "follow"):
            if not (run.out / "shots" / f"{kind}_{case}.png").is_file():
                problems.append(f"no {kind}_{case}.png")
    if f"# ghosts: {len(cases)} cases, 0 failing cases" not in lines:
        problems.append("no summary line with every case passing")
    if lines[-1:] != ["# done"]:
        problems.append("bench.log: no \"# done\", so the run did not reach its end")
    return passed, problems


def item_args(run: Run) -> list[str]:
    return ["-zqItemQa", str(run.out), "-zqItemQaAdmin", str(run.admin_port), "-zqAccount", "itemqa",
            "-zqPassword", "item-pw", "-zqChar", "ItemQa"]


STACK_MAIN, STACK_PEER, STACK_OLD = "StackQa", "StackPeer", "StackOld"


def stack_args(role: str, name: str, *extra: str) -> Callable[[Run], list[str]]:
    """A client of the item-stack tour; its clients share the run's output folder, through which they meet."""
    return lambda run: ["-zqStackQa", str(run.out), "-zqStackQaAdmin", str(run.admin_port), "-zqStackQaRole", role,
                        "-zqAccount", name.lower(), "-zqPassword", "stack-pw", "-zqChar", name, *extra]


def stack_tour(name: str, commands: list[str] | None = None, long_only: bool = False,
               planted: Break | None = None) -> Tour:
    """The item-stack tour on a server whose stacks reach 9999: the main client, the peer that takes its trade and
    a client that keeps the classic cap. `commands` break a rule of the server on purpose: the main client alone
    then runs, and must fail."""
    broken = bool(commands)
    main = Client("main", stack_args("main", STACK_MAIN, *([] if broken else ["-zqStackQaPeer", STACK_PEER])),
                  picture=True, exit_code=int(broken))
    others = [] if broken else [Client("peer", stack_args("peer", STACK_PEER), picture=True),
                                Client("old", stack_args("old", STACK_OLD), picture=True)]
    return Tour(name=name, clients=[main, *others], timeout=300, long_timeout=900,
                server_args=["--stack-cap", "9999", *(commands or [])],
                logs=[f"stackqa_{STACK_MAIN}.log", *([] if broken else [f"stackqa_{STACK_PEER}.log",
                                                                       f"stackqa_{STACK_OLD}.log"])],
                files=lambda run: [(f"done file {client.role}", run.out / f"done_{client.role}.txt")
                                   for client in [main, *others]],
                long_only=long_only, planted=planted)


ARMOUR_WEARER = "ArmourQa"
ARMOUR_OBSERVER = "ArmourEye"


def armour_args(run: Run, account: str, name: str) -> list[str]:
    return ["-zqArmorQa", str(run.out), "-zqArmorQaAdmin", str(run.admin_port), "-zqArmorQaMeet", str(run.out / "meet"),
            "-zqAccount", account, "-zqPassword", "armour-pw", "-zqChar", name]


def armour_wearer_args(run: Run) -> list[str]:
    return armour_args(run, "armourqa", ARMOUR_WEARER)


def armour_observer_args(run: Run) -> list[str]:
    # The short form watches for five minutes; the wearer's end, when it comes first, ends the watch sooner.
    return [*armour_args(run, "armoureye", ARMOUR_OBSERVER), "-zqArmorQaRole", "observer", "-zqArmorQaWatch",
            ARMOUR_WEARER, "-zqArmorQaMinutes", "12" if run.long else "5"]


def load_bench_args(run: Run) -> list[str]:
    # The short form leaves the portal trips out; the long one takes them, with the fight between.
    field = ["-zqLoadFight"] if run.long else ["-zqLoadNoPortal"]
    return ["-zqAuto", "-zqAccount", "loadbench", "-zqPassword", "bench-pw", "-zqChar", "LoadBench",
            "-zqLoadBench", str(run.out), "-zqLoadShop", *field]


def load_bench_judge(run: Run) -> list[tuple[str, bool]]:
    """The bench measures and checks nothing: its run counts when its one line holds every time it must."""
    lines = read_lines(run.out / "loadbench.jsonl")
    if len(lines) != 1:
        return [("one result line", False)]
    try:
        result = json.loads(lines[0])
    except json.JSONDecodeError:
        return [("one result line", False)]
    wanted = ["start_to_login_s", "process_to_login_s", "login_to_select_s", "enter_to_visible_s",
              "enter_to_complete_s", "first30_frames", "shop_ok"]
    if run.long:
        wanted += ["portal_out_visible_s", "portal_out_complete_s", "portal_back_visible_s", "portal_back_complete_s"]
    checks = [(f"bench {name}", isinstance(result.get(name), (int, float)) and result[name] >= 0) for name in wanted]
    checks.append(("bench shop_ok is 1", result.get("shop_ok") == 1))
    if run.long:
        checks.append(("bench fight had attack results", isinstance(result.get("fight_results"), (int, float))
                       and result["fight_results"] >= 1))
    checks.append(("bench no failed login", "login_retries" not in result))
    return checks


def armour_look_args(run: Run) -> list[str]:
    # The wearer's own character, once the wearer has left it; its log and pictures in a folder of their own.
    args = armour_args(run, "armourqa", ARMOUR_WEARER)
    args[1] = str(run.out / "look")
    return [*args, "-zqArmorQaRole", "look"]
def beta_args(run: Run, *extra: str) -> list[str]:
    return ["-zqBetaTour", str(run.out), "-zqBetaAdmin", str(run.admin_port), "-zqAccount", "betatour",
            "-zqPassword", "beta-pw", "-zqBetaName", "QaBeta", "-zqBetaTag", "run", *extra]


def peer_args(run: Run, race: int = 0) -> list[str]:
    # The peer's character is made of the beta character's race, so that it waits on the same home map.
    return ["-zqAccount", "betapeer", "-zqPassword", "peer-pw", "-zqChar", "QaPeer", "-zqRace", str(race)]
def teleport_args(race: int, name: str) -> Callable[[Run], list[str]]:
    return lambda run: ["-zqTeleportQa", str(run.out), "-zqTeleportQaAdmin", str(run.admin_port), "-zqAccount",
                        name.lower(), "-zqPassword", "teleport-pw", "-zqChar", name, "-zqTeleportQaRace", str(race)]


def lobby_args(run: Run) -> list[str]:
    return ["-zqLobbyShots", str(run.out), "-zqAccount", "lobbytour", "-zqPassword", "lobby-pw"]


def ship_args(run: Run) -> list[str]:
    return ["-zqAuto", "-zqAccount", "shiptour", "-zqPassword", "ship-pw", "-zqChar", "ShipQa",
            "-zqShipQa", str(run.out), "-zqShipQaAdmin", str(run.admin_port)]


# The check that each lifted rule of the ship must fail.
SHIP_CATCHES = {"portals": r"^boarding while the ship sails refused \(text 1802\)",
                "tickets": r"^departure lines \(1816 ticket used"}


def ship_break(name: str, rule: str, long_only: bool = True) -> Tour:
    return Tour(name=name, clients=[Client("main", ship_args, picture=True, exit_code=1)], timeout=300,
                server_args=["--command", f"/ship rule {rule} off"], logs=["ship_qa_run.log"], long_only=long_only,
                planted=Break(f"the ship's {rule} rule (/ship rule {rule} off)", caught_by=SHIP_CATCHES[rule]))


def morning_args(role: str, *extra: str) -> Callable[[Run], list[str]]:
    # Both roles sign in with one account and meet through files in the run's own folder.
    return lambda run: ["-zqMorningQa", str(run.out), "-zqMorningQaAdmin", str(run.admin_port), "-zqMorningQaRole",
                        role, "-zqAccount", "morningqa", "-zqPassword", "morning-pw", "-zqChar", "MorningQa", *extra]


def morning_tour(name: str, *extra: str, long_only: bool = False, server_args: list[str] | None = None,
                 exit_code: int = 0, planted: Break | None = None) -> Tour:
    return Tour(name=name, clients=[Client("main", morning_args("main", *extra), picture=True, exit_code=exit_code),
                                    Client("second", morning_args("second"), picture=True, exit_code=exit_code)],
                timeout=420, logs=["morningqa_main.log", "morningqa_second.log"], long_only=long_only,
                server_args=server_args or [], planted=planted)


MASTERY_FIELD = (-3720.0, 5000.0)


def ground_at(bin_dir: Path, code: str, x: float, z: float) -> float:
    """The height of the sample game's ground at a point of a map, from the server's place file."""
    places = json.loads((bin_dir / "ServerData" / "places.json").read_text(encoding="utf-8"))
    place = next(entry for entry in (places["maps"] if isinstance(places, dict) else places) if entry["code"] == code)
    ground = place["ground"]
    fx, fz = (x - ground["min"][0]) / ground["step"], (z - ground["min"][1]) / ground["step"]
    col, row = int(fx), int(fz)
    heights, columns = ground["heights"], ground["columns"]

    def at(c: int, r: int) -> float:
        return heights[min(r, ground["rows"] - 1) * columns + min(c, columns - 1)]

    tx, tz = fx - col, fz - row
    top = at(col, row) * (1 - tx) + at(col + 1, row) * tx
    bottom = at(col, row + 1) * (1 - tx) + at(col + 1, row + 1) * tx
    return top * (1 - tz) + bottom * tz


def mastery_args(name: str, phase: str, *extra: str) -> Callable[[Run], list[str]]:
    return lambda run: ["-zqMasteryQa", str(run.out), "-zqMasteryQaAdmin", str(run.admin_port), "-zqAccount",
                        name.lower(), "-zqPassword", "mastery-pw", "-zqChar", name, "-zqMasteryQaPhase", phase,
                        *extra]


# The sample game's second-tier skills open at level 50 of the first two masteries: blades (skills 0, 1, 5) and
# marksmanship (skill 2). The console seeds those uses into the character when it is made.
MASTERY_SKILLS = [("0", "625000"), ("2", "625000")]


def mastery_tour(name: str, character: str, phase: str,
                 server_args: list[str] | Callable[[Path], list[str]] | None = None, exit_code: int = 0,
                 long_only: bool = False, make_first: bool = False, planted: Break | None = None,
                 client_args: tuple[str, ...] = ()) -> Tour:
    """`make_first` lets a client that checks nothing make the character before the one that runs the phase, so
    that what the console seeded at its making is in the character list of the phase's login; `client_args` go to
    the phase's client."""
    skills = [arg for skill, uses in MASTERY_SKILLS for arg in ("--command", f"/player skill {character} {skill} {uses}")]
    given = server_args or []
    server = (lambda bin_dir: [*skills, *given(bin_dir)]) if callable(given) else [*skills, *given]
    clients = [Client("main", mastery_args(character, phase, *client_args), picture=True, exit_code=exit_code,
                      home="mastery")]
    if make_first:
        clients.insert(0, Client("make", mastery_args(character, "none"), home="mastery"))
    return Tour(name=name, clients=clients, timeout=300, server_args=server,
                logs=[f"masteryqa_{character}.log"], long_only=long_only, in_turn=make_first, planted=planted)


def field_seed(character: str) -> Callable[[Path], list[str]]:
    def seed(bin_dir: Path) -> list[str]:
        x, z = MASTERY_FIELD
        y = ground_at(bin_dir, "NeutralB", x, z)
        return ["--command", f"/player place {character} NeutralB {x:.1f} {y:.1f} {z:.1f}"]
    return seed


def cash_args(run: Run) -> list[str]:
    # The classic window, whose pager the tour turns.
    return ["-zqCashQa", str(run.out), "-zqAccount", "cashqa", "-zqPassword", "cash-pw", "-zqChar", "CashQa",
            "-zqOldCashShop"]


# The refusal check that each lifted purchase rule of the cash shop must fail.
CASH_REFUSALS = {"credits": "^server refusal 13", "price": r"^server refusal 5 \(price differs\)",
                 "room": "^bag full refusal 16"}


def cash_tour(name: str, seed: bool, rule: str = "", long_only: bool = False) -> Tour:
    """`seed`: the short form's bag, filled to five free slots, with the credits for them; `rule`: a purchase check
    of the server lifted, so that the tour must fail."""
    commands = (["--command", "/cash seed CashQa 5"] if seed else []) + \
        (["--command", f"/cash rule {rule} off"] if rule else [])
    return Tour(name=name, clients=[Client("main", cash_args, picture=True, exit_code=1 if rule else 0)],
                timeout=240, long_timeout=420, server_args=commands, logs=["cashqa_CashQa.log"],
                files=lambda run: [("done file", run.out / "cashqa_done_CashQa.txt")], long_only=long_only,
                planted=Break(f"the cash shop's {rule} check of a purchase (/cash rule {rule} off)",
                              caught_by=CASH_REFUSALS[rule]) if rule else None)


def npc_args(run: Run) -> list[str]:
    # The gem trader's parcel is the material of its recipe.
    return ["-zqAuto", "-zqAccount", "npctour", "-zqPassword", "npc-pw", "-zqChar", "NpcQa",
            "-zqNpcQa", str(run.out), "-zqNpcQaAdmin", str(run.admin_port), "-zqNpcQaItem", "iygem02"]


MAIL_SELLER, MAIL_BUYER = "MailSeller", "MailBuyer"


def console_secret(run: Run) -> str:
    """What the run's server console asks before each command: the secret it keeps in its state folder."""
    return (run.folder / "ServerState" / "console-secret").read_text().strip()


def console(run: Run, command: str) -> list[str]:
    """One command to the run's server console, as the tours send them: its reply lines until "."."""
    with socket.create_connection(("127.0.0.1", run.admin_port), timeout=10) as link:
        link.sendall(console_secret(run).encode() + b"\n" + command.encode() + b"\n")
        reply = b""
        while not reply.endswith(b"\n.\n") and (chunk := link.recv(4096)):
            reply += chunk
    return [line for line in reply.decode(errors="replace").splitlines() if line != "."]


def mail_args(role: str, account: str, name: str, peer: str) -> Callable[[Run], list[str]]:
    """The settle run is seeded just before it starts: the returned mail with 100 gold that it accepts, and its
    unsold listing's end a few seconds after its login (a minute under --long)."""
    def args(run: Run) -> list[str]:
        if role == "settle":
            console(run, f"/mail return {name} 100 {peer}")
            console(run, f"/auction lapse {name} {60 if run.long else 5}")
        return ["-zqMailQa", str(run.out), "-zqMailQaAdmin", str(run.admin_port), "-zqMailQaRole", role,
                "-zqMailQaPeer", peer, "-zqAccount", account, "-zqPassword", "mail-pw", "-zqChar", name]
    return args


# The check that each lifted rule of the post must fail.
MAIL_CATCHES = {"empty": r"^a second take: nothing \(12, text 2945\)"}


def mail_tour(name: str, rule: str = "", long_only: bool = False) -> Tour:
    """Seller, buyer and settle in turn on one server state; the buyer's character is made first, since the seller
    mails it. `rule`: a rule of the post lifted, which the buyer's checks must catch."""
    roles = [("make", "mailbuyer", MAIL_BUYER, MAIL_SELLER), ("seller", "mailseller", MAIL_SELLER, MAIL_BUYER),
             ("buyer", "mailbuyer", MAIL_BUYER, MAIL_SELLER), ("settle", "mailseller", MAIL_SELLER, MAIL_BUYER)]
    clients = [Client(role, mail_args(role, account, character, peer), picture=True,
                      exit_code=1 if rule and role == "buyer" else 0) for role, account, character, peer in roles]
    return Tour(name=name, clients=clients, timeout=420, long_timeout=600, in_turn=True, long_only=long_only,
                planted=Break(f"the post's {rule} rule (/mail rule {rule} off)", caught_by=MAIL_CATCHES[rule])
                if rule else None,
                server_args=["--command", f"/mail rule {rule} off"] if rule else [],
                logs=[f"mailqa_{role}.log" for role, _, _, _ in roles],
                files=lambda run: [(f"done file {role}", run.out / f"done_{role}.txt") for role, _, _, _ in roles])


# The check that each lifted rule of the combiner must fail (its names begin with the race's tag).
COMBINE_CATCHES = {"once": "a replayed accept makes nothing"}


def combine_tour(name: str, race: int, long_only: bool = False, rule: str = "") -> Tour:
    """One race's combine tour; `rule`: a combine rule of the server lifted, so that the tour must fail."""
    character = f"CombineQa{race}"

    def args(run: Run) -> list[str]:
        return ["-zqCombineQa", str(run.out), "-zqCombineQaAdmin", str(run.admin_port), "-zqCombineQaRace",
                str(race), "-zqAccount", f"combineqa{race}", "-zqPassword", "combine-pw", "-zqChar", character]

    tag = COMBINE_TAGS[race]
    # About 150 s for all ten steps.
    return Tour(name=name, clients=[Client("main", args, picture=True, exit_code=1 if rule else 0)], timeout=300,
                long_timeout=600, server_args=["--command", f"/combine rule {rule} off"] if rule else [],
                logs=[f"combineqa_{tag}.log"],
                files=lambda run: [("done file", run.out / f"done_{tag}.txt")], long_only=long_only,
                planted=Break(f"the combiner's {rule} rule (/combine rule {rule} off)",
                              caught_by=COMBINE_CATCHES[rule]) if rule else None)


COMBINE_TAGS = ["zivoror", "rivo", "davadezi"]


TOURS = {
    tour.name: tour
    for tour in [
        Tour(
            name="lobby",
            clients=[Client("main", lobby_args, picture=True)],
            timeout=420,
            files=lambda run: [(f"shot {shot}", run.out / f"{shot}.png") for shot in LOBBY_SHOTS],
            judge=lobby_judge,
        ),
        # The planted break: the race page's picture taken as create is pressed, on the select page still.
        Tour(
            name="lobby-early",
            clients=[Client("main", lambda run: [*lobby_args(run), "-zqLobbyPlant", "early"], picture=True)],
            timeout=420,
            files=lambda run: [(f"shot {shot}", run.out / f"{shot}.png") for shot in LOBBY_SHOTS],
            judge=lobby_judge,
            planted=Break("each picture is taken on its own page (-zqLobbyPlant early)",
                          caught_by="^picture step4_lobby_race taken after its camera track"),
        ),
        Tour(
            name="lobby-uk",
            clients=[Client("main", lambda run: [*lobby_args(run), "-zqLangShots", "-zqLang", "uk"], picture=True)],
            timeout=420,
            files=lambda run: [(f"shot {shot}", run.out / f"lang_uk_{shot}.png") for shot in LANGUAGE_SHOTS],
            judge=language_judge("uk"),
            long_only=True,
        ),
        Tour(
            name="lobby-check",
            clients=[Client("main", lambda run: [*lobby_args(run), "-zqLobbyCheck"], picture=True)],
            timeout=300,
            files=lambda run: [(f"shot {shot}", run.out / f"{shot}.png") for shot in CHECK_SHOTS],
            judge=lambda run: pages_judge(run, CHECK_SHOTS, CHECK_PAGES),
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
        # The planted break: with stacks of 9999 on the server the item tour's classic limits must fail.
        Tour(
            name="item-cap",
            clients=[Client("main", item_args, picture=True, exit_code=1)],
            timeout=420,
            size="1024x640",
            server_args=["--stack-cap", "9999"],
            logs=["itemqa_ItemQa.log"],
            planted=Break("stacks end at 99 (--stack-cap 9999)", caught_by="^overflow: a box that fits no stack"),
        ),
        # The item-stack tour; with the stack limit kept from the clients it must fail.
        stack_tour("stack"),
        stack_tour("stack-unsaid", ["--command", "/item limits off"],
                   planted=Break("the server tells the clients its stack limits (/item limits off)",
                                 caught_by=r"^\(90,2\) stack size: client works with")),
        # The town-return tour with the race of its defaults; the other two races' rows run with --long.
        *[
            Tour(
                name=name,
                clients=[Client("main", teleport_args(race, character), picture=True)],
                timeout=300,
                logs=[f"teleportqa_{character}.log"],
                long_only=race != 2,
            )
            for name, race, character in [("teleport", 2, "TeleportQa"), ("teleport-b", 0, "TeleportQaB"),
                                          ("teleport-a", 4, "TeleportQaA")]
        ],
        # The planted break: with the return items' levels lifted the level-35 item's refusal must fail.
        Tour(
            name="teleport-levels",
            clients=[Client("main", teleport_args(2, "TeleportQa"), picture=True, exit_code=1)],
            timeout=300,
            server_args=["--command", "/town levels off"],
            logs=["teleportqa_TeleportQa.log"],
            planted=Break("a return item asks for its level (/town levels off)", caught_by="^level-35"),
        ),
        Tour(
            name="armour",
            clients=[Client("wearer", armour_wearer_args, picture=True),
                     Client("observer", armour_observer_args, picture=True),
                     Client("look", armour_look_args, picture=True, long_only=True)],
            timeout=540,
            # At 800x600 the open inventory covers the hot bar's tenth slot, which the hot-bar step drags onto.
            size="1024x640",
            logs=[f"armorqa_{ARMOUR_WEARER}.log", f"armorqa_{ARMOUR_OBSERVER}.log"],
            long_logs=[f"look/armorqa_{ARMOUR_WEARER}.log"],
        ),
        # The planted break: the observer draws the wearer without the gloves that the server says it wears.
        Tour(
            name="armour-bare",
            clients=[Client("wearer", armour_wearer_args, picture=True),
                     Client("observer", lambda run: [*armour_observer_args(run), "-zqArmorQaPlant", "bare"],
                            picture=True, exit_code=1)],
            timeout=540,
            size="1024x640",
            logs=[f"armorqa_{ARMOUR_WEARER}.log", f"armorqa_{ARMOUR_OBSERVER}.log"],
            planted=Break("each model shows what the server says its player wears (-zqArmorQaPlant bare)",
                          caught_by=f"^observer: {ARMOUR_WEARER}'s model = the shape packets' parts"),
        ),
        Tour(
            name="loadbench",
            clients=[Client("main", load_bench_args, picture=True)],
            timeout=300,
            long_timeout=900,
            judge=load_bench_judge,
        ),
        # The planted break: the bench walks to the merchant but never asks for its store.
        Tour(
            name="loadbench-shut",
            clients=[Client("main", lambda run: [*load_bench_args(run), "-zqLoadPlant", "shut"], picture=True)],
            timeout=300,
            judge=load_bench_judge,
            planted=Break("the merchant's store opens (-zqLoadPlant shut)", caught_by="^bench shop_ok is 1"),
        ),
        Tour(
            name="beta",
            clients=[Client("peer", peer_args, program="zqpeer", background=True),
                     Client("main", lambda run: beta_args(run, "-zqBetaPeer", "QaPeer"), picture=True)],
            timeout=900,
            long_timeout=1800,
            logs=["beta_tour.log"],
            ending="=== result: ",
        ),
        # Another race's first session, on its own home map with a peer of its race, and the refusal of a name that
        # mixes alphabets on the way.
        Tour(
            name="beta-rivo",
            clients=[Client("peer", lambda run: peer_args(run, 2), program="zqpeer", background=True),
                     Client("main", lambda run: beta_args(run, "-zqBetaPeer", "QaPeer", "-zqBetaRace", "2",
                                                          "-zqBetaMixed", "QaБета"), picture=True)],
            timeout=900,
            long_timeout=1800,
            logs=["beta_tour.log"],
            ending="=== result: ",
            long_only=True,
        ),
        Tour(
            name="beta-prefs",
            clients=[Client("set", lambda run: beta_args(run, "-zqBetaPhase", "prefs_set"), picture=True,
                            home="prefs"),
                     Client("check", lambda run: beta_args(run, "-zqBetaPhase", "prefs_check"), picture=True,
                            home="prefs")],
            timeout=300,
            logs=["beta_tour.log"],
            in_turn=True,
        ),
        # The planted break: the second launch starts from a home of its own, so what the first saved is not there.
        Tour(
            name="beta-prefs-lost",
            clients=[Client("set", lambda run: beta_args(run, "-zqBetaPhase", "prefs_set"), picture=True,
                            home="prefs"),
                     Client("check", lambda run: beta_args(run, "-zqBetaPhase", "prefs_check"), picture=True,
                            home="fresh", exit_code=1)],
            timeout=300,
            logs=["beta_tour.log"],
            in_turn=True,
            planted=Break("a launch finds the settings that the one before saved (a fresh home folder)",
                          caught_by="^prefs: .* kept after a restart"),
        ),
        keys_tour("keys", keys_args),
        # The planted break: a key map that opens the inventory with Q must fail the checks of I.
        keys_tour("keys-remap", keys_remapped_args, Break("the inventory opens with I (INVENTORY=Q in the key map)",
                                                          caught_by="^INVENTORY: I opens")),
        # The planted break: a HUD window left outside the smaller window must fail the display check.
        keys_tour("keys-outside", keys_outside_args,
                  Break("the HUD keeps inside a smaller window (-zqKeyCheckPlant outside)",
                        caught_by="^display: every HUD window inside")),
        # The soak's short forms still run every step and check; `--long` runs its own defaults.
        soak_tour("play", ["-zqSoakMinutes", "6", "-zqSoakDump", "60"], 600, 4200, least_cycles=5),
        # Twenty minutes of play, by `--long` or by name: long enough for a walk that gets stuck to show.
        dataclasses.replace(soak_tour("play", [], 1800, 1800, tag="twenty", fixed=["-zqSoakMinutes", "20"]),
                            long_only=True),
        soak_tour("normal", ["-zqSoakMinutes", "3"], 420, 4200, least_cycles=1),
        soak_tour("relog", ["-zqSoakCount", "2"], 420, 3600, relogs=2),
        # The slope lies on the Rivo home map.
        soak_tour("slope", ["-zqSoakCount", "1"], 300, 1200, fixed=["-zqSoakRace", "2"], needs=("QA slope",)),
        # The planted break: slope walks that are never ordered refuse nothing, and must fail for going nowhere.
        dataclasses.replace(
            soak_tour("slope", ["-zqSoakCount", "1"], 300, 1200, fixed=["-zqSoakRace", "2", "-zqSoakPlant", "still"],
                      tag="still", failing="QA slope",
                      planted=Break("every slope walk goes its way (-zqSoakPlant still)",
                                    seen=soak_failures("still", "QA slope"))),
            name="soak-slope-still"),
        soak_tour("idle", ["-zqSoakMinutes", "1"], 300, 4200),
        # A Davadezi, who has no forces, runs the melee stages and skips the force stage.
        soak_tour("combat", [], 420, 600, fixed=["-zqSoakRace", "4", "-zqSoakShots", "2"],
                  shots=[f"{burst}_{i:03}" for burst in ("melee", "revived") for i in range(2)]),
        # A Zivoror force user runs the force stages instead, with the soak's own staff and force items.
        soak_tour("combat", [], 300, 300, tag="force", items=[],
                  needs=FORCE_VERDICTS,
                  fixed=["-zqSoakClass", "BFB0", "-zqSoakRace", "0", "-zqSoakShots", "2"],
                  shots=[f"{burst}_{i:03}" for burst in ("force0", "support", "revived") for i in range(2)]),
        # And a Rivo one, whose support force comes from the other race's orb.
        soak_tour("combat", [], 300, 300, tag="rivo", items=[],
                  needs=FORCE_VERDICTS,
                  fixed=["-zqSoakClass", "CFB0", "-zqSoakRace", "2"]),
        soak_tour("quit", [], 240, 240),
        soak_tour("lobbyquit", [], 180, 180),
        Tour(
            name="ship",
            clients=[Client("main", ship_args, picture=True)],
            timeout=300,
            long_timeout=600,
            logs=["ship_qa_run.log"],
        ),
        # The environment bench on the sample game's spot: the image checks in two modes, and the walking strip with
        # the touch controls in its picture.
        env_tour("env-bench", ENV_MODES,
                 ["-zqSmoke", "1", "-zqFlicker", "1", "-zqFlickerLong", "1", "-zqBenchRenderers", "1"],
                 ["SMOKE", "FLICKER", "LONGWATCH"], env_pictures),
        env_tour("env-strip", STRIP_MODE, ["-zqBenchMove", "1", "-zqBenchUi", "1", "-zqTouch"], [], strip_pictures,
                 measured=False, judge=strip_judge),
        # Its planted faults: each check fails on its own, with the figure that failed, and the run ends with 1.
        env_tour("env-fog", "Improved:Day", ["-zqSmoke", "1", "-zqBenchPlant", "fog"], ["SMOKE"], lambda run: [],
                 failing="SMOKE", plant="fog"),
        env_tour("env-flash", "Improved:Day", ["-zqFlicker", "1", "-zqBenchPlant", "flash"], ["FLICKER"],
                 lambda run: [], failing="FLICKER", plant="flash", long_only=True),
        env_tour("env-pop", "Improved:Day", ["-zqFlickerLong", "2", "-zqBenchPlant", "flash"], ["LONGWATCH"],
                 lambda run: [], failing="LONGWATCH", plant="flash", long_only=True),
        # A spot whose map does not load is told in the log, and the run that skipped it ends with 1.
        Tour(name="env-nomap", clients=[Client("main", env_nomap_args, picture=True, exit_code=1)], timeout=300,
             server=False, long_only=True, judge=env_nomap_judge),
        env_tour("env-double", "Improved:Day", ["-zqFlicker", "1", "-zqBenchPlant", "double"], ["FLICKER"],
                 lambda run: [], failing="FLICKER", plant="double", long_only=True),
        # Visual QA on the sample game's spot: a still view and a run in two modes, no issue on the clean scene; a
        # part drawn as a missing shader fails it with the magenta figures, and the run ends with 1.
        qa_tour("visual-qa"),
        qa_tour("visual-qa-magenta", failing="magenta (missing shader)", plant="magenta"),
        # A light that flashes every sixth frame makes one-frame spikes in the run, whose crops are saved.
        qa_tour("visual-qa-flash", failing="one-frame spike / blob", plant="flash", long_only=True),
        # A spot whose map does not load fails visual QA too, though it gives no issue.
        Tour(name="visual-qa-nomap", clients=[Client("main", qa_nomap_args, picture=True, exit_code=1)], timeout=300,
             server=False, long_only=True, judge=qa_nomap_judge),
        # The glint watch of the bench's test characters: no case may show a one-frame glint, flash or invalid colour.
        *[glint_tour(race) for race in range(len(GLINT_RACES))],
        # A spot whose map does not load fails the glint run too (exit 1), though no case failed.
        Tour(name="env-glints-nomap", clients=[Client("main", lambda run: [*env_nomap_args(run), "-zqGlints", "1"],
                                                      picture=True, exit_code=1)],
             timeout=300, server=False, long_only=True, judge=glint_nomap_judge),
        # The sun lit up every sixth frame: the glint watch counts the flashes, and the run ends with 1.
        Tour(name="env-glints-flash", clients=[Client("main", glint_flash_args, picture=True, exit_code=1)],
             timeout=600, long_timeout=600, size="1280x720", threads=4, server=False, long_only=True,
             judge=glint_flash_judge,
             planted=Break("a steady sun (lit every sixth frame by -zqBenchPlant flash)", seen=glint_failures)),
        # The ghost and follow probes: a walking avatar's trail from a still camera and its judder under the
        # following one.
        Tour(name="env-ghost", clients=[Client("main", ghost_args, picture=True)], timeout=900, long_timeout=2400,
             size="1280x720", threads=4, server=False, assess=ghost_judge),
        # The planted break: a copy of the walker's model left a quarter of a second behind it must fail the trail.
        Tour(name="env-ghost-trail",
             clients=[Client("main", lambda run: [*ghost_args(run), "-zqBenchPlant", "trail"], picture=True,
                             exit_code=1)],
             timeout=900, long_timeout=900, size="1280x720", threads=4, server=False, long_only=True,
             assess=ghost_ended,
             planted=Break("a walk that leaves no trail behind it (-zqBenchPlant trail)", seen=ghost_trails)),
        Tour(name="npc", clients=[Client("main", npc_args, picture=True)], timeout=300, long_timeout=600,
             logs=["npc_qa_run.log"]),
        # The planted break: unanswered bind requests must fail the NPC tour's bind check.
        Tour(name="npc-nobind", clients=[Client("main", npc_args, picture=True, exit_code=1)], timeout=300,
             server_args=["--command", "/bind answers off"], logs=["npc_qa_run.log"],
             planted=Break("bind requests are answered (/bind answers off)", caught_by="^binding location")),
        # The cash shop with five free slots in CI; with a new character's bag and credits under --long.
        cash_tour("cash", seed=True),
        cash_tour("cash-full", seed=False, long_only=True),
        # The planted breaks: with one purchase rule of the server lifted the cash shop tour must fail on it.
        *[cash_tour(name, seed=True, rule=rule, long_only=name != "cash-dear")
          for name, rule in [("cash-dear", "credits"), ("cash-price", "price"), ("cash-room", "room")]],
        # The combine tour for the first race in CI (all ten steps); the other two races with --long.
        combine_tour("combine", 0),
        *[combine_tour(name, race, long_only=True) for name, race in [("combine-rivo", 1), ("combine-davadezi", 2)]],
        # The planted break: with a taken result given again, the replayed accept of the relog must fail.
        combine_tour("combine-replay", 0, rule="once"),
        # The planted breaks: with a rule of the ship lifted the ship tour must fail, saying which check.
        *[ship_break(name, rule, long_only=name != "ship-open")
          for name, rule in [("ship-open", "portals"), ("ship-free", "tickets")]],
        # The planted break: a ship that is never moved on to its arrival, so no arrival line must fail the check
        # that reads the arrival's own line, whatever ship lines came before it.
        Tour(name="ship-still",
             clients=[Client("main", lambda run: [*ship_args(run), "-zqShipQaPlant", "still"], picture=True,
                             exit_code=1)],
             timeout=300, logs=["ship_qa_run.log"], long_only=True,
             planted=Break("the arrival at the headquarters dock is told by its own line (-zqShipQaPlant still)",
                           caught_by=r"^arrival message at the HQ \(text 1812\)")),
        # The morning smoke run: its hand-over alone (world entry, then the second login pushing the first out), and
        # the whole run with every feature step.
        morning_tour("morning", "-zqMorningQaOnly", "kick"),
        morning_tour("morning-full"),
        # The planted break: a push close that leaves the first session in must fail the hand-over.
        morning_tour("morning-stay", "-zqMorningQaOnly", "kick",
                     server_args=["--command", "/login evict off"], exit_code=1,
                     planted=Break("a second login pushes the first out (/login evict off)",
                                   caught_by="^the second login's push close disconnected this client")),
        # The mastery tour in the headquarters, in the field (placed there by the console before its making) and
        # with the experience gauge (at the seeded level 10, so that the gauge's points fall inside one level).
        mastery_tour("mastery-hq", "MasteryHq", "hq"),
        mastery_tour("mastery-field", "MasteryField", "field", field_seed("MasteryField")),
        mastery_tour("mastery-exp", "MasteryExp", "exp", ["--command", "/player level MasteryExp 10"], make_first=True),
        # The planted break: a gauge drawn from half the experience must fail its check against the server's.
        mastery_tour("mastery-exp-half", "MasteryExp", "exp", ["--command", "/player level MasteryExp 10"],
                     make_first=True, exit_code=1, client_args=("-zqMasteryQaPlant", "half"),
                     planted=Break("the gauge shows the experience that the server holds (-zqMasteryQaPlant half)",
                                   caught_by="^exp gauge")),
        # The planted break: with learning allowed in towns the headquarters phase must fail.
        mastery_tour("mastery-town", "MasteryTown", "hq", ["--command", "/mastery town off"], exit_code=1,
                     planted=Break("no mastery is learned in towns (/mastery town off)",
                                   caught_by="^HQ: .* gains no mastery")),
        # The mail and auction tour's three runs; the planted break lets a second take of an emptied mail through.
        mail_tour("mail"),
        mail_tour("mail-empty", rule="empty"),
    ]
}

# Below the output folder: the seconds of each tour's last run, short form and long form.
SECONDS_FILES = {False: "seconds.json", True: "seconds-long.json"}

# "PASS name - detail" / "FAIL name" (the beta form) and "QA name: detail -> PASS" (the feature form), after the time.
BETA_CHECK = re.compile(r"^\S+ \[[^\]]*\] (PASS|FAIL) (.*)$")
FEATURE_CHECK = re.compile(r"^\S+ QA (.*) -> (PASS|FAIL)$")
# The time and tag in front of a beta line's text.
BETA_TEXT = re.compile(r"^\S+ \[[^\]]*\] ")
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


class Stopping(Exception):
    """The runner is ending on a signal and starts nothing more."""


class Programs:
    """Every program that the runner started and has not stopped yet, each the leader of a process group of its own.
    A signal that ends the runner stops them all, and once that has begun nothing new starts, so that no server or
    client outlives the run."""

    def __init__(self) -> None:
        self._lock = threading.Lock()
        self._live: set[subprocess.Popen] = set()
        self.closing = False

    def start(self, command: list[str], **options) -> subprocess.Popen:
        with self._lock:
            if self.closing:
                raise Stopping()
            process = subprocess.Popen(command, start_new_session=True, **options)
            self._live.add(process)
            return process

    def stop(self, process: subprocess.Popen) -> None:
        stop(process)
        with self._lock:
            self._live.discard(process)

    def stop_all(self) -> None:
        with self._lock:
            self.closing = True
            live = list(self._live)
        for process in live:
            signal_group(process, signal.SIGTERM)
        for process in live:
            self.stop(process)


PROGRAMS = Programs()

# The programs that a tour starts, by the names under which they run.
OWN_PROGRAMS = ("zqserver", "zqclient", "zqpeer")


def leftovers(folder: Path) -> list[int]:
    """The processes of the tours' programs whose arguments name a path inside `folder`: what an earlier runner that
    was killed outright could not stop. Another user's processes and those of other folders are never matched."""
    inside = str(folder.resolve()) + os.sep
    found = []
    for entry in Path("/proc").iterdir():
        if not entry.name.isdigit() or int(entry.name) == os.getpid():
            continue
        try:
            if entry.stat().st_uid != os.getuid():
                continue
            argv = (entry / "cmdline").read_bytes().split(b"\0")
        except OSError:
            continue
        program = os.path.basename(argv[0].decode(errors="replace"))
        if program in OWN_PROGRAMS and any(arg.decode(errors="replace").startswith(inside) for arg in argv[1:]):
            found.append(int(entry.name))
    return found


def end_leftovers(folder: Path) -> list[int]:
    """Ends the leftovers of `folder` by their ids, and returns them."""
    found = leftovers(folder)
    for pid in found:
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
    deadline = time.monotonic() + 10
    while found and time.monotonic() < deadline and any(Path(f"/proc/{pid}").exists() for pid in leftovers(folder)):
        time.sleep(0.05)
    return found


def start_server(bin_dir: Path, run: Run) -> subprocess.Popen:
    ready = run.folder / "zqserver.ready"
    server_args = run.tour.server_args(bin_dir) if callable(run.tour.server_args) else run.tour.server_args
    ready.write_text("")
    command = [str(bin_dir / "zqserver"), "--state", str(run.folder / "ServerState"), "--port", "0",
               "--admin-port", "0", "--ship-pace", "0", *server_args]
    with open(ready, "w") as out, open(run.folder / "zqserver.log", "w") as err:
        server = PROGRAMS.start(command, stdout=out, stderr=err, stdin=subprocess.DEVNULL)
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline and server.poll() is None:
        match = re.search(r"zqserver ready: login (\d+) zone \d+ admin (\d+)", ready.read_text())
        if match:
            run.login_port, run.admin_port = int(match.group(1)), int(match.group(2))
            return server
        time.sleep(0.1)
    PROGRAMS.stop(server)
    raise RuntimeError(f"the server did not start; see {run.folder / 'zqserver.log'}")


def signal_group(process: subprocess.Popen, number: int) -> None:
    try:
        os.killpg(process.pid, number)
    except (ProcessLookupError, PermissionError):
        pass


def stop(process: subprocess.Popen) -> None:
    """Ends a program and whatever it started in its group. A leader that has ended may have left children in its
    group, which go too: the group's number stays taken while any member lives, so it names no stranger."""
    if process.poll() is not None:
        signal_group(process, signal.SIGKILL)
        return
    signal_group(process, signal.SIGTERM)
    try:
        process.wait(timeout=10)
    except subprocess.TimeoutExpired:
        pass
    signal_group(process, signal.SIGKILL)
    process.wait()


# The tours whose pictures or drawing times are what they judge, which keep the player's default picture.
LOOK_TOURS = re.compile(r"^(lobby|armour|env-|visual-qa|loadbench)")

# The options of a player who chose the plainest picture, in the client's settings file: the Low look without
# ambient occlusion, edge smoothing or water reflections, the world at half the window's size and no shadows. The
# software renderer draws every pass on the processor, and a short form that judges the game, not its picture, then
# takes a third of the drawing; the interface is drawn at the window's size as always.
PLAIN_SETTINGS = {
    "texts": {
        "zq.environment": json.dumps({"mode": 0, "ssao": False, "antiAliasing": 2, "waterReflections": False}),
        "zq.graphics": json.dumps({"preset": 4, "renderScale": 0.5, "upscaler": 1, "shadowDistance": 0}),
    },
    "ints": {},
    "floats": {},
}


def choose_plain_picture(home: Path) -> None:
    """Saves the plainest picture's options in a fresh home folder; a folder that a client has used keeps its own."""
    settings = home / "config" / "settings.json"
    if settings.exists():
        return
    settings.parent.mkdir(parents=True, exist_ok=True)
    settings.write_text(json.dumps(PLAIN_SETTINGS, indent=2))


def start_client(bin_dir: Path, run: Run, client: Client, threads: int) -> subprocess.Popen:
    home = run.folder / f"home_{client.home or client.role}"
    home.mkdir(parents=True, exist_ok=True)
    if client.picture and not run.long and not LOOK_TOURS.match(run.tour.name):
        choose_plain_picture(home)
    env = dict(os.environ)
    # The software renderer's threads: each client keeps to its share of the machine's cores.
    env["LP_NUM_THREADS"] = str(run.tour.threads or threads)
    env.setdefault("SDL_AUDIODRIVER", "dummy")
    # The tours command the server's console, which asks its secret first.
    if run.admin_port:
        env["ZQ_CONSOLE_SECRET"] = console_secret(run)
    command = [str(bin_dir / client.program), "--home", str(home)]
    if client.picture:
        env["SDL_VIDEODRIVER"] = "offscreen"
        command += ["--size", run.size]
    else:
        command += ["--headless"]
    command += ["-zqHost", "127.0.0.1", "-zqPort", str(run.login_port), *client.args(run)]
    with open(run.folder / f"client_{client.role}.log", "w") as log:
        return PROGRAMS.start(command, stdout=log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL, env=env)


@dataclasses.dataclass
class Verdict:
    name: str
    passed: int = 0
    failed: int = 0
    seconds: float = 0
    problems: list[str] = dataclasses.field(default_factory=list)
    # The break that the row planted, and the checks or lines that caught it.
    planted: Break | None = None
    caught: list[str] = dataclasses.field(default_factory=list)

    @property
    def ok(self) -> bool:
        if self.planted:
            return not self.problems and bool(self.caught)
        return self.failed == 0 and not self.problems and self.passed > 0


def play(bin_dir: Path, run: Run, threads: int, verdict: Verdict) -> None:
    """Starts the run's server and clients, waits for the clients to end, and stops everything it started, however
    the run ends."""
    tour, began = run.tour, time.monotonic()
    server = None
    clients: list[tuple[Client, subprocess.Popen]] = []
    try:
        if tour.server:
            server = start_server(bin_dir, run)
        deadline = began + (tour.long_timeout if run.long else tour.timeout)
        wanted = [client for client in tour.clients if run.long or not client.long_only]
        helpers = [(client, start_client(bin_dir, run, client, threads)) for client in wanted if client.background]
        clients = list(helpers)
        own = [client for client in wanted if not client.background]
        if not tour.in_turn:
            clients += [(client, start_client(bin_dir, run, client, threads)) for client in own]
        for client in own:
            if tour.in_turn:
                clients.append((client, start_client(bin_dir, run, client, threads)))
            process = next(process for started, process in clients if started is client)
            try:
                code = process.wait(timeout=max(1, deadline - time.monotonic()))
            except subprocess.TimeoutExpired:
                verdict.problems.append(f"{client.role}: no end within {int(deadline - began)} s")
                continue
            if code != client.exit_code:
                verdict.problems.append(f"{client.role}: exit code {code}, expected {client.exit_code}")
        for client, process in helpers:
            if process.poll() is not None:
                verdict.problems.append(f"{client.role}: ended early with exit code {process.returncode}")
    except Stopping:
        verdict.problems.append("the runner was stopped")
    except Exception as error:  # a broken run is this tour's failure, never the end of the others
        verdict.problems.append(f"{type(error).__name__}: {error}")
    finally:
        for _, process in clients:
            PROGRAMS.stop(process)
        if server:
            PROGRAMS.stop(server)


def settle_break(verdict: Verdict, planted: Break, run: Run, failures: list[str]) -> None:
    """A planted break's row: the failing checks are what it was planted for; it passes when one of them (or of its
    own lines) caught the break, and nothing else went wrong."""
    seen = planted.seen(run) if planted.seen else failures
    pattern = re.compile(planted.caught_by) if planted.caught_by else None
    verdict.caught = [name for name in seen if pattern is None or pattern.search(name)]
    if not seen:
        verdict.problems.append("the break was not caught: no check failed")
    elif not verdict.caught:
        verdict.problems.append(f"the break was not caught by \"{planted.caught_by}\"; failed: {'; '.join(seen)[:300]}")


def run_tour(bin_dir: Path, root: Path, tour: Tour, size: str, long: bool, threads: int) -> Verdict:
    verdict = Verdict(tour.name, planted=tour.planted)
    folder = root / tour.name
    # Programs of an earlier run of this tour that its runner could not stop (it was killed outright) go first.
    for pid in end_leftovers(folder):
        print(f"  {tour.name}: ended process {pid}, left by an earlier run", file=sys.stderr)
    shutil.rmtree(folder, ignore_errors=True)
    out = folder / "out"
    out.mkdir(parents=True)
    run = Run(tour, folder, out, tour.size or size, long, bin=bin_dir)
    began = time.monotonic()
    play(bin_dir, run, threads, verdict)
    failures: list[str] = []

    def count(name: str, ok: bool) -> None:
        verdict.passed += ok
        verdict.failed += not ok
        if not ok:
            failures.append(name)

    for name, path in tour.files(run):
        count(f"{name}: {path.name} missing" if not (path.is_file() and path.stat().st_size > 0) else name,
              path.is_file() and path.stat().st_size > 0)
    for name, ok in tour.judge(run):
        count(name, ok)
    judged, problems = tour.assess(run)
    verdict.passed += judged
    verdict.problems += problems
    for log in tour.logs + (tour.long_logs if long else []):
        checks = read_checks(out / log)
        if not checks:
            verdict.problems.append(f"{log}: no checks")
        # The ending line is the text after the time (and the beta form's tag).
        texts = [BETA_TEXT.sub("", line) for line in read_lines(out / log)]
        if tour.ending and not any(text.startswith(tour.ending) for text in texts):
            verdict.problems.append(f"{log}: no line \"{tour.ending}...\", so the tour did not reach its end")
        for name, ok in checks:
            count(name, ok)
    if not tour.planted and not verdict.passed and not verdict.failed:
        verdict.problems.append("no check was counted, so the run showed nothing")
    if tour.planted and not tour.planted.seen:
        settle_break(verdict, tour.planted, run, failures)
    else:
        verdict.problems += [f"FAIL {name}" for name in failures]
        if tour.planted:
            settle_break(verdict, tour.planted, run, [])
    verdict.seconds = time.monotonic() - began
    return verdict


def expected_seconds(root: Path, long: bool) -> dict[str, float]:
    """The seconds that each tour took when it last ran in this form, from the table that `remember_seconds` keeps."""
    try:
        table = json.loads((root / SECONDS_FILES[long]).read_text())
    except (OSError, ValueError):
        return {}
    if not isinstance(table, dict):
        return {}
    return {name: float(seconds) for name, seconds in table.items() if isinstance(seconds, (int, float))}


def remember_seconds(root: Path, long: bool, verdicts: list[Verdict]) -> None:
    table = expected_seconds(root, long)
    table.update({verdict.name: round(verdict.seconds, 1) for verdict in verdicts})
    path = root / SECONDS_FILES[long]
    spare = path.with_suffix(".tmp")
    spare.write_text(json.dumps(table, indent=1, sort_keys=True))
    spare.replace(path)


def longest_first(chosen: list[Tour], root: Path, long: bool) -> list[Tour]:
    """The tours in the order they start: the longest first, so that no long one starts last and runs alone while
    the other workers are idle. A tour's length is what it took last time, or else its time-out."""
    past = expected_seconds(root, long)
    return sorted(chosen, key=lambda tour: -past.get(tour.name, tour.long_timeout if long else tour.timeout))


class Shares:
    """The jobs of a run, shared among the tours that run at once. A tour that asks for a renderer of several threads
    draws on more cores than one job's share, so it takes as many jobs as the cores it asks for; otherwise a run that
    starts several such tours together oversubscribes its cores and their clients crawl. Tours start in the order
    given, each once enough jobs are free, so a heavy tour is never passed over until the light ones have run."""

    def __init__(self, jobs: int, cores: int) -> None:
        self.jobs = max(1, jobs)
        self.share = max(1, cores // self.jobs)
        self.free = self.jobs
        self.turn = 0
        self.next_ticket = 0
        self.lock = threading.Condition()

    def weight(self, tour: Tour) -> int:
        """The jobs that a tour takes: one, or the cores its renderer's threads ask for in jobs' shares."""
        return min(self.jobs, max(1, math.ceil(tour.threads / self.share))) if tour.threads else 1

    def ticket(self) -> int:
        """A place in the order of starting, taken when the tour is handed to the pool."""
        with self.lock:
            self.next_ticket += 1
            return self.next_ticket - 1

    def run(self, ticket: int, tour: Tour, work: Callable[[], Verdict]) -> Verdict:
        weight = self.weight(tour)
        with self.lock:
            self.lock.wait_for(lambda: self.turn == ticket and self.free >= weight)
            self.free -= weight
            self.turn += 1
            self.lock.notify_all()
        try:
            return work()
        finally:
            with self.lock:
                self.free += weight
                self.lock.notify_all()


def main() -> int:
    parser = argparse.ArgumentParser(prog="./dev tours", description=__doc__.splitlines()[0])
    parser.add_argument("names", nargs="*", help=f"tours to run (default all: {', '.join(TOURS)})")
    parser.add_argument("--long", action="store_true", help="the tours' own defaults instead of the short forms")
    parser.add_argument("--size", default="800x600", help="the window of the tours that draw")
    parser.add_argument("--jobs", type=int, default=int(os.environ.get("ZQ_TOUR_JOBS", "4")),
                        help="tours run at once")
    parser.add_argument("--again", type=int, default=0, metavar="N",
                        help="run a failed tour again, up to N times; the table still lists each failed run")
    parser.add_argument("--bin", default=str(Path(__file__).resolve().parent.parent / "build/release/bin"))
    parser.add_argument("--out", default=str(Path(__file__).resolve().parent.parent / "build/tours"))
    args = parser.parse_args()
    unknown = [name for name in args.names if name not in TOURS]
    if unknown:
        parser.error(f"no tour {', '.join(unknown)}; there are {', '.join(TOURS)}")
    chosen = [TOURS[name] for name in args.names] or [tour for tour in TOURS.values() if args.long or not tour.long_only]
    bin_dir, root = Path(args.bin), Path(args.out)
    root.mkdir(parents=True, exist_ok=True)
    order = longest_first(chosen, root, args.long)
    clients = sum(len(tour.clients) for tour in order[: args.jobs])
    # The cores this run may use, which a run pinned to some of the machine's has fewer of than the machine.
    cores = len(os.sched_getaffinity(0))
    threads = max(1, cores // max(1, clients))
    began = time.monotonic()
    end_on_signals()
    shares = Shares(args.jobs, cores)

    def start(pool: concurrent.futures.ThreadPoolExecutor, tour: Tour) -> concurrent.futures.Future:
        ticket = shares.ticket()
        return pool.submit(shares.run, ticket, tour,
                           lambda: run_tour(bin_dir, root, tour, args.size, args.long, threads))

    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        futures = [start(pool, tour) for tour in order]
        verdicts = [future.result() for future in futures]
        # A tour that failed is run again on its own, so that a loaded machine cannot fail it twice the same way; the
        # failed runs stay in the report.
        earlier: dict[str, list[Verdict]] = {}
        for attempt in range(args.again):
            failed = [tour for tour in chosen
                      if not next(verdict for verdict in verdicts if verdict.name == tour.name).ok]
            if not failed:
                break
            for tour in failed:
                earlier.setdefault(tour.name, []).append(
                    next(verdict for verdict in verdicts if verdict.name == tour.name))
                kept = root / f"{tour.name}.run{attempt + 1}"
                shutil.rmtree(kept, ignore_errors=True)
                if (root / tour.name).exists():
                    shutil.move(root / tour.name, kept)
            again = [start(pool, tour) for tour in failed]
            fresh = {verdict.name: verdict for verdict in (future.result() for future in again)}
            verdicts = [fresh.get(verdict.name, verdict) for verdict in verdicts]
    remember_seconds(root, args.long, verdicts)
    verdicts.sort(key=lambda verdict: [tour.name for tour in chosen].index(verdict.name))
    wide = max([12, *(len(verdict.name) for verdict in verdicts)])
    print(f"{'tour':<{wide}} {'verdict':<8} {'passed':>6} {'failed':>6} {'seconds':>8}")
    for verdict in verdicts:
        print(f"{verdict.name:<{wide}} {'PASS' if verdict.ok else 'FAIL':<8} {verdict.passed:>6} {verdict.failed:>6} "
              f"{verdict.seconds:>8.0f}")
    for verdict in verdicts:
        for problem in verdict.problems:
            print(f"  {verdict.name}: {problem}")
    for name, runs in earlier.items():
        for number, run in enumerate(runs, 1):
            print(f"  {name}: run {number} failed ({run.passed} passed, {run.failed} failed, {run.seconds:.0f} s, "
                  f"kept in {name}.run{number})" + "".join(f"; {problem}" for problem in run.problems))
    for verdict in verdicts:
        if verdict.planted:
            caught = "; ".join(verdict.caught)[:240] or "nothing: NOT CAUGHT"
            print(f"  {verdict.name}: lifted rule: {verdict.planted.rule}; caught by: {caught}")
    good = sum(verdict.ok for verdict in verdicts)
    # Every program was stopped by its tour; one that is still there is a fault of the runner, and goes now. Only the
    # folders of this run's tours are looked at: another runner may be using the others.
    left = [pid for tour in chosen for pid in end_leftovers(root / tour.name)]
    if left:
        print(f"  runner: processes {', '.join(map(str, left))} outlived their tours, and were ended")
    print(f"tours: {good} of {len(verdicts)} passed in {time.monotonic() - began:.0f} s; files under {root}")
    return 0 if good == len(verdicts) and not left else 1


def end_on_signals() -> None:
    """A runner ended by a signal (a CI job cancelled, a terminal closed, Ctrl+C) stops every program it started
    before it goes, rather than leaving servers behind in sessions of their own."""
    def end(number: int, _frame) -> None:
        PROGRAMS.stop_all()
        print(f"tours: stopped by signal {number}; every program they started has ended", file=sys.stderr)
        sys.stderr.flush()
        os._exit(128 + number)

    for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(number, end)


if __name__ == "__main__":
    sys.exit(main())
