#!/usr/bin/env python3
"""Runs the game into faulted copies of every authored content file and reports what broke.

For each JSON file under the content folder (the lists, every level, every vehicle, the
settings, and the settings again as a --config overlay) it builds faulted copies: empty,
truncated, not JSON, non-UTF-8 text, every wrong root kind, a directory in its place, nesting
50,000 deep, a huge file, and for a sample of the file's values out-of-range, huge and
non-finite numbers and values of the wrong kind. Each copy gets its own content folder and a
data folder seeded with a known store; the game runs headless into the file (the mission for a
level or a vehicle, the menus otherwise) with a time limit, at most three at a time.

A crash is a run killed by a signal or reporting a sanitizer error; a hang is a run that
outlives its time limit; a store change is any difference in the seeded progress keys, or a
store that no longer reads. Exit code 0 when there were no crashes, hangs or store changes.

  tools/fault_campaign.py [--game build/default/trailhead] [--content content]
                          [--jobs 3] [--timeout 60] [--values 12] [--keep DIR]
"""

import argparse
import collections
import concurrent.futures
import itertools
import json
import os
import random
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# The progress a run into bad content must leave as it found it.
SEED = {
    "Coins": 4321,
    "GameEarnings": 1234,
    "Mode0LevelsUnlocked": 2,
    "Mode1LevelsUnlocked": 1,
    "Mode2LevelsUnlocked": 1,
    "Vehicle1": 1,
}
DEEP = 50000
HUGE_BYTES = 48 * 1024 * 1024
NUMBERS = ["0", "-1", "-1000000", "1e7", "1e9", "2147483648", "1e308", "1e999", "-1e999",
           "0.0000001"]
WRONG_KINDS = ['"text"', "[]", "{}", "null", "true"]
SANITIZER_MARKS = ("runtime error:", "AddressSanitizer", "LeakSanitizer", "ThreadSanitizer")


def leaves(value, pointer=""):
    """(JSON pointer, value) of every scalar in a document."""
    if isinstance(value, dict):
        for key, item in value.items():
            yield from leaves(item, pointer + "/" + key.replace("~", "~0").replace("/", "~1"))
    elif isinstance(value, list):
        for index, item in enumerate(value):
            yield from leaves(item, pointer + "/" + str(index))
    else:
        yield pointer, value


def replace_at(document, pointer, raw):
    """The document's text with the value at `pointer` replaced by the raw JSON text `raw`."""
    marker = "\u0000FAULT\u0000"
    copy = json.loads(json.dumps(document))
    parts = [p.replace("~1", "/").replace("~0", "~") for p in pointer.split("/")[1:]]
    target = copy
    for part in parts[:-1]:
        target = target[int(part)] if isinstance(target, list) else target[part]
    last = parts[-1]
    if isinstance(target, list):
        target[int(last)] = marker
    else:
        target[last] = marker
    return json.dumps(copy, indent=1).replace(json.dumps(marker), raw).encode()


