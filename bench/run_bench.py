"""Runs every benchmark of the door and prints one table: figure, value,
reference, ratio, target, result. Every ratio is taken against a reference
measured in the same run. Exits with status 1 when a target is missed.

  python3 bench/run_bench.py --build-dir build-bench [--update-baseline]
"""

import argparse
import json
import math
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
BASELINE = os.path.join(HERE, "line_bytes_baseline.json")
SIZES = (1000, 10000, 100000)
RECORD_RATIO = 3.0
# Growth from 1,000 to 100,000 players against the plain read's growth:
# n log n over n allows the factor log(100,000) / log(1,000).
GROWTH_LIMIT = math.log(100000) / math.log(1000)
IDLE_LIMIT = 0.002
START_RATIO = 1.5
MEMORY_LIMIT_KIB = 3 * 1024

# What each record step's reference does: one sequential pass over the
# player file ("read", or "read/write" when every record is rewritten) and
# the step's other unavoidable file work: the caller's record written back,
# the champion record read (and written), the bulletins, the deletion.
REFERENCES = {
    "LoadPlayer, last record": "read + record",
    "LoadPlayer, new caller": "read + record",
    "Score card ranking and first page": "read",
    "WriteBulletins": "champion + read + 2 bulletins",
    "DayRollOver, new day": "champion r/w + read/write",
    "DayRollOver, new month": "champion r/w + read/write + delete",
    "BestRollOver, new day": "champion r/w + read",
    "BestRollOver, new month": "champion r/w + read + delete",
}


def seconds_text(s):
    if s >= 1:
        return "%.2f s" % s
    if s >= 1e-3:
        return "%.2f ms" % (s * 1e3)
    return "%.1f µs" % (s * 1e6)


def row(figure, value, reference, ratio, target, ok):
    return {"figure": figure, "value": value, "reference": reference,
            "ratio": "" if ratio is None else ("%.2f" % ratio if ratio >= 0.01 else
                                               "%.5f" % ratio if ratio >= 1e-5 else "%.1e" % ratio),
            "target": target, "result": "info" if ok is None else ("pass" if ok else "FAIL")}


def run_json(command):
    out = subprocess.run(command, check=True, stdout=subprocess.PIPE, text=True).stdout
    return json.loads(out)


def idle_rows(idle):
    busy = idle["busy_cpu_s"] / idle["busy_wall_s"]
    rows = []
    for d in idle["doors"]:
        share = d["cpu_s"] / d["wall_s"]
        rows.append(row("1. Idle at the main menu, %s" % d["name"],
                        "%.3f%% CPU (%.1f ms in %.0f s)" % (share * 100, d["cpu_s"] * 1e3, d["wall_s"]),
                        "busy loop %.0f%% CPU" % (busy * 100), share / busy, "< %g" % IDLE_LIMIT,
                        share / busy < IDLE_LIMIT))
    return rows


def record_rows(records):
    runs = {}
    bubble = None
    for b in records["benchmarks"]:
        name = b["name"].split("/")[0]
        players = int(b["players"])
        if name == "Record-at-a-time bubble sort":
            bubble = (players, b["step_s"])
        else:
            runs[(name, players)] = (b["step_s"], b["reference_s"], b["ratio"])
    rows = []
    for name, what in REFERENCES.items():
        for n in SIZES:
            step, ref, ratio = runs[(name, n)]
            rows.append(row("2. %s, %s players" % (name, format(n, ",")), seconds_text(step),
                            "%s %s" % (what, seconds_text(ref)), ratio, "≤ %g" % RECORD_RATIO,
                            ratio <= RECORD_RATIO))
        (small, small_ref, _), (big, big_ref, _) = runs[(name, SIZES[0])], runs[(name, SIZES[-1])]
        growth, ref_growth = big / small, big_ref / small_ref
        rows.append(row("2. %s, growth 1,000 → 100,000" % name, "×%.0f" % growth,
                        "%s ×%.0f" % (what, ref_growth), growth / ref_growth,
                        "≤ %.2f (n log n)" % GROWTH_LIMIT, growth / ref_growth <= GROWTH_LIMIT))
    if bubble:
        players, taken = bubble
        scale = (10000 / players) ** 2
        crowning = runs[("BestRollOver, new month", 10000)][0]
        rows.append(row("2. Record-at-a-time bubble sort of the player file, 10,000 players",
                        "%s (%s at %s, ×%g)" % (seconds_text(taken * scale), seconds_text(taken),
                                                format(players, ","), scale),
                        "BestRollOver, new month %s" % seconds_text(crowning), crowning / (taken * scale), "",
                        None))
    return rows


