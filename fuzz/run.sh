#!/usr/bin/env bash
# Runs each fuzz target for a few seconds over a scratch copy of its corpus, with its dictionary,
# so that a regression in a parser shows at once. Fails when a target is missing or finds a crash,
# a hang, a sanitizer report or an escaping exception; what it found is left in the build
# directory's fuzz-artifacts folder.
#
#   fuzz/run.sh [build directory] [seconds per target]
#
# The build directory is a Clang build of the fuzz targets (./test.sh fuzz makes build/fuzz).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

build=${1:-build/fuzz}
seconds=${2:-5}
artifacts=$build/fuzz-artifacts
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$artifacts"

status=0
passed=0
failed=0
for pair in ReaderFuzz:reader JPEGFuzz:jpeg RTFFuzz:rtf IconFuzz:icon; do
    target=${pair%%:*}
    input=${pair#*:}
    program=$build/fuzz/$target
    if [[ ! -x $program ]]; then
        echo "missing $program: build the fuzz preset (./test.sh fuzz)" >&2
        status=1
        failed=$((failed + 1))
        continue
    fi
    # The corpus in the repository stays as it is; new inputs go to the scratch copy.
    mkdir "$scratch/$input"
    cp fuzz/corpus/"$input"/* "$scratch/$input/"
    log=$build/$target.log
    started=$SECONDS
    if "$program" -dict="fuzz/$input.dict" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$artifacts/$target-" -print_final_stats=1 "$scratch/$input" >"$log" 2>&1; then
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
        echo "$target: no findings in $((SECONDS - started)) s, ${runs:-?} inputs run over fuzz/corpus/$input"
        passed=$((passed + 1))
    else
        echo "$target FAILED over fuzz/corpus/$input; its output (from $log):" >&2
        tail -n 60 "$log" >&2
        status=1
        failed=$((failed + 1))
    fi
done
echo "fuzz: $passed passed, $failed failed"
exit $status
