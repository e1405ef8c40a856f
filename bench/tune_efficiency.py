#!/usr/bin/python3
"""How soon the tuner finds settings that meet goals few settings meet, set side by side with
uniform random sampling and with TPE (Optuna's sampler), each given the same budget: 5 % of
the space's points. Every space is small enough to be played whole as a sweep first, on the
runs every candidate plays (common random numbers), so a candidate meets the goals exactly
when its point of the sweep does, and random sampling and TPE are run on the sweep's values
as lookups: the three searches are compared on the very same numbers.

For each goal set it prints the share of ten search seeds that found a point meeting every
goal within the budget, and the median number of distinct candidates played before the first
such point (over the seeds that found one). Random sampling's share is its probability over
10 000 draws, written as of ten. TPE runs only where python3-optuna is installed.

Usage: bench/tune_efficiency.py [build/src/cli/marrowick-sim] [--only NAME] [--tuner-only]
"""

import argparse
import csv
import json
import multiprocessing
import os
import random
import statistics
import subprocess
import sys
import tempfile
import time

RUNS = ["--runs", "8", "--steps", "20000"]
SEEDS = range(1, 11)
SHARE = 0.05
RANDOM_DRAWS = 10000

# Each space: the settings searched and their ranges, small enough to be swept whole.
SPACES = {
    "2 settings": [("enemy-power", 1, 30), ("exp-rate", 1, 301)],
    "3 settings": [("enemy-power", 10, 25), ("exp-rate", 1, 20), ("lvup-speed", 110, 140)],
    "5 settings": [("enemy-power", 12, 21), ("exp-rate", 2, 7), ("lvup-speed", 124, 131),
                   ("inn", 40, 60), ("escape", 25, 27)],
    "7 settings": [("speed", 4, 5), ("enemy-power", 15, 19), ("exp-rate", 2, 7),
                   ("money-rate", 10, 12), ("lvup-speed", 126, 133), ("inn", 46, 50),
                   ("escape", 28, 30)],
}

# (name, space, goals): rare bands, knife edges on one value of one setting, goals at levels
# 15 and 20, a named statistic, two-goal trade-offs, a set nobody meets, one most points meet.
SETS = [
    ("rare band", "2 settings", ["battles_to_level_10 in 150..170"]),
    ("knife edge at level 15", "2 settings", ["battles_to_level_15 in 700..740"]),
    ("knife edge at level 20", "2 settings", ["battles_to_level_20 in 1700..1800"]),
    ("rare trade-off at level 15", "2 settings",
     ["battles_to_level_15 in 280..340", "deaths_before_level_15 <= 1"]),
    ("trade-off", "2 settings", ["battles_to_level_10 in 60..300", "deaths_before_level_10 <= 1"]),
    ("fast and safe", "2 settings",
     ["battles_to_level_10 in 30..40", "deaths_before_level_10 <= 0"]),
    ("named statistic", "2 settings", ["p95(battles_to_level_10) in 100..110"]),
    ("nobody meets", "2 settings", ["battles_to_level_10 <= 5"]),
    ("most meet", "2 settings", ["battles_to_level_10 <= 400"]),
    ("3 settings, trade-off at level 15", "3 settings",
     ["battles_to_level_15 in 400..410", "deaths_before_level_15 <= 1"]),
    ("5 settings, band at level 20", "5 settings", ["battles_to_level_20 in 1000..1030"]),
    ("7 settings, narrow band at level 15", "7 settings", ["battles_to_level_15 in 400..401"]),
]


def goal_args(goals):
    return [arg for g in goals for arg in ("--goal", g)]


def column(setting):
    return setting.replace("-", "_")


def sweep(sim, space, goals, work):
    """Every point of the space: {settings tuple: (meets every goal, misses summed)}."""
    summary = os.path.join(work, "grid.csv")
    ranges = [arg for name, low, high in space for arg in (f"--{name}", f"{low}..{high}")]
    start = time.monotonic()
    subprocess.run([sim, "sweep", *ranges, *RUNS, *goal_args(goals), "--summary", summary,
                    "--quiet", "--yes"], check=True, stdout=subprocess.DEVNULL)
    seconds = time.monotonic() - start
    points = {}
    with open(summary) as f:
        for row in csv.DictReader(f):
            key = tuple(int(row[column(name)]) for name, _, _ in space)
            met = all(row[f"goal_{k}_met"] == "1" for k in range(1, len(goals) + 1))
            miss = sum(float(row[f"goal_{k}_miss"] or "inf") for k in range(1, len(goals) + 1))
            points[key] = (met, miss)
    return points, seconds


