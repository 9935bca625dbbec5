#!/usr/bin/env python3
"""Times the program's scan against rg, grep and cat; called by run_scan_bench.sh.

  scan_versus.py PROGRAM HELPER SETFILE WORKDIR ROUNDS [BEFORE]

PROGRAM is paksift, reading SETFILE (PAKSIFT.SET in $PAKSIFT_HOME); HELPER writes that
set file (bench_scan_throughput --set); WORKDIR holds the packets random/ and fixture/.
BEFORE, when given, is another build of paksift (an earlier revision): it runs in the
same rotation and the ratios now/before are printed too (below 1: now is faster): of
the medians, and of the shortest CPU times, which other work on the machine disturbs
least.
"""
import os
import resource
import statistics
import subprocess
import sys
import time

program, helper, set_file, work = (os.path.abspath(a) for a in sys.argv[1:5])
rounds = int(sys.argv[5])
before = os.path.abspath(sys.argv[6]) if len(sys.argv) > 6 else None
sink_path = os.path.join(work, "output.txt")

# label, string 1, string 2, negation mode, logic, case-insensitive, rg/grep arguments.
ROWS = [
    ("absent, rare letters", "qzxjvkw", "", 0, 0, 0, ["-e", "qzxjvkw"]),
    ("absent, rare letters, -i", "qzxjvkw", "", 0, 0, 1, ["-i", "-e", "qzxjvkw"]),
    ("absent, common letters", "senorita", "", 0, 0, 0, ["-e", "senorita"]),
    ("absent, common letters, -i", "senorita", "", 0, 0, 1, ["-i", "-e", "senorita"]),
    ("present", "Kilroy", "", 0, 0, 0, ["-e", "Kilroy"]),
    ("present, -i", "kilroy", "", 0, 0, 1, ["-i", "-e", "kilroy"]),
    ("two absent (OR), -i", "qzxjvkw", "senorita", 2, 0, 1, ["-i", "-e", "qzxjvkw", "-e", "senorita"]),
    ("present OR absent, -i", "kilroy", "qzxjvkw", 2, 0, 1, ["-i", "-e", "kilroy", "-e", "qzxjvkw"]),
]


def run(argv, cwd=None, env=None):
    """Wall and CPU seconds of one run, its output into the sink file."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    with open(sink_path, "wb") as sink:
        start = time.perf_counter()
        subprocess.run(argv, cwd=cwd, env=env, stdout=sink, stderr=subprocess.DEVNULL)
        wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return wall, cpu


def medians(samples):
    return statistics.median(s[0] for s in samples), statistics.median(s[1] for s in samples)


def load():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


c_env = dict(os.environ, LC_ALL="C")
print(f"Load before: {load()}; {os.cpu_count()} cores; {rounds} rounds; medians; "
      "ratios are times (below 1: paksift is faster)")
for packet in ("random", "fixture"):
    directory = os.path.join(work, packet)
    path = os.path.join(directory, "MESSAGES.DAT")
    megabytes = os.path.getsize(path) / 1e6
    run(["cat", path])  # warm the page cache
    cat_wall, cat_cpu = medians([run(["cat", path]) for _ in range(rounds)])
    print(f"\n== {packet}: {path}, {megabytes:.0f} MB; cat > /dev/null {cat_wall:.3f} s wall, "
          f"{cat_cpu:.3f} s CPU")
    print(f"{'search':<27} {'wall: paksift':>13} {'rg':>6} {'grep':>6} {'/rg':>5} {'/grep':>5} "
          f"{'/cat':>5} | {'CPU: /rg':>8} {'/grep':>5} {'/cat':>5} | {'paksift MB/s':>12}  found"
          + ("  | now/before: wall   CPU  best CPU" if before else ""))
    for label, s1, s2, mode, logic, ci, args in ROWS:
        subprocess.run([helper, "--set", set_file, s1, s2, "0", "0", str(mode), str(logic), str(ci)],
                       check=True)
        commands = {
            "paksift": ([program, "/b=" + directory, "/q"], directory, None),
            "rg": (["rg", "-c", "-F", "-a", *args, path], None, None),
            "grep": (["grep", "-c", "-F", *args, path], None, c_env),
        }
        if before:
            commands["before"] = ([before, "/b=" + directory, "/q"], directory, None)
        order = list(commands)
        samples = {name: [] for name in order}
        for r in range(rounds):
            for k in range(len(order)):
                name = order[(r + k) % len(order)]
                argv, cwd, env = commands[name]
                samples[name].append(run(argv, cwd, env))
        (pw, pc), (rw, rc), (gw, gc) = (medians(samples[n]) for n in ("paksift", "rg", "grep"))
        run(["rg", "-c", "-F", "-a", *args, path])
        with open(sink_path) as f:
            found = "yes" if f.read().strip() else "no"
        print(f"{label:<27} {pw:13.3f} {rw:6.3f} {gw:6.3f} {pw / rw:5.2f} {pw / gw:5.2f} "
              f"{pw / cat_wall:5.2f} | {pc / rc:8.2f} {pc / gc:5.2f} {pc / cat_cpu:5.2f} | "
              f"{megabytes / pw:12.0f}  {found}", end="")
        if before:
            bw, bc = medians(samples["before"])
            best = min(s[1] for s in samples["paksift"]) / min(s[1] for s in samples["before"])
            print(f"  | {pw / bw:16.2f} {pc / bc:5.2f} {best:9.2f}", end="")
        print()
print(f"\nLoad after: {load()}")
os.remove(sink_path)
