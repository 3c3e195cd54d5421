#!/usr/bin/python3
"""Prints the medians of a voca_bench JSON report, the whole-process runs of
the tool and its peers (bench/peers.py), and every goal with met or missed.

Usage: summary.py BENCH.json [PEERS.json]
"""
import json
import sys

UNIT = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}

# SKIP on main before the store kept its pages and records (ad6bc93), on the
# machine of BENCHMARKS.md: the walks must be no slower.
SKIP_BEFORE = {"BM_SkipForward": 1.19e6, "BM_SkipBack": 1.20e6}  # records a second


def medians(report):
    out = {}
    for run in report["benchmarks"]:
        if run.get("aggregate_name", "median") != "median":
            continue
        name = run.get("run_name", run["name"])
        name = name.split("/iterations:")[0].split("/repeats:")[0].split("/manual_time")[0]
        run["seconds"] = run["real_time"] * UNIT[run["time_unit"]]
        out[name] = run
    return out


def show(seconds):
    for unit, scale in (("s", 1.0), ("ms", 1e-3), ("us", 1e-6)):
        if seconds >= scale:
            return f"{seconds / scale:.3g} {unit}"
    return f"{seconds / 1e-9:.3g} ns"


class Goals:
    def __init__(self):
        self.lines = []

    def check(self, what, value, goal, shown, unit=""):
        """A goal met when `value` <= `goal`; `shown` formats the value."""
        verdict = "met" if value <= goal else "missed"
        self.lines.append(f"  {what}: {shown}{unit} (goal <= {goal:.3g}{unit}: {verdict})")

    def check_at_least(self, what, value, goal, shown):
        verdict = "met" if value >= goal else "missed"
        self.lines.append(f"  {what}: {shown} (goal >= {goal:.3g}: {verdict})")

    def absent(self, what):
        self.lines.append(f"  {what}: not measured in this run")


