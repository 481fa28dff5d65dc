#!/usr/bin/env bash
# Runs every benchmark program of a build folder, then measures the command line as a user runs
# it, with /usr/bin/time -v: the peak memory of `marquee --version` and of converting a
# 100,000-cue SRT file to WebVTT, and that conversion's time against ffmpeg's on the same file
# in the same run. Exits non-zero when a program fails or a target is missed.
set -euo pipefail
build=${1:-build}
rounds=${BENCH_ROUNDS:-5}
status=0
for bench in "$build"/bench/bench_*; do
  [ -f "$bench" ] && [ -x "$bench" ] || continue
  echo "== $(basename "$bench")"
  "$bench" --benchmark_counters_tabular=true || status=1
done

# Targets: peak resident kilobytes, and the largest share of ffmpeg's wall time.
version_peak_target=20480
convert_peak_target=46080
time_ratio_target=0.2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
awk 'function clock(ms) {
       return sprintf("%02d:%02d:%02d,%03d", int(ms / 3600000), int(ms / 60000) % 60,
                      int(ms / 1000) % 60, ms % 1000)
     }
     BEGIN {
       for (i = 0; i < 100000; i++) {
         printf "%d\n%s --> %s\nSubtitle line number %d\nsecond line <i>here</i>\n\n",
                i + 1, clock(i * 3000), clock(i * 3000 + 2500), i
       }
     }' >"$work/big.srt"

# Appends "wall-seconds cpu-seconds peak-kilobytes" of one run of the command to the file $1.
measure() {
  local into=$1
  shift
  if ! /usr/bin/time -v -o "$work/time" "$@" >/dev/null 2>"$work/stderr"; then
    echo "failed: $*" >&2
    cat "$work/stderr" >&2
    return 1
  fi
  awk -F': ' '/Elapsed \(wall clock\)/ { n = split($2, part, ":"); wall = 0
                                         for (i = 1; i <= n; i++) wall = wall * 60 + part[i] }
              /User time/ { cpu += $2 } /System time/ { cpu += $2 }
              /Maximum resident set size/ { peak = $2 }
              END { print wall, cpu, peak }' "$work/time" >>"$into"
}

# "median-wall median-cpu highest-peak" of the runs in a file.
summarise() {
  local wall cpu peak
  wall=$(cut -d' ' -f1 "$1" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
  cpu=$(cut -d' ' -f2 "$1" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
  peak=$(cut -d' ' -f3 "$1" | sort -g | tail -n 1)
  echo "$wall $cpu $peak"
}

# Prints one line of the report and whether a peak is within its target.
report() {
  local name=$1 wall=$2 cpu=$3 peak=$4 target=${5:-}
  local verdict=""
  if [ -n "$target" ]; then
    if [ "$peak" -le "$target" ]; then
      verdict="ok (target $((target / 1024)) MB)"
    else
      verdict="OVER (target $((target / 1024)) MB)"
      status=1
    fi
  fi
  awk -v n="$name" -v w="$wall" -v c="$cpu" -v p="$peak" -v v="$verdict" \
    'BEGIN { printf "%-36s wall %6.2f s  cpu %6.2f s  peak %6.1f MB  %s\n", n, w, c, p / 1024, v }'
}

marquee="$build/bin/marquee"
ffmpeg=$(command -v ffmpeg || true)
echo "== command line (/usr/bin/time -v, median of $rounds runs, highest peak)"
for ((round = 0; round < rounds; round++)); do
  measure "$work/version" "$marquee" --version || status=1
  measure "$work/convert" "$marquee" convert "$work/big.srt" "$work/big.vtt" || status=1
  if [ -n "$ffmpeg" ]; then
    measure "$work/ffmpeg" "$ffmpeg" -loglevel error -y -i "$work/big.srt" "$work/ffmpeg.vtt" ||
      status=1
  fi
done
report "marquee --version" $(summarise "$work/version") "$version_peak_target"
read -r convert_wall convert_cpu convert_peak < <(summarise "$work/convert")
report "marquee convert big.srt big.vtt" "$convert_wall" "$convert_cpu" "$convert_peak" \
  "$convert_peak_target"
if [ -n "$ffmpeg" ]; then
  read -r ffmpeg_wall ffmpeg_cpu ffmpeg_peak < <(summarise "$work/ffmpeg")
  report "ffmpeg -i big.srt big.vtt" "$ffmpeg_wall" "$ffmpeg_cpu" "$ffmpeg_peak"
  if ! awk -v a="$convert_wall" -v b="$ffmpeg_wall" -v c="$convert_cpu" -v d="$ffmpeg_cpu" \
    -v t="$time_ratio_target" \
    'BEGIN { ok = a <= t * b
             printf "%-36s wall %6.3f  cpu %6.3f  %s (target %s)\n", "convert time / ffmpeg time",
                    a / b, c / d, ok ? "ok" : "OVER", t
             exit !ok }'; then
    status=1
  fi
else
  echo "ffmpeg is not installed: conversion time not compared"
fi
exit $status
