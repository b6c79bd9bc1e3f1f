#!/usr/bin/env python3
"""Checks that includes only point down the layers of docs/architecture.md."""

import re
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent

CLIENT = ["Base", "Platform", "Protocol", "Net", "Game", "Engine", "View", "Voice", "UI", "App", "Tours"]
DEVKIT = ["content", "server"]

# A layer may use itself and everything before it, unless it is narrowed here.
MAY_USE = {layer: set(CLIENT[: index + 1]) for index, layer in enumerate(CLIENT)} | {
    "Protocol": {"Base", "Protocol"},
    "Engine": {"Base", "Platform", "Engine"},
    "content": {"Base", "Platform", "content"},
    "server": {"Base", "Platform", "Protocol", "Net", "Game", "server"},
}

# These stay in .cpp files, so that headers are cheap to include.
HEAVY_LIBRARIES = re.compile(r"<(SDL|GLES|EGL|curl/|openssl/|bullet/|bt[A-Z]|tiny_gltf|ft2build|pcre2|zlib|boost/|nlohmann/)")
INCLUDE = re.compile(r'^\s*#\s*include\s+([<"][^>"]+)')


def problem_with(include, layer, is_client_header):
    if include.startswith("<"):
        if is_client_header and HEAVY_LIBRARIES.match(include):
            return "a third-party header belongs in a .cpp file"
        return None
    target = include[1:].split("/")[0]
    if target == "..":
        return "includes are written from the source root"
    if target in MAY_USE and target not in MAY_USE[layer]:
        return f"{layer} may not include {target}"
    return None


def problems_in(path, layer):
    is_client_header = layer in CLIENT and path.suffix == ".h"
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        match = INCLUDE.match(line)
        if match and (problem := problem_with(match[1], layer, is_client_header)):
            yield f"{path.relative_to(ROOT)}:{number}: {problem}"


def main():
    folders = [ROOT / "src" / layer for layer in CLIENT] + [ROOT / "devkit" / tool for tool in DEVKIT]
    problems = [
        problem
        for folder in folders
        for path in sorted(folder.rglob("*"))
        if path.suffix in (".h", ".cpp")
        for problem in problems_in(path, folder.name)
    ]
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