def start_rows(start):
    ratio = start["door_s"] / start["trivial_s"]
    return [row("3. Start-up: exec to the banner's first byte (median of %d)" % start["runs"],
                seconds_text(start["door_s"]), "trivial C program %s" % seconds_text(start["trivial_s"]),
                ratio, "≤ %g" % START_RATIO, ratio <= START_RATIO)]


def memory_rows(memory):
    door, trivial = memory["door_kib"], memory["trivial_kib"]
    return [row("3. Peak resident memory at the main menu (largest of %d calls)" % memory["runs"],
                "%.2f MB" % (door / 1024), "trivial C program %.2f MB" % (trivial / 1024), door / trivial,
                "< %d MB" % (MEMORY_LIMIT_KIB // 1024), door < MEMORY_LIMIT_KIB)]


def line_rows(segments, writes, baseline):
    rows = []
    for seg, proc in zip(segments, writes):
        name = seg["name"]
        base = baseline.get(name)
        ok = seg["empty_sends"] == 0 and base is not None and seg["bytes"] <= base["bytes"] \
            and seg["sends"] <= base["sends"]
        rows.append(row("4. Line: %s" % name, "%d B in %d sends" % (seg["bytes"], seg["sends"]),
                        "baseline %d B in %d sends" % (base["bytes"], base["sends"]) if base else "no baseline",
                        seg["bytes"] / base["bytes"] if base else None, "≤ baseline, no empty send", ok))
        same = proc["writes"] == seg["sends"] and proc["empty_writes"] == 0 and proc["vector_writes"] == 0 \
            and proc["written_bytes"] == proc["received_bytes"]
        if name == "main menu":
            same = same and proc["hex"] == seg["hex"]
        rows.append(row("4. Whole process: %s" % name,
                        "%d writes of %d B, %d empty" % (proc["writes"], proc["written_bytes"], proc["empty_writes"]),
                        "%d SendText calls" % seg["sends"], proc["writes"] / seg["sends"],
                        "one write per SendText", same))
    return rows


def print_table(rows):
    columns = ["figure", "value", "reference", "ratio", "target", "result"]
    widths = {c: max(len(c), *(len(r[c]) for r in rows)) for c in columns}
    line = lambda cells: "| " + " | ".join(cells[c].ljust(widths[c]) for c in columns) + " |"  # noqa: E731
    print(line({c: c for c in columns}))
    print("|" + "|".join("-" * (widths[c] + 2) for c in columns) + "|")
    for r in rows:
        print(line(r))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--update-baseline", action="store_true",
                        help="record this run's bytes on the line as the new baseline")
    args = parser.parse_args()
    build = os.path.abspath(args.build_dir)
    tool = lambda name: os.path.join(build, "bench", name)  # noqa: E731

    print("Bytes on the line (in-process)...", file=sys.stderr)
    lines = run_json([tool("line_bytes")])["segments"]
    print("Start-up, memory, write() calls and 30 s of idling (whole processes)...", file=sys.stderr)
    process = run_json([sys.executable, os.path.join(HERE, "process_bench.py"),
                        "--door", os.path.join(build, "TARVOLIN"), "--trivial", tool("trivial_program"),
                        "--busy-loop", tool("busy_loop"), "--write-counter", tool("libwrite_counter.so")])
    print("Records at 1,000, 10,000 and 100,000 players...", file=sys.stderr)
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        bench = subprocess.run([tool("records_bench"), "--benchmark_out=" + out.name,
                                "--benchmark_out_format=json"], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                               text=True)
        if bench.returncode != 0:
            print(bench.stdout, file=sys.stderr)
            raise SystemExit("records_bench failed")
        records = json.load(open(out.name))

    if args.update_baseline:
        with open(BASELINE, "w") as f:
            json.dump({s["name"]: {"bytes": s["bytes"], "sends": s["sends"]} for s in lines}, f, indent=1)
            f.write("\n")
    with open(BASELINE) as f:
        baseline = json.load(f)

    rows = idle_rows(process["idle"]) + record_rows(records) + start_rows(process["start"]) \
        + memory_rows(process["memory"]) + line_rows(lines, process["writes"]["segments"], baseline)
    print_table(rows)
    failed = [r["figure"] for r in rows if r["result"] == "FAIL"]
    print("\n%d figures, %d missed their target" % (len(rows), len(failed)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
