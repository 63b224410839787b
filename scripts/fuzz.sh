#!/usr/bin/env bash
# Fuzzes the four readers (profile document, profile index, configuration, language file)
# with libFuzzer under AddressSanitizer and UndefinedBehaviorSanitizer: each target reads
# an input, writes back what it read, reads that again and requires the same.
#   usage: scripts/fuzz.sh [seconds per target, default 60] [target ...]
# Seeds: tests/fuzz/corpus/<target> and the kept crash inputs tests/fuzz/crashes/<target>.
# New inputs go to build/fuzz/corpus/<target>; a finding is written to
# build/fuzz/findings/<target>/ and ends that target's run. Copy it to
# tests/fuzz/crashes/<target>/ once its fault is fixed: the test command replays it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(profile index configuration language)

"$root/scripts/setup.sh" packages  # clang and its fuzzer runtime, when missing
dir="$root/build/fuzz"
if [ ! -f "$dir/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$dir" -G Ninja -DTAPWELL_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$dir" --target "${targets[@]/#/tapwell_fuzz_}"

status=0
for target in "${targets[@]}"; do
  corpus="$dir/corpus/$target" findings="$dir/findings/$target"
  mkdir -p "$corpus" "$findings"
  echo "== $target: $seconds s"
  if ! "$dir/tests/fuzz/tapwell_fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$findings/" -dict="$root/tests/fuzz/xml.dict" \
      "$corpus" "$root/tests/fuzz/corpus/$target" "$root/tests/fuzz/crashes/$target" 2>"$dir/$target.log"; then
    status=1
    echo "   finding in $findings (log: $dir/$target.log)"
  fi
  grep -E '^stat::number_of_executed_units|^stat::new_units_added' "$dir/$target.log" | sed 's/^/   /' || true
done
exit $status
