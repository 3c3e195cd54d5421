#!/usr/bin/python3
"""Prints the medians of a voca_bench JSON report and the ratios against SQLite."""
import json
import sys

UNIT = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}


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


def main():
    with open(sys.argv[1]) as f:
        report = json.load(f)
    runs = medians(report)
    context = report["context"]
    print(f"\nnproc {context.get('nproc')}, {context.get('records')} records, "
          f"SQLite {context.get('sqlite')}; medians:")
    skip = {"name", "run_name", "run_type", "repetitions", "repetition_index", "threads",
            "iterations", "real_time", "cpu_time", "time_unit", "aggregate_name",
            "aggregate_unit", "family_index", "per_family_instance_index", "seconds", "label"}
    for name, run in runs.items():
        extra = ", ".join(f"{k} {v:.4g}" for k, v in run.items()
                          if k not in skip and isinstance(v, (int, float)))
        label = f" [{run['label']}]" if run.get("label") else ""
        print(f"  {name:34} {show(run['seconds']):>10}  {extra}{label}")

    def ratio(ours, theirs, goal=None):
        if ours in runs and theirs in runs:
            r = runs[ours]["seconds"] / runs[theirs]["seconds"]
            verdict = "" if goal is None else (
                f" (goal <= {goal:.3g}: {'met' if r <= goal else 'missed'})")
            print(f"  {ours} / {theirs}: {r:.3f}{verdict}")

    print("ratios:")
    ratio("BM_IndexOn", "BM_SqliteCreateIndex/0", 1 / 3)
    ratio("BM_IndexOn", "BM_SqliteCreateIndex/1", 1 / 3)
    ratio("BM_IndexOn", "BM_ReadAndSortFloor")
    for variant in ("0/0", "65536/0", "0/1", "65536/1"):
        ratio("BM_Seek", "BM_SqliteSeek/" + variant, 1 / 4)
    ratio("BM_Seek", "BM_SeekPreadFloor")
    # The title on a slow link keeps its pace: at 115,200 baud within 10 %
    # of its time unthrottled, at 9,600 baud within 15 %, on a terminal
    # without insert and delete character (vt100) at 115,200 baud within
    # 25 %; and at most 450 bytes a step (median).
    ratio("BM_TitleRun/xterm_115200", "BM_TitleRun/xterm_0", 1.10)
    ratio("BM_TitleRun/xterm_9600", "BM_TitleRun/xterm_0", 1.15)
    ratio("BM_TitleRun/vt100_115200", "BM_TitleRun/vt100_0", 1.25)
    # The tool's whole process on a large source: peak memory within four
    # times the source.
    for name, label in (("BM_ToolBuildMemory", "vocadb build"),
                        ("BM_ToolCheckMemory", "vocadb check -")):
        run = runs.get(name)
        if run and "times_source" in run:
            times = run["times_source"]
            print(f"  {label}: peak RSS {run['peak_rss_mb']:.0f} MB, {times:.2f} times the "
                  f"{run['source_mb']:.0f} MB source (goal <= 4: "
                  f"{'met' if times <= 4 else 'missed'})")

    def bytes_goal(name, counter, what, goal):
        run = runs.get(name)
        if run and counter in run:
            median = run[counter]
            print(f"  {what}: median {median:.0f} bytes "
                  f"(goal <= {goal}: {'met' if median <= goal else 'missed'})")

    for term in ("tmux", "xterm"):
        bytes_goal("BM_TitleBytes/" + term, "median_bytes_per_step",
                   f"title on {term}, a step", 450)
    # One "Adelantar": at most 150 bytes (median).
    for table in ("generated", "shipped"):
        bytes_goal("BM_MainKeyBytes/" + table, "median_bytes_per_key",
                   f"one Adelantar, {table} terms", 150)


if __name__ == "__main__":
    main()
