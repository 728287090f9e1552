#!/usr/bin/env bash
# Lists the include edges between the client's top-level folders and fails on
# an edge that runs upward. The layers, highest first:
#
#   app > browser > frame > components > skin > services > platform
#
# A folder may include its own layer and those below it. The GTK backend
# (platform/gtk) is included only by itself and by the composition root,
# app/main.cpp. Only platform/ includes the system's own headers (<unistd.h>,
# <sys/wait.h>, <gtk/gtk.h>): above it, an include in angle brackets is a C++
# standard header (<cstdio>, <vector>). Tests, benchmarks and tools may
# include anything.
#
# Usage: tools/check_layers.sh [root]   (root: the source tree, default the
# repository this script is in). Exit status 1 names every include that
# breaks these rules.
set -euo pipefail
root=${1:-"$(cd "$(dirname "$0")/.." && pwd)"}
cd "$root"

declare -A rank=([platform]=0 [services]=1 [skin]=2 [components]=3 [frame]=4 [browser]=5 [app]=6)
composition_root=app/main.cpp

# The layer a path belongs to: its top-level folder, or platform/gtk.
layer_of() {
  case $1 in
    platform/gtk/*) echo platform/gtk ;;
    *) echo "${1%%/*}" ;;
  esac
}

declare -A edges=()
violations=()
for folder in "${!rank[@]}"; do
  [ -d "$folder" ] || continue
  while IFS= read -r -d '' file; do
    from=$(layer_of "$file")
    while IFS=: read -r line included; do
      # Only paths into a folder of this tree are edges; a quoted header of
      # the build (build_settings.h) or of a system library is not.
      top=${included%%/*}
      [ "$top" != "$included" ] && [ -d "$top" ] || continue
      to=$(layer_of "$included")
      [ "$to" = "$from" ] && continue
      edges["$from -> $to"]=$(( ${edges["$from -> $to"]:-0} + 1 ))
      if [ "$to" = platform/gtk ]; then
        [ "$file" = "$composition_root" ] && continue
        violations+=("$file:$line: includes $included: only $composition_root may include platform/gtk")
        continue
      fi
      from_rank=${rank[${from%%/*}]}
      if [ -z "${rank[$to]+set}" ]; then
        violations+=("$file:$line: includes $included from $to/, which is outside the client's layers")
      elif [ "${rank[$to]}" -gt "$from_rank" ]; then
        violations+=("$file:$line: includes $included: $from/ may not include $to/, a layer above it")
      fi
    done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" |
             sed 's/^\([0-9]*\):[^"]*"\([^"]*\)".*/\1:\2/' || true)
    [ "${from%%/*}" = platform ] && continue
    while IFS=: read -r line included; do
      case $included in
        */* | *.*) violations+=("$file:$line: includes <$included>: only platform/ includes the system's headers") ;;
      esac
    done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*<' "$file" |
             sed 's/^\([0-9]*\):[^<]*<\([^>]*\)>.*/\1:\2/' || true)
  done < <(find "$folder" -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.h.in' \) -print0)
done

echo "Include edges between folders (includes per edge):"
for edge in "${!edges[@]}"; do
  printf '  %-32s %s\n' "$edge" "${edges[$edge]}"
done | sort
if [ ${#violations[@]} -gt 0 ]; then
  echo "Includes that break the layering:"
  printf '  %s\n' "${violations[@]}"
  exit 1
fi
echo "No include breaks the layering."
