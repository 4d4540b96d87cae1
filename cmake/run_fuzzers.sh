#!/bin/bash
# run_fuzzers.sh BUILD_DIR SECONDS JOBS: every fuzz target of the fuzz build
# at once for SECONDS, the JOBS cores shared out among them (each target's
# share as that many workers of its own, which share one corpus), then a
# table of what each did. What the fuzzers find stays in BUILD_DIR/fuzz_corpus for the
# next run; a crash's input goes to BUILD_DIR/fuzz_artifacts. Fails when a
# target found a fault or did not run.
set -u
build=$(cd "${1:?build folder}" && pwd) || exit 1
seconds=${2:?seconds}
jobs=${3:?jobs}
list=$build/fuzz_targets.txt
[ -s "$list" ] || { echo "$list: no fuzz targets (configure the fuzz preset first)" >&2; exit 1; }

logs=$build/fuzz_logs
artifacts=$build/fuzz_artifacts
mkdir -p "$logs" "$artifacts"
targets=$(wc -l < "$list")
workers=$(( jobs / targets ))
[ "$workers" -ge 1 ] || workers=1
echo "Fuzzing $targets targets for ${seconds}s, $workers workers each; logs in $logs"

declare -A pids
while IFS='|' read -r name program options folders; do
  # shellcheck disable=SC2086 # the options and folders are lists
  mkdir -p ${folders%% *}
  rm -rf "${logs:?}/$name" && mkdir -p "$logs/$name"
  # Each worker writes fuzz-<n>.log in the folder it starts in.
  # shellcheck disable=SC2086
  (cd "$logs/$name" && exec nice "$program" -jobs="$workers" -workers="$workers" \
    -max_total_time="$seconds" $options -artifact_prefix="$artifacts/$name-" $folders \
    > "$logs/$name/main.log" 2>&1) &
  pids[$name]=$!
done < "$list"

failed=0
rows=()
while IFS='|' read -r name _; do
  wait "${pids[$name]}"
  status=$?
  verdict=ok
  if [ "$status" -ne 0 ]; then
    verdict="FAILED (exit $status; see $logs/$name)"
    failed=1
  fi
  # Each worker's last line: "#RUNS DONE cov: C ft: F corp: ... exec/s: E
  # ..."; the runs are added up, the rates averaged, and the coverage is
  # the best worker's (the workers share what they find).
  done_lines=$(cat "$logs/$name"/fuzz-*.log 2>/dev/null | grep -E '^#[0-9]+[[:space:]]+DONE ')
  if [ -z "$done_lines" ] && [ "$status" -eq 0 ]; then
    verdict="FAILED (no worker finished; see $logs/$name)"
    failed=1
  fi
  rows+=("$(awk -v name="$name" -v verdict="$verdict" '
    NF == 0 { next }
    { runs += substr($1, 2); workers++
      for (i = 3; i < NF; i++) {
        if ($i == "cov:" && $(i + 1) > cov) cov = $(i + 1)
        if ($i == "ft:" && $(i + 1) > ft) ft = $(i + 1)
        if ($i == "exec/s:") rate += $(i + 1)
      } }
    END {
      if (workers == 0) { runs = "-"; rate = "-"; cov = "-"; ft = "-" }
      else rate = sprintf("%.0f", rate / workers)
      printf "%-24s %12s %16s %9s %9s  %s", name, runs, rate, cov, ft, verdict
    }' <<< "$done_lines")")
done < "$list"

echo
printf '%-24s %12s %16s %9s %9s  %s\n' target executions "exec/s/worker" coverage features result
printf '%s\n' "${rows[@]}"
exit "$failed"