def faults_of(path, values, seed):
    """(name, make) for one file, where make() gives the faulted bytes, or None for a directory.
    The same file and seed give the same faults, so that a worker can rebuild just its own."""
    text = open(path, "rb").read()
    document = json.loads(text)
    rng = random.Random(seed * 1000003 + sum(os.path.basename(path).encode()))
    yield "empty", lambda: b""
    yield "truncated", lambda: text[: len(text) // 2]
    yield "not JSON", lambda: b"this is not JSON {"
    yield "NaN literal", lambda: text.replace(b":", b': NaN, "x":', 1)
    yield "non-UTF-8", lambda: text.replace(b'"', b'"\xff\xfe\xc0', 2)
    for kind in ["[]", '"text"', "42", "null", "[[]]"]:
        yield "root " + kind, lambda kind=kind: kind.encode()
    yield "directory", lambda: None
    yield "nested deep", lambda: b"[" * DEEP + b"]" * DEEP
    yield "nested deep object", lambda: b'{"a":' * DEEP + b"1" + b"}" * DEEP
    yield "huge file", lambda: b" " * HUGE_BYTES + text
    yield "huge string", lambda: text.replace(
        b"{", b'{"padding": "' + b"x" * HUGE_BYTES + b'", ', 1)
    scalars = [(p, v) for p, v in leaves(document) if p]
    numbers = [p for p, v in scalars if isinstance(v, (int, float)) and not isinstance(v, bool)]
    for pointer in rng.sample(numbers, min(values, len(numbers))):
        for number in NUMBERS:
            yield pointer + " = " + number, lambda p=pointer, n=number: replace_at(document, p, n)
    for pointer, _ in rng.sample(scalars, min(values, len(scalars))):
        for raw in WRONG_KINDS:
            yield pointer + " = " + raw, lambda p=pointer, r=raw: replace_at(document, p, r)
    # Lists grown far past what any file holds (cargo, props, gates, points, names).
    lists = [(p, v) for p, v in walk_lists(document) if v]
    for pointer, value in rng.sample(lists, min(max(1, values // 3), len(lists))):
        grown = lambda p=pointer, v=value: replace_at(document, p, json.dumps(v[:1] * 100000))
        yield pointer + " x100000", grown


def walk_lists(value, pointer=""):
    if isinstance(value, dict):
        for key, item in value.items():
            here = pointer + "/" + key
            if isinstance(item, list):
                yield here, item
            yield from walk_lists(item, here)
    elif isinstance(value, list):
        for index, item in enumerate(value):
            yield from walk_lists(item, pointer + "/" + str(index))


def read_store(path):
    """The store's key -> value, or None when it does not read."""
    try:
        db = sqlite3.connect("file:" + path + "?mode=ro", uri=True)
        ok = db.execute("PRAGMA quick_check").fetchone()[0] == "ok"
        rows = dict(db.execute("SELECT key, value FROM entries").fetchall())
        db.close()
        return rows if ok else None
    except sqlite3.Error:
        return None


def seed_store(game, content, data):
    subprocess.run([game, "--headless", "--frames", "2", "--content-dir", content,
                    "--data-dir", data], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   check=True)
    db = sqlite3.connect(os.path.join(data, "store.db"))
    with db:
        for key, value in SEED.items():
            db.execute("INSERT OR REPLACE INTO entries (key, type, value) VALUES (?, 'int', ?)",
                       (key, value))
    db.close()


def run_args(relative, lists):
    """The command line that runs the game into one content file."""
    name = os.path.splitext(os.path.basename(relative))[0]
    if relative.startswith("Levels" + os.sep):
        for mode, names in enumerate(lists["modes"]):
            if name in names:
                return ["--start-scene", "GamePlay", "--mode", str(mode), "--level",
                        str(names.index(name)), "--vehicle", "0", "--frames", "400"]
        return ["--frames", "200"]
    if relative.startswith("JeepsPlayers" + os.sep):
        index = lists["vehicles"].index(name) if name in lists["vehicles"] else 0
        return ["--start-scene", "GamePlay", "--mode", "0", "--level", "0", "--vehicle",
                str(index), "--frames", "400"]
    if relative in ("levels.json", "vehicles.json"):
        return ["--start-scene", "GamePlay", "--mode", "0", "--level", "0", "--frames", "300"]
    return ["--frames", "200"]


def run_one(job):
    game, content_src, seed_dir, relative, as_config, index, values, seed, timeout, keep = job
    fault, make = next(itertools.islice(
        faults_of(os.path.join(content_src, relative), values, seed), index, None))
    data = make()
    work = tempfile.mkdtemp(prefix="fault-")
    try:
        content = os.path.join(work, "content")
        shutil.copytree(content_src, content, symlinks=False)
        target = os.path.join(content, relative)
        faulted = os.path.join(work, "overlay.json") if as_config else target
        if data is None:
            if os.path.exists(faulted):
                os.remove(faulted)
            os.makedirs(faulted)
        else:
            with open(faulted, "wb") as out:
                out.write(data)
        data_dir = os.path.join(work, "data")
        shutil.copytree(seed_dir, data_dir)
        args = [game, "--headless", "--content-dir", content, "--data-dir", data_dir]
        if as_config:
            args += ["--config", faulted, "--frames", "200"]
        else:
            args += run_args(relative, job_lists(content_src))
        try:
            process = subprocess.run(args, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                     timeout=timeout)
            code, err, hung = process.returncode, process.stderr.decode("utf-8", "replace"), False
        except subprocess.TimeoutExpired as expired:
            code, hung = None, True
            err = (expired.stderr or b"").decode("utf-8", "replace")
        store = read_store(os.path.join(data_dir, "store.db"))
        moved = any(".corrupt-" in f for f in os.listdir(data_dir))
        changed = store is None or moved or any(store.get(k) != v for k, v in SEED.items())
        crashed = (code is not None and code < 0) or any(m in err for m in SANITIZER_MARKS)
        last = err.strip().splitlines()[-1] if err.strip() else ""
        if keep and (crashed or hung or changed):
            shutil.copytree(work, os.path.join(keep, os.path.basename(work)))
        label = ("--config " if as_config else "") + relative + ": " + fault
        return {"label": label, "code": code, "crashed": crashed, "hung": hung,
                "changed": changed, "last": last[:200]}
    finally:
        shutil.rmtree(work, ignore_errors=True)


_lists = {}


def job_lists(content):
    if content not in _lists:
        _lists[content] = {
            "modes": json.load(open(os.path.join(content, "levels.json")))["modes"],
            "vehicles": json.load(open(os.path.join(content, "vehicles.json")))["vehicles"],
        }
    return _lists[content]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--game", default=os.path.join(ROOT, "build", "default", "trailhead"))
    parser.add_argument("--content", default=os.path.join(ROOT, "content"))
    parser.add_argument("--jobs", type=int, default=3, help="parallel runs, at most 3")
    parser.add_argument("--timeout", type=float, default=60.0, help="seconds per run")
    parser.add_argument("--values", type=int, default=12, help="values faulted per file")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--keep", help="copy the folders of failing runs here")
    options = parser.parse_args()
    jobs_at_once = max(1, min(3, options.jobs))
    game = os.path.abspath(options.game)
    content = os.path.abspath(options.content)

    seed_dir = tempfile.mkdtemp(prefix="fault-seed-")
    seed_store(game, content, seed_dir)
    for stale in ("trailhead.lock",):
        if os.path.exists(os.path.join(seed_dir, stale)):
            os.remove(os.path.join(seed_dir, stale))

    files = []  # relative paths
    for folder, _, names in os.walk(content):
        for name in sorted(names):
            if name.endswith(".json"):
                files.append(os.path.relpath(os.path.join(folder, name), content))
    files.sort()
    jobs = []
    for relative in files:
        # The settings are faulted in place and again as a --config overlay.
        for as_config in (False, True) if relative == "settings.json" else (False,):
            count = sum(1 for _ in faults_of(os.path.join(content, relative), options.values,
                                             options.seed))
            jobs += [(game, content, seed_dir, relative, as_config, index, options.values,
                      options.seed, options.timeout, options.keep) for index in range(count)]

    codes = collections.Counter()
    bad = []
    with concurrent.futures.ProcessPoolExecutor(max_workers=jobs_at_once) as pool:
        for result in pool.map(run_one, jobs, chunksize=1):
            codes["hang" if result["hung"] else result["code"]] += 1
            if result["crashed"] or result["hung"] or result["changed"]:
                bad.append(result)
                print("FAULT", result, flush=True)
    shutil.rmtree(seed_dir, ignore_errors=True)

    crashes = sum(r["crashed"] for r in bad)
    hangs = sum(r["hung"] for r in bad)
    changed = sum(r["changed"] for r in bad)
    print("files %d, runs %d, crashes %d, hangs %d, stores changed %d" %
          (len(files) + 1, len(jobs), crashes, hangs, changed))
    print("exit codes: " + ", ".join("%s: %d" % (k, v) for k, v in sorted(codes.items(),
                                                                            key=str)))
    return 0 if not bad else 1


if __name__ == "__main__":
    signal.signal(signal.SIGINT, signal.SIG_DFL)
    sys.exit(main())
