#!/usr/bin/env python3
"""One table of the benchmark programs' JSON results (scripts/bench writes them).

Each row is one benchmark: the median of its repetitions, their spread (the
coefficient of variation), its counters, and the goal it is held to with
whether the median meets it.
"""
import json
import re
import sys

# Goals by benchmark name: (pattern, limit in seconds or None, what the limit says).
FRAME = 167e-6  # 1 % of a 60 Hz frame
GOALS = [
    (r"^BM_LevelFrame_|^BM_PanelFrame/|^BM_SelectionFrame", FRAME, "<= 167 us, 0 allocs"),
    (r"^BM_LevelSetUp/", 2e-3, "<= 2 ms"),
    (r"^BM_Start_Headless_MainScene", 0.05, "<= 0.05 s"),
    (r"^BM_Start_Window_MainScene", 0.2, "<= 0.2 s"),
]
# Counters that must be 0 for the goal to be met.
ZERO = ("allocs_per_frame",)
SUFFIXES = re.compile(r"/(manual_time|min_time:[0-9.]+|iterations:[0-9]+|repeats:[0-9]+)")
UNITS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}


def short(value):
    if value == 0:
        return "0"
    magnitude = abs(value)
    if magnitude >= 1e6:
        return f"{value / 1e6:.3g}M"
    if magnitude >= 1e4:
        return f"{value / 1e3:.3g}k"
    if magnitude >= 100:
        return f"{value:.0f}"
    if magnitude >= 0.01:
        return f"{value:.3g}"
    return f"{value:.2g}"


def duration(seconds):
    for unit, scale in (("s", 1.0), ("ms", 1e-3), ("us", 1e-6)):
        if seconds >= scale:
            return f"{seconds / scale:.3g} {unit}"
    return f"{seconds / 1e-9:.3g} ns"


def main(argv):
    files = [a for a in argv if a.endswith(".json")]
    keep = argv[argv.index("--json") + 1] if "--json" in argv else None
    rows, merged = [], []
    for path in files:
        program = path.rsplit("/", 1)[-1][: -len(".json")]
        try:
            with open(path) as f:
                data = json.load(f)
        except (OSError, ValueError):
            continue  # nothing ran (filtered out, or it failed: the runner said so)
        medians, spreads = {}, {}
        for b in data.get("benchmarks", []):
            name = SUFFIXES.sub("", b.get("run_name", b["name"]))
            if b.get("error_occurred"):
                medians[name] = {"error": b.get("error_message", "error")}
                continue
            aggregate = b.get("aggregate_name", "median")
            if aggregate == "median" or (aggregate == "" and name not in medians):
                medians[name] = b
            elif aggregate == "cv":
                spreads[name] = b.get("real_time", 0)
        for name, b in medians.items():
            merged.append(dict(b, program=program, short_name=name))
            if "error" in b:
                rows.append((program, name, "skipped", "", b["error"][:60], "", ""))
                continue
            seconds = b["real_time"] * UNITS.get(b.get("time_unit", "ns"), 1e-9)
            counters = {
                k: v
                for k, v in b.items()
                if isinstance(v, (int, float)) and k not in ("real_time", "cpu_time", "iterations",
                                                            "repetitions", "repetition_index",
                                                            "threads", "family_index",
                                                            "per_family_instance_index")
            }
            text = " ".join(f"{k}={short(v)}" for k, v in sorted(counters.items()))
            goal, verdict = "", ""
            for pattern, limit, says in GOALS:
                if re.search(pattern, name):
                    goal = says
                    ok = seconds <= limit and all(counters.get(z, 0) == 0 for z in ZERO)
                    verdict = "yes" if ok else "NO"
            spread = f"{100 * spreads[name]:.1f}%" if name in spreads else ""
            rows.append((program, name, duration(seconds), spread, text, goal, verdict))
    head = ("program", "benchmark", "median", "cv", "counters", "goal", "met")
    widths = [max(len(str(r[i])) for r in rows + [head]) for i in range(len(head))]
    line = lambda r: "  ".join(str(c).ljust(w) for c, w in zip(r, widths)).rstrip()
    print(line(head))
    print("  ".join("-" * w for w in widths))
    for r in rows:
        print(line(r))
    if keep:
        with open(keep, "w") as f:
            json.dump(merged, f, indent=1)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
