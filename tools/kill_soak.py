#!/usr/bin/env python3
"""Kills autoplay runs with SIGKILL at random moments and checks what the store kept.

Chains of runs share a data folder, so that progress builds up across kills. Each run plays a
mission with --autoplay, either through the menus or straight into the mission
(--start-scene GamePlay), and is killed after a random delay, or finishes first. After every
run the store must open without recovery (the game's own --dump-store, exit 0, nothing moved
aside), no committed key may be gone or have gone backwards where it only ever grows (unlock
progress, vehicle unlocks, "GameEarnings", "GameTime"), and every coin a mission paid into
"Coins" must be in "GameEarnings" too (the balance never gets ahead of the earnings, as no
run buys or claims anything else). Exit code 0 when every check held.

  tools/kill_soak.py [--game build/default/trailhead] [--kills 200] [--jobs 3] [--chains 20]
"""

import argparse
import concurrent.futures
import json
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
GROWING = re.compile(r"^(Mode\d+LevelsUnlocked|Vehicle\d+|GameEarnings|GameTime)$")


def dump(game, data):
    """The store as key -> value through the game itself; None when it does not open cleanly."""
    before = set(os.listdir(data)) if os.path.isdir(data) else set()
    process = subprocess.run([game, "--headless", "--data-dir", data, "--dump-store"],
                             capture_output=True, text=True, timeout=60)
    moved = [f for f in set(os.listdir(data)) - before if ".corrupt-" in f]
    if process.returncode != 0 or moved:
        return None
    return {entry["key"]: entry["value"] for entry in map(json.loads, process.stdout.splitlines())}


def chain(args):
    game, kills, seed, max_delay = args
    rng = random.Random(seed)
    data = tempfile.mkdtemp(prefix="soak-")
    report = {"runs": 0, "killed": 0, "finished": 0, "problems": []}
    try:
        last = dump(game, data) or {}
        for _ in range(kills):
            mode = rng.randrange(3)
            level = rng.randint(0, min(2, int(last.get("Mode%dLevelsUnlocked" % mode, 0))))
            command = [game, "--headless", "--data-dir", data, "--autoplay", "--mode", str(mode),
                       "--level", str(level), "--vehicle", "0"]
            straight = rng.random() < 0.5
            if straight:
                command += ["--start-scene", "GamePlay"]
            process = subprocess.Popen(command, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)
            time.sleep(rng.uniform(0.0, max_delay))
            killed = process.poll() is None
            if killed:
                process.send_signal(signal.SIGKILL)
            code = process.wait()
            report["runs"] += 1
            report["killed" if killed else "finished"] += 1
            where = "run %d (%s, mode %d level %d, %s)" % (
                report["runs"], "straight in" if straight else "menus", mode, level,
                "killed" if killed else "exit %d" % code)
            now = dump(game, data)
            if now is None:
                report["problems"].append(where + ": the store does not open cleanly")
                break
            for key, value in last.items():
                if key not in now:
                    report["problems"].append(where + ": committed key %s is gone" % key)
                elif GROWING.match(key) and now[key] < value:
                    report["problems"].append(
                        where + ": %s went back from %s to %s" % (key, value, now[key]))
            if now.get("Coins", 0) - now.get("GameEarnings", 0) > \
                    last.get("Coins", 0) - last.get("GameEarnings", 0):
                report["problems"].append(
                    where + ": Coins %s holds a reward that GameEarnings %s does not" %
                    (now.get("Coins", 0), now.get("GameEarnings", 0)))
            last = now
        report["coins"] = last.get("Coins", 0)
        return report
    finally:
        shutil.rmtree(data, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--game", default=os.path.join(ROOT, "build", "default", "trailhead"))
    parser.add_argument("--kills", type=int, default=200, help="runs in all")
    parser.add_argument("--chains", type=int, default=20, help="data folders")
    parser.add_argument("--jobs", type=int, default=3, help="parallel chains, at most 3")
    parser.add_argument("--max-delay", type=float, default=0.5,
                        help="latest kill, seconds after the start")
    parser.add_argument("--seed", type=int, default=1)
    options = parser.parse_args()
    game = os.path.abspath(options.game)
    per_chain = [options.kills // options.chains + (1 if i < options.kills % options.chains else 0)
                 for i in range(options.chains)]
    jobs = [(game, n, options.seed * 7919 + i, options.max_delay)
            for i, n in enumerate(per_chain) if n > 0]
    totals = {"runs": 0, "killed": 0, "finished": 0}
    problems = []
    coins = 0
    with concurrent.futures.ProcessPoolExecutor(max_workers=max(1, min(3, options.jobs))) as pool:
        for report in pool.map(chain, jobs):
            for key in totals:
                totals[key] += report[key]
            problems += report["problems"]
            coins += report.get("coins", 0)
    for problem in problems:
        print("PROBLEM " + problem)
    print("runs %d, killed %d, finished first %d, chains %d, stores unreadable or keys lost or "
          "gone back or rewards missing from GameEarnings: %d; coins kept at the end: %d" %
          (totals["runs"], totals["killed"], totals["finished"], len(jobs), len(problems),
           coins))
    return 0 if not problems else 1


if __name__ == "__main__":
    sys.exit(main())
