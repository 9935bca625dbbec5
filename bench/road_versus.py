#!/usr/bin/env python3
"""The whole road of an unattended run against what a user would type without paksift.

  road_versus.py BUILD WORK MEGABYTES ROUNDS SCALE_ENTRIES

Run by bench/run_road_bench.sh. Prints, for each road, the median wall-clock seconds
of `paksift /q=P.QWK` and of the baseline in alternating turns, their ratio and the
peak resident size of the largest process of each; the breakdown of one run of each
road into its steps; the re-pack time against the number of entries; and the size of
a packet pkzip writes against `zip -6`.
"""
import os
import shutil
import statistics
import subprocess
import sys
import time

ABSENT, PRESENT = "qzxjvkw", "Kilroy"
# name, set kind, word, whether the packet changes (and the baseline re-packs)
ROADS = [
    ("search, nothing found", "screen", ABSENT, False),
    ("search, text-file output", "textfile", PRESENT, False),
    ("nitwit filter, re-packed", "filter", PRESENT, True),
    ("new conference, re-packed", "conference", PRESENT, True),
]


def run(args, cwd, env=None, shell=False):
    """Runs a command; returns (seconds, peak resident MB of its largest process).

    The peak comes from GNU time, which waits for the command itself: a process forked
    from this interpreter would count the interpreter's own pages before its exec.
    """
    if shell:
        args = ["sh", "-c", args]
    report = os.path.join(cwd, ".peak")
    start = time.perf_counter()
    proc = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report] + args, cwd=cwd, env=env,
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    seconds = time.perf_counter() - start
    if proc.returncode != 0:
        raise SystemExit(f"{args} failed ({proc.returncode}): {proc.stderr.decode(errors='replace')}")
    with open(report) as f:
        peak = int(f.read().split()[-1]) / 1024
    os.remove(report)
    return seconds, peak


def fresh(directory, packet):
    shutil.rmtree(directory, ignore_errors=True)
    os.makedirs(directory)
    shutil.copyfile(packet, os.path.join(directory, "P.QWK"))


