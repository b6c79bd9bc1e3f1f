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

# Within a layer, folders that the shared parts below them must not reach.
NARROWED = {
    "UI/Common": ("UI/Windows", "UI/Hud"),
    "UI/Kit": ("UI/Windows", "UI/Hud"),
}

# The controller and the list of features are for the controller's own folders; a feature takes its scope's
# context. Tours, tests and benches may include the controller, but reach a feature through `FeatureOf` and the
# feature's own header, never through the list, so that editing one feature's header rebuilds a few units. The list
# itself is for the controller's core alone.
CONTROLLER = ("App/Core/ZqGameApp.h", "App/Core/Features.h", "App/Core/FeatureOf.h")
CONTROLLER_FOLDERS = ("App/Core/", "App/Startup/", "App/Shell/", "Tours/")
FEATURE_LIST = "App/Core/Features.h"
FEATURE_LIST_FOLDERS = ("App/Core/",)
TEST_FOLDERS = ("tests", "bench")

# These stay in .cpp files, so that headers are cheap to include.
HEAVY_LIBRARIES = re.compile(r"<(SDL|GLES|EGL|curl/|openssl/|bullet/|bt[A-Z]|tiny_gltf|ft2build|pcre2|zlib|boost/|nlohmann/)")
INCLUDE = re.compile(r'^\s*#\s*include\s+([<"][^>"]+)')


def problem_with(include, layer, is_client_header, source=""):
    if include.startswith("<"):
        if is_client_header and HEAVY_LIBRARIES.match(include):
            return "a third-party header belongs in a .cpp file"
        return None
    name = include[1:]
    target = name.split("/")[0]
    if target == "..":
        return "includes are written from the source root"
    if target in MAY_USE and target not in MAY_USE[layer]:
        return f"{layer} may not include {target}"
    for folder, barred in NARROWED.items():
        if source.startswith(folder + "/"):
            for other in barred:
                if name.startswith(other + "/"):
                    return f"{folder} may not include {other}"
    if name in CONTROLLER and source and not source.startswith(CONTROLLER_FOLDERS):
        return f"only {', '.join(f.rstrip('/') for f in CONTROLLER_FOLDERS)} may include {name}; a feature takes its context"
    if name == FEATURE_LIST and source and not source.startswith(FEATURE_LIST_FOLDERS):
        return f"only {', '.join(f.rstrip('/') for f in FEATURE_LIST_FOLDERS)} may include {name}; reach a feature by FeatureOf and its own header"
    return None


def test_problem_with(include):
    if include.startswith('"') and include[1:] == FEATURE_LIST:
        return f"a test reaches a feature by FeatureOf and the feature's own header, not through {FEATURE_LIST}"
    return None


def problems_in(path, layer, root):
    is_client_header = layer in CLIENT and path.suffix == ".h"
    source = path.relative_to(root).as_posix()
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        match = INCLUDE.match(line)
        if match and (problem := problem_with(match[1], layer, is_client_header, source)):
            yield f"{path.relative_to(ROOT)}:{number}: {problem}"


# Includes that the rules must refuse or let pass, checked on every run so that a rule cannot quietly stop working:
# (layer, including file, include, refused).
RULE_CASES = [
    ("UI", "UI/Hud/ZqHud.cpp", '"App/Core/ZqGameApp.h"', True),
    ("UI", "UI/Windows/Mail/MailWindow.cpp", '"App/Features/MailFeature.h"', True),
    ("UI", "UI/Common/ItemCell.h", '"UI/Windows/Mail/MailWindow.h"', True),
    ("UI", "UI/Common/ItemCell.cpp", '"UI/Hud/ZqHud.h"', True),
    ("UI", "UI/Kit/ZqUi.cpp", '"UI/Hud/HudBinding.h"', True),
    ("UI", "UI/Hud/ZqHud.cpp", '"UI/Common/ItemCell.h"', False),
    ("UI", "UI/Windows/Mail/MailWindow.cpp", '"UI/Kit/ZqUi.h"', False),
    ("App", "App/Features/MailFeature.cpp", '"App/Core/ZqGameApp.h"', True),
    ("App", "App/Play/NewTopic.cpp", '"App/Core/Features.h"', True),
    ("App", "App/Session/WorldEntry.h", '"App/Core/ZqGameApp.h"', True),
    ("App", "App/Play/KeyActions.cpp", '"App/Core/ZqGameApp.h"', True),
    ("App", "App/Features/CastEntry.cpp", '"App/Core/FeatureOf.h"', True),
    ("App", "App/Features/MailFeature.cpp", '"App/Core/LoginContext.h"', False),
    ("App", "App/Core/Scopes.cpp", '"App/Core/Features.h"', False),
    ("App", "App/Startup/AppStartup.cpp", '"App/Core/ZqGameApp.h"', False),
    ("App", "App/Shell/ClientMain.cpp", '"App/Core/ZqGameApp.h"', False),
    ("Tours", "Tours/ZqTours.cpp", '"App/Core/Features.h"', True),
    ("App", "App/Startup/AppStartup.cpp", '"App/Core/Features.h"', True),
    ("Tours", "Tours/Harness/TourHarness.cpp", '"App/Core/FeatureOf.h"', False),
    ("Tours", "Tours/Harness/TourHarness.cpp", '"App/Core/ZqGameApp.h"', False),
]
# The same for a file of tests or benches: (include, refused).
TEST_RULE_CASES = [
    ('"App/Core/Features.h"', True),
    ('"App/Core/FeatureOf.h"', False),
    ('"App/Core/ZqGameApp.h"', False),
]


def rules_hold():
    wrong = [
        f"rule case {source} including {include}: expected {'refused' if refused else 'allowed'}"
        for layer, source, include, refused in RULE_CASES
        if (problem_with(include.rstrip("\""), layer, source.endswith(".h"), source) is not None) != refused
    ]
    for include, refused in TEST_RULE_CASES:
        if (test_problem_with(include.rstrip("\"")) is not None) != refused:
            wrong.append(f"rule case of a test including {include}: expected {'refused' if refused else 'allowed'}")
    for line in wrong:
        print(line)
    return not wrong


def main():
    if not rules_hold():
        return 1
    folders = [(ROOT / "src" / layer, ROOT / "src") for layer in CLIENT] + [
        (ROOT / "devkit" / tool, ROOT / "devkit") for tool in DEVKIT
    ]
    problems = [
        problem
        for folder, root in folders
        for path in sorted(folder.rglob("*"))
        if path.suffix in (".h", ".cpp")
        for problem in problems_in(path, folder.name, root)
    ]
    for folder in TEST_FOLDERS:
        for path in sorted((ROOT / folder).rglob("*")):
            if path.suffix not in (".h", ".cpp"):
                continue
            for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
                match = INCLUDE.match(line)
                if match and (problem := test_problem_with(match[1])):
                    problems.append(f"{path.relative_to(ROOT)}:{number}: {problem}")
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
