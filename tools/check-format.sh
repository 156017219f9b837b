#!/usr/bin/env bash
# Checks that our C and C++ sources follow .clang-format; lists the files
# that do not and fails. `tools/check-format.sh --fix` rewrites them.
# Only our own sources: the files git tracks or would track (build folders
# are ignored), or outside a git work tree those of the source folders.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$top"
formatter=${CLANG_FORMAT:-clang-format}
command -v "$formatter" >/dev/null || { echo "check-format: $formatter is not installed" >&2; exit 2; }

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.h' '*.c' '*.cpp' |
                       sort -u | while read -r f; do [ -f "$f" ] && echo "$f"; done)
else
  mapfile -t files < <(find app bench cli comms config core data drives fuzz loaders platform project \
                              publish tests tools update -type f \( -name '*.h' -o -name '*.c' -o -name '*.cpp' \) \
                              2>/dev/null | sort)
fi
[ ${#files[@]} -gt 0 ] || { echo "check-format: no sources found" >&2; exit 2; }

if [ "${1:-}" = "--fix" ]; then
  "$formatter" -i --style=file "${files[@]}"
  exit 0
fi
# One clang-format for all files; it names every finding with its line.
if ! out=$("$formatter" --dry-run --Werror --style=file "${files[@]}" 2>&1); then
  grep -E '^[^ ].*: error:' <<<"$out" | cut -d: -f1 | sort -u | sed 's/^/  /'
  echo "These files do not follow .clang-format ($("$formatter" --version | sed 's/.*version //'))." >&2
  echo "Run tools/check-format.sh --fix and look at the change." >&2
  exit 1
fi
