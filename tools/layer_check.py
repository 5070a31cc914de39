#!/usr/bin/env python3
"""Checks the quoted includes of src/, app/ and tests/ against the layers and the link graph.

Two rules, both read from the tree itself:
- Layers, bottom up: platform, the game's subsystems, content, the app, the tests. A file
  may include from its own layer or one below, never from one above.
- A library may use the headers of the libraries it links (directly or through their own
  links) and no others. Libraries, their folders and their links come from the
  `trailhead_library(NAME DIR DEPS ...)` lines of src/CMakeLists.txt; the test executables'
  from the `trailhead_test(LABEL DIR DEPS ...)` lines under tests/.

Prints one line per violation, "file:line includes X: reason", and exits 1 when there is any.
Usage: layer_check.py [ROOT]   (default: the tree this script is in)
"""

import pathlib
import re
import sys

SUBSYSTEMS = ("foundation", "progress", "mission", "frontend", "world", "ads", "promo",
              "engagement")
LAYER_NAMES = ("platform", "subsystem", "content", "app", "tests")

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
CALL = re.compile(r"\b(trailhead_library|trailhead_test)\s*\(([^)]*)\)", re.S)
SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".cc", ".inl"}

# The test support libraries are declared by hand in tests/CMakeLists.txt; their links are
# read from there when they can be, else these stand.
SUPPORT = {
    "th_test_support": ("tests/support", ["th_engine"]),
    "th_test_game": (None, ["th_test_support", "trailhead_app"]),
}


def layer_of(rel):
    """The layer index of a path relative to the root, or None outside the checked folders."""
    parts = rel.parts
    if not parts:
        return None
    if parts[0] == "tests":
        return 4
    if parts[0] == "app":
        return 3
    if parts[0] != "src" or len(parts) < 2:
        return None
    if parts[1] == "platform":
        return 0
    if parts[1] in SUBSYSTEMS:
        return 1
    if parts[1] == "content":
        return 2
    return None


def strip_comments(text):
    return "\n".join(line.split("#", 1)[0] for line in text.splitlines())


def read_libraries(root):
    """{library: (folder relative to the root, [direct links])} from src/ and tests/."""
    libraries = {}
    src = root / "src"
    for match in CALL.finditer(strip_comments((src / "CMakeLists.txt").read_text())):
        if match.group(1) != "trailhead_library":
            continue
        words = match.group(2).split()
        name, folder = words[0], words[1]
        deps = words[words.index("DEPS") + 1:] if "DEPS" in words else []
        libraries[name] = ((src / folder).resolve().relative_to(root), deps)
    for name, (folder, deps) in SUPPORT.items():
        libraries[name] = (pathlib.Path(folder) if folder else None, deps)
    tests = root / "tests"
    for cmake in sorted(tests.glob("*/CMakeLists.txt")):
        for match in CALL.finditer(strip_comments(cmake.read_text())):
            if match.group(1) != "trailhead_test":
                continue
            words = match.group(2).split()
            deps = words[words.index("DEPS") + 1:] if "DEPS" in words else []
            # Every test executable links the engine-level support library.
            libraries["test_" + words[0]] = (cmake.parent.relative_to(root),
                                             deps + ["th_test_support"])
    return libraries


def closure(libraries):
    """{library: every library it links, itself included}."""
    memo = {}

    def visit(name, seen):
        if name in memo:
            return memo[name]
        reach = {name}
        for dep in libraries.get(name, (None, []))[1]:
            if dep in libraries and dep not in seen:
                reach |= visit(dep, seen | {dep})
        memo[name] = reach
        return reach

    for name in libraries:
        visit(name, {name})
    return memo


def owner_map(libraries):
    """Folder (relative path) -> library. A folder's files belong to the library built from it;
    app/main.cpp belongs to the executable, which links trailhead_app."""
    owners = {}
    for name, (folder, _) in libraries.items():
        if folder is not None:
            owners[folder] = name
    return owners


def owner_of(rel, owners, libraries):
    if rel == pathlib.Path("app/main.cpp"):
        return "trailhead"
    if rel.parent == pathlib.Path("tests/support") and rel.stem == "test_game":
        return "th_test_game"
    for folder in [rel.parent, *rel.parent.parents]:
        if folder in owners:
            return owners[folder]
    return None


def resolve(root, including, target):
    for base in (including.parent, root / "src", root):
        candidate = (base / target).resolve()
        if candidate.is_file() and root in candidate.parents:
            return candidate.relative_to(root)
    return None


def check(root):
    libraries = read_libraries(root)
    libraries["trailhead"] = (None, ["trailhead_app"])
    reach = closure(libraries)
    owners = owner_map(libraries)
    problems = []
    files = []
    for top in ("src", "app", "tests"):
        files += [p for p in sorted((root / top).rglob("*")) if p.suffix in SOURCE_SUFFIXES]
    for path in files:
        rel = path.relative_to(root)
        layer = layer_of(rel)
        owner = owner_of(rel, owners, libraries)
        for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = match.group(1)
            found = resolve(root, path, target)
            if found is None:
                continue  # a system or generated header
            where = f"{rel}:{number} includes {target}"
            their_layer = layer_of(found)
            if layer is not None and their_layer is not None and their_layer > layer:
                problems.append(f"{where}: {LAYER_NAMES[layer]} code may not include from "
                                f"the {LAYER_NAMES[their_layer]} layer above it")
                continue
            provider = owner_of(found, owners, libraries)
            if owner is None or provider is None or provider == owner:
                continue
            if provider.startswith("test_"):
                continue  # a test folder's own helper header, compiled into whoever uses it
            if provider not in reach.get(owner, {owner}):
                problems.append(f"{where}: {owner} does not link {provider}")
    return problems


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else
                        pathlib.Path(__file__).resolve().parent.parent).resolve()
    problems = check(root)
    for problem in problems:
        print(problem)
    if problems:
        print(f"layer_check: {len(problems)} include(s) against the layers or the link graph")
        return 1
    print("layer_check: every include respects the layers and the link graph")
    return 0


if __name__ == "__main__":
    sys.exit(main())