def main():
    build, work, megabytes, rounds, scale = sys.argv[1], sys.argv[2], float(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])
    paksift = os.path.join(build, "paksift")
    pkzip, pkunzip = os.path.join(build, "pkzip"), os.path.join(build, "pkunzip")
    roads_set = os.path.join(build, "bench", "bench_roads_set")
    home, out, rundir = os.path.join(work, "home"), os.path.join(work, "out"), os.path.join(work, "run")
    for d in (home, out):
        os.makedirs(d, exist_ok=True)
    env = dict(os.environ, PAKSIFT_HOME=home)
    set_file = os.path.join(home, "PAKSIFT.SET")

    gen = os.path.join(work, f"gen-{megabytes:g}")
    if not os.path.exists(os.path.join(gen, "MESSAGES.DAT")):
        subprocess.run([os.path.join(build, "bench", "bench_road_packet"), gen, str(megabytes)], check=True)
    packet = os.path.join(work, f"P-{megabytes:g}.QWK")
    if not os.path.exists(packet):
        subprocess.run(["zip", "-q", "-6", "-j", packet, "MESSAGES.DAT", "CONTROL.DAT"], cwd=gen, check=True)
    dat = os.path.getsize(os.path.join(gen, "MESSAGES.DAT"))
    print(f"Packet: MESSAGES.DAT {dat / 1e6:.0f} MB, zipped (zip -6) {os.path.getsize(packet) / 1e6:.1f} MB "
          f"({dat / os.path.getsize(packet):.2f}:1); {rounds} rounds per road, alternating")
    print()
    print(f"{'road':28} {'paksift s':>10} {'baseline s':>11} {'ratio':>6} {'paksift MB':>11} {'baseline MB':>12}")
    for name, kind, word, changes in ROADS:
        subprocess.run([roads_set, set_file, kind, word, out], check=True)
        # rg's status 1 (nothing found) is not a failure here.
        baseline = f"unzip -o -q P.QWK -d W && {{ rg -c -F {word} W/MESSAGES.DAT > /dev/null || [ $? -eq 1 ]; }}"
        if changes:
            baseline += " && cd W && zip -q -r ../NEW.QWK ."
        times = {"paksift": [], "baseline": []}
        peaks = {"paksift": 0.0, "baseline": 0.0}
        for r in range(rounds):
            order = ["paksift", "baseline"] if r % 2 == 0 else ["baseline", "paksift"]
            for side in order:
                fresh(rundir, packet)
                if side == "paksift":
                    seconds, peak = run([paksift, "/q=P.QWK"], rundir, env)
                else:
                    seconds, peak = run(baseline, rundir, shell=True)
                times[side].append(seconds)
                peaks[side] = max(peaks[side], peak)
        p, b = statistics.median(times["paksift"]), statistics.median(times["baseline"])
        print(f"{name:28} {p:10.2f} {b:11.2f} {p / b:6.2f} {peaks['paksift']:11.1f} {peaks['baseline']:12.1f}")

    print()
    print("Breakdown of one run of each road (its steps run as separate processes), seconds:")
    print(f"{'road':28} {'unpack':>7} {'scan':>7} {'output':>7} {'re-pack':>8} {'clean-up':>9}  peak MB pkunzip/paksift/pkzip")
    for name, kind, word, changes in ROADS:
        fresh(rundir, packet)
        os.makedirs(os.path.join(rundir, "unpacked"))
        unpack, unpack_mb = run([pkunzip, "P.QWK", "unpacked"], rundir)
        subprocess.run([roads_set, set_file, "screen", word, out], check=True)
        scan, _ = run([paksift, "/b=unpacked", "/q"], rundir, env)
        subprocess.run([roads_set, set_file, kind, word, out], check=True)
        whole, scan_mb = run([paksift, "/b=unpacked", "/q"], rundir, env)
        output = max(whole - scan, 0.0) if kind != "screen" else 0.0
        repack, repack_mb = (run([pkzip, "-es", "-u", "P.QWK", "unpacked/*.*"], rundir) if changes else (0.0, 0.0))
        start = time.perf_counter()
        shutil.rmtree(os.path.join(rundir, "unpacked"))
        clean = time.perf_counter() - start
        print(f"{name:28} {unpack:7.2f} {scan:7.2f} {output:7.2f} {repack:8.2f} {clean:9.3f}  "
              f"{unpack_mb:.1f}/{scan_mb:.1f}/{repack_mb:.1f}")

    print()
    fresh(rundir, packet)
    size, zip_mb = run([pkzip, "-es", "-u", "NEW.QWK", os.path.join(gen, "*.*")], rundir)
    ours = os.path.getsize(os.path.join(rundir, "NEW.QWK"))
    print(f"Packet written by pkzip from nothing: {ours / 1e6:.2f} MB against zip -6 "
          f"{os.path.getsize(packet) / 1e6:.2f} MB ({ours / os.path.getsize(packet):.3f}x), "
          f"{size:.2f} s, peak {zip_mb:.1f} MB")

    print()
    print("Re-pack (pkzip -u, two files changed) and unpack against the number of entries:")
    previous = None
    for n in (scale, 2 * scale, 4 * scale):
        d = os.path.join(work, "entries")
        shutil.rmtree(d, ignore_errors=True)
        w = os.path.join(d, "w")
        os.makedirs(w)
        for i in range(n):
            with open(os.path.join(w, f"F{i:06d}.NDX"), "w") as f:
                f.write(f"entry {i} " * 20)
        subprocess.run([pkzip, "-es", "-u", "P.QWK", "w/*.*"], cwd=d, check=True, stdout=subprocess.DEVNULL)
        repacks = []
        for k in range(3):
            for i in (k, k + 1):
                with open(os.path.join(w, f"F{i:06d}.NDX"), "a") as f:
                    f.write("changed")
            repacks.append(run([pkzip, "-es", "-u", "P.QWK", "w/*.*"], d)[0])
        os.makedirs(os.path.join(d, "out"))
        unpack = run([pkunzip, "P.QWK", "out"], d)[0]
        t = statistics.median(repacks)
        growth = f"  {t / previous:.2f}x the time of half as many" if previous else ""
        print(f"  {n:7d} entries: re-pack {t:6.2f} s, unpack {unpack:6.2f} s{growth}")
        previous = t
        shutil.rmtree(d)
    shutil.rmtree(rundir, ignore_errors=True)


if __name__ == "__main__":
    main()