def main():
    with open(sys.argv[1]) as f:
        report = json.load(f)
    runs = medians(report)
    peers = {}
    if len(sys.argv) > 2:
        with open(sys.argv[2]) as f:
            peers = json.load(f)["runs"]
    context = report["context"]
    print(f"\nnproc {context.get('nproc')}, {context.get('cpu_model', 'processor not named')}, "
          f"{context.get('records')} records, SQLite {context.get('sqlite')}; medians:")
    skip = {"name", "run_name", "run_type", "repetitions", "repetition_index", "threads",
            "iterations", "real_time", "cpu_time", "time_unit", "aggregate_name",
            "aggregate_unit", "family_index", "per_family_instance_index", "seconds", "label"}
    for name, run in runs.items():
        extra = ", ".join(f"{k} {v:.4g}" for k, v in run.items()
                          if k not in skip and isinstance(v, (int, float)))
        label = f" [{run['label']}]" if run.get("label") else ""
        print(f"  {name:34} {show(run['seconds']):>10}  {extra}{label}")
    if peers:
        print("whole processes, hyperfine, the shipped dictionary (median of "
              f"{next(iter(peers.values()))['runs']} runs):")
        for name, run in peers.items():
            print(f"  {name:34} {show(run['median']):>10}  (min {show(run['min'])})")

    goals = Goals()

    def ratio(what, ours, theirs, goal):
        if ours in runs and theirs in runs:
            r = runs[ours]["seconds"] / runs[theirs]["seconds"]
            goals.check(what, r, goal, f"{r:.3f}", "x")
        else:
            goals.absent(what)

    def tool(what, name, goal_seconds):
        if name in peers:
            seconds = peers[name]["median"]
            goals.check(what, seconds * 1e3, goal_seconds * 1e3, f"{seconds * 1e3:.2f}", " ms")
        else:
            goals.absent(what)

    # The tool from process start to its answer, on the shipped dictionary.
    tool("vocadb lookup CPU", "vocadb lookup CPU", 1.5e-3)
    tool("vocadb grep procesador", "vocadb grep procesador", 4e-3)
    tool("vocadb lookup --parecidos CPX", "vocadb lookup --parecidos CPX", 4e-3)
    # vocadb index of the million records against SQLite's shell, both whole
    # processes; its peak memory against the table and the index it writes.
    ratio("vocadb index / sqlite3 CREATE INDEX (journal off), whole processes", "BM_ToolIndex",
          "BM_SqliteShellIndex/0", 0.25)
    index = runs.get("BM_ToolIndex")
    if index and "times_pair" in index:
        goals.check(f"vocadb index peak memory, {index['peak_rss_mb']:.0f} MB, / (table + index)",
                    index["times_pair"], 0.5, f"{index['times_pair']:.2f}", "x")
    else:
        goals.absent("vocadb index peak memory")
    # The store inside the program.
    ratio("INDEX ON / CREATE INDEX (journal off)", "BM_IndexOn", "BM_SqliteCreateIndex/0", 1 / 3)
    ratio("SEEK / SQLite, 64 MiB cache, one read transaction", "BM_Seek",
          "BM_SqliteSeek/65536/1", 1.0)
    ratio("SEEK / SQLite, default cache, autocommit", "BM_Seek", "BM_SqliteSeek/0/0", 0.25)
    for name, before in SKIP_BEFORE.items():
        run = runs.get(name)
        if run and "items_per_second" in run:
            rate = run["items_per_second"]
            goals.check_at_least(f"{name} records a second, against main before this round",
                                 rate, before, f"{rate:.3g}")
        else:
            goals.absent(name)
    card = runs.get("BM_FirstCard")
    if card:
        goals.check("open and first card, 1M records", card["seconds"] * 1e3, 0.1,
                    f"{card['seconds'] * 1e3:.3f}", " ms")
    else:
        goals.absent("open and first card")
    # The title on a slow link keeps its pace: at 115,200 baud within 10 %
    # of its time unthrottled, at 9,600 baud within 15 %, on a terminal
    # without insert and delete character (vt100) at 115,200 baud within
    # 25 %; and at most 450 bytes a step (median).
    ratio("title at 115,200 baud / unthrottled (xterm)", "BM_TitleRun/xterm_115200",
          "BM_TitleRun/xterm_0", 1.10)
    ratio("title at 9,600 baud / unthrottled (xterm)", "BM_TitleRun/xterm_9600",
          "BM_TitleRun/xterm_0", 1.15)
    ratio("title at 115,200 baud / unthrottled (vt100)", "BM_TitleRun/vt100_115200",
          "BM_TitleRun/vt100_0", 1.25)

    def bytes_goal(name, counter, what, goal):
        run = runs.get(name)
        if run and counter in run:
            goals.check(f"{what}, median bytes", run[counter], goal, f"{run[counter]:.0f}")
        else:
            goals.absent(what)

    for term in ("tmux", "xterm"):
        bytes_goal("BM_TitleBytes/" + term, "median_bytes_per_step", f"title on {term}, a step",
                   450)
    # One "Adelantar": at most 150 bytes (median).
    for table in ("generated", "shipped"):
        bytes_goal("BM_MainKeyBytes/" + table, "median_bytes_per_key",
                   f"one Adelantar, {table} terms", 150)
    # The tool's whole process on a large source: peak memory within four
    # times the source.
    for name, label in (("BM_ToolBuildMemory", "vocadb build"),
                        ("BM_ToolCheckMemory", "vocadb check -")):
        run = runs.get(name)
        if run and "times_source" in run:
            goals.check(f"{label}: peak RSS {run['peak_rss_mb']:.0f} MB / the "
                        f"{run['source_mb']:.0f} MB source", run["times_source"], 4,
                        f"{run['times_source']:.2f}", "x")

    print("other ratios:")
    for ours, theirs in (("BM_IndexOn", "BM_ReadAndSortFloor"), ("BM_Seek", "BM_SeekPreadFloor"),
                         ("BM_Seek", "BM_SqliteSeek/0/1"), ("BM_Seek", "BM_SqliteSeek/65536/0"),
                         ("BM_ToolIndex", "BM_SqliteShellIndex/1")):
        if ours in runs and theirs in runs:
            print(f"  {ours} / {theirs}: {runs[ours]['seconds'] / runs[theirs]['seconds']:.3f}")
    print("goals:")
    print("\n".join(goals.lines))


if __name__ == "__main__":
    main()