def tuner(sim, space, goals, budget, seed, work):
    """The first candidate (1-based) meeting every goal, or None; and the seconds taken."""
    out = os.path.join(work, f"tune-{seed}.json")
    vary = ",".join(f"{name}={low}..{high}" for name, low, high in space)
    start = time.monotonic()
    subprocess.run([sim, "tune", "--vary", vary, *RUNS, *goal_args(goals), "--budget",
                    str(budget), "--search-seed", str(seed), "--json", out, "--quiet"],
                   check=True, stdout=subprocess.DEVNULL)
    seconds = time.monotonic() - start
    with open(out) as f:
        candidates = json.load(f)["candidates"]
    first = next((i + 1 for i, c in enumerate(candidates) if all(g["met"] for g in c["goals"])),
                 None)
    return first, seconds


def random_sampling(points, budget, draws=RANDOM_DRAWS):
    """Uniform sampling without replacement: the share of draws finding a meeting point within
    the budget, and the median position of the first one where found."""
    keys = list(points)
    rng = random.Random(1)
    firsts = []
    for _ in range(draws):
        picked = rng.sample(keys, budget)
        firsts.append(next((i + 1 for i, k in enumerate(picked) if points[k][0]), None))
    found = [f for f in firsts if f is not None]
    return len(found) / draws, statistics.median(found) if found else None


def tpe(args):
    """TPE on the sweep's misses summed, until a meeting point or `budget` distinct points."""
    space, points, budget, seed = args
    import optuna
    optuna.logging.set_verbosity(optuna.logging.WARNING)
    seen = {}
    sampler = optuna.samplers.TPESampler(seed=seed)
    study = optuna.create_study(sampler=sampler)
    for _ in range(4 * budget):
        trial = study.ask()
        key = tuple(trial.suggest_int(name, low, high) for name, low, high in space)
        if key not in seen:
            seen[key] = len(seen) + 1
        met, miss = points[key]
        study.tell(trial, miss)
        if met:
            return seen[key]
        if len(seen) >= budget:
            break
    return None


def have_optuna():
    try:
        import optuna  # noqa: F401
        return True
    except ImportError:
        return False


def figures(firsts):
    found = [f for f in firsts if f is not None]
    median = f"{statistics.median(found):g}" if found else "-"
    return f"{len(found)} of {len(firsts)}", median


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("sim", nargs="?", default="build/src/cli/marrowick-sim")
    parser.add_argument("--only", help="the goal sets whose name holds this text")
    parser.add_argument("--tuner-only", action="store_true",
                        help="the tuner's column alone (another build's, say), no peers")
    given = parser.parse_args()
    with_tpe = have_optuna() and not given.tuner_only
    if not with_tpe and not given.tuner_only:
        print("(python3-optuna is not installed: no TPE column)", file=sys.stderr)
    print("| goal set | space | points meeting | budget | tuner: found, median first | "
          "random: found, median first | TPE: found, median first | tuner's time |")
    print("|---|---|---|---|---|---|---|---|")
    pool = multiprocessing.Pool(os.cpu_count()) if with_tpe else None
    with tempfile.TemporaryDirectory() as work:
        for name, space_name, goals in SETS:
            if given.only and given.only not in name:
                continue
            space = SPACES[space_name]
            points, _ = sweep(given.sim, space, goals, work)
            budget = max(32, round(SHARE * len(points)))
            meeting = sum(1 for met, _ in points.values() if met)
            results = [tuner(given.sim, space, goals, budget, s, work) for s in SEEDS]
            tuned = figures([first for first, _ in results])
            at_random = ("-", "-")
            if not given.tuner_only:
                share, median = random_sampling(points, budget)
                at_random = (f"{10 * share:.1f} of 10", f"{median:g}" if median else "-")
            tpe_figures = ("-", "-")
            if with_tpe:
                tpe_figures = figures(pool.map(tpe, [(space, points, budget, s) for s in SEEDS]))
            seconds = [s for _, s in results]
            print(f"| {name}: `{'`, `'.join(goals)}` | {space_name}, {len(points)} | "
                  f"{meeting} ({100 * meeting / len(points):.2f} %) | {budget} | "
                  f"{tuned[0]}, {tuned[1]} | {at_random[0]}, {at_random[1]} | "
                  f"{tpe_figures[0]}, {tpe_figures[1]} | "
                  f"{min(seconds):.2f} to {max(seconds):.2f} s |", flush=True)
    if pool:
        pool.close()


if __name__ == "__main__":
    main()
