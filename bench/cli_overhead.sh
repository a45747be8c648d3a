#!/usr/bin/env bash
# What opening a portfolio of 100,000 lots adds to a fyrval-cli command: the average time of
# `fyrval-cli settings` against `fyrval-cli --help` over 20 runs each.
#   bench/cli_overhead.sh [BUILD_DIR]
set -euo pipefail
build="${1:-$(cd "$(dirname "$0")/.." && pwd)/build}"
cli="$build/src/cli/fyrval-cli"
folder="$(mktemp -d)"
trap 'rm -rf "$folder"' EXIT
"$build/bench/fyrval-generate" "$folder" 10000 20 >/dev/null
average() {
  local start end
  start=$(date +%s%N)
  for _ in $(seq 20); do "$cli" "$@" >/dev/null 2>&1; done
  end=$(date +%s%N)
  echo $(( (end - start) / 20000000 ))
}
help=$(average --help)
settings=$(average --folder "$folder" settings)
echo "fyrval-cli --help: $help ms; settings on $(du -h "$folder/AKSJE.MDB" | cut -f1) of books: $settings ms"
