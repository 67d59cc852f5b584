#!/usr/bin/env bash
# Times the conversion of generated masters into legacy text against
# OpenSP's "onsgmls -s" parsing the same files with the document type, in
# one hyperfine run per size, and prints the ratio.
#
#   bench/document/compare_onsgmls.sh [megabytes ...]      (default: 5 20)
#
# Builds the command-line driver in a Release build without sanitizers
# (KVT_RELEASE_BUILD, default <root>/build-rel); installs opensp and
# hyperfine when they are missing.  Every master is first validated with
# onsgmls against kvt.dtd; the conversion output is written to a file.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${KVT_RELEASE_BUILD:-$root/build-rel}
jobs=${KVT_JOBS:-3}
sizes=("$@")
[ ${#sizes[@]} -eq 0 ] && sizes=(5 20)

missing=()
command -v onsgmls >/dev/null 2>&1 || missing+=(opensp)
command -v hyperfine >/dev/null 2>&1 || missing+=(hyperfine)
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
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

status=0
for mb in "${sizes[@]}"; do
  master="master-${mb}mb.sgm"
  python3 "$here/make_master.py" "$mb" "$master"
  if ! onsgmls -s "$master"; then
    echo "$master is not valid against kvt.dtd" >&2
    exit 1
  fi
  hyperfine --warmup 2 --min-runs 10 --style basic --export-json "times-$mb.json" \
    -n conversion "$convert $master out-$mb.txt" \
    -n "onsgmls -s" "onsgmls -s $master"
  python3 - "times-$mb.json" "$mb" <<'PY' || status=1
import json, sys
runs = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
ours, theirs = runs["conversion"]["mean"], runs["onsgmls -s"]["mean"]
ratio = theirs / ours
print(f"{sys.argv[2]} MB: conversion {ours*1000:.1f} ms, onsgmls -s {theirs*1000:.1f} ms: "
      f"conversion is {ratio:.2f}x as fast as onsgmls -s (goal 2.00x)")
sys.exit(0 if ratio >= 2.0 else 1)
PY
done
exit $status
