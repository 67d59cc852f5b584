#!/usr/bin/env bash
# Times the conversion of generated masters into legacy text against
# OpenSP's "onsgmls -s" parsing the same files with the document type, for
# every mix of the generator and every size, and prints processor time
# (user + system) and elapsed time, medians of
# the runs, each also as a share of onsgmls -s's.
#
#   bench/document/compare_onsgmls.sh [megabytes ...]      (default: 1 5 20)
#
#   KVT_MIXES    mixes of make_master.py (default: all of them)
#   KVT_RUNS     timed runs of each command (default 5; one more first, untimed)
#   KVT_CPU      the processor every command runs on (default: the last one
#                this script may use; "any" lets the system choose)
#
# Two ways of converting are timed: "kvt_convert" (the master read whole, the
# text written piece by piece as it is made) and "program path" (the master
# read whole into memory and converted by the library into one text, as the
# program does).  Builds the command-line driver in a Release build without
# sanitizers (KVT_RELEASE_BUILD, default <root>/build-rel); installs opensp
# when missing.  Every master is first validated with onsgmls against
# kvt.dtd; the conversion output is written to a file.  A processor-time
# share above the goal of 0.5 is listed at the end; it does not fail the
# script, which fails (status 1) only when a master is not valid, a command
# fails or the two conversions differ.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${KVT_RELEASE_BUILD:-$root/build-rel}
jobs=${KVT_JOBS:-3}
sizes=("$@")
[ ${#sizes[@]} -eq 0 ] && sizes=(1 5 20)
mixes=(${KVT_MIXES:-standard paragraphs short tables lists references entities mixed})
runs=${KVT_RUNS:-5}

if ! command -v onsgmls >/dev/null 2>&1; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends opensp
fi

launcher=()
if command -v ccache >/dev/null 2>&1; then
  export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKVT_SANITIZE=OFF "${launcher[@]}" >/dev/null
cmake --build "$build" -j "$jobs" --target kvt_convert >/dev/null
convert="$build/bench/kvt_convert"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$here/kvt.dtd" "$work/"
cd "$work"

above="$work/above-goal"
: >"$above"
printf '%-11s %4s  %-14s %9s %9s %6s %6s\n' mix MB command "cpu ms" "wall ms" "cpu x" "wall x"
for mb in "${sizes[@]}"; do
  for mix in "${mixes[@]}"; do
    master="master-$mix-${mb}mb.sgm"
    python3 "$here/make_master.py" "$mb" "$master" --mix "$mix" 2>/dev/null
    if ! onsgmls -s "$master"; then
      echo "$master is not valid against kvt.dtd" >&2
      exit 1
    fi
    python3 - "$runs" "$mix" "$mb" "$convert" "$master" "$above" <<'PY'
import os, statistics, sys, time
runs, mix, mb, convert, master, above = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5], sys.argv[6]
commands = [
    ("kvt_convert", [convert, master, "out.txt"]),
    ("program path", [convert, master, "out-program.txt", "--program"]),
    ("onsgmls -s", ["onsgmls", "-s", master]),
]
null = os.open(os.devnull, os.O_WRONLY)
# Every command runs on the same processor: on a shared host the processors
# run at different speeds from one minute to the next, and a command moved
# between them mid-run is timed at a mix of the two.
chosen = os.environ.get("KVT_CPU", "")
if chosen != "any":
    os.sched_setaffinity(0, {int(chosen)} if chosen else {max(os.sched_getaffinity(0))})

def once(argv):
    start = time.perf_counter()
    pid = os.posix_spawnp(argv[0], argv, os.environ, file_actions=[(os.POSIX_SPAWN_DUP2, null, 2)])
    _, status, usage = os.wait4(pid, 0)
    wall = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit("%s failed" % " ".join(argv))
    return usage.ru_utime + usage.ru_stime, wall

times = {name: ([], []) for name, _ in commands}
for name, argv in commands:
    once(argv)  # warm the caches
# The commands take turns, so that a change of load touches them alike.
for _ in range(runs):
    for name, argv in commands:
        cpu, wall = once(argv)
        times[name][0].append(cpu)
        times[name][1].append(wall)
if open("out.txt", "rb").read() != open("out-program.txt", "rb").read():
    sys.exit("the two conversions differ")
cpu_ref = statistics.median(times["onsgmls -s"][0])
wall_ref = statistics.median(times["onsgmls -s"][1])
for name, _ in commands:
    cpu, wall = statistics.median(times[name][0]), statistics.median(times[name][1])
    print("%-11s %4s  %-14s %9.0f %9.0f %6.2f %6.2f" % (mix, mb, name, cpu * 1000, wall * 1000, cpu / cpu_ref,
                                                        wall / wall_ref))
    if name != "onsgmls -s" and cpu / cpu_ref > 0.5:
        with open(above, "a") as f:
            f.write("%s %s MB %s: %.3f\n" % (mix, mb, name, cpu / cpu_ref))
sys.stdout.flush()
PY
  done
done
echo "cpu x, wall x: share of onsgmls -s's median (goal: cpu x at most 0.50)"
if [ -s "$above" ]; then
  echo "above the goal:"
  sed 's/^/  /' "$above"
else
  echo "every share within the goal"
fi
