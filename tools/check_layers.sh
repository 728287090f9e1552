#!/usr/bin/env bash
# Lists the include edges between the client's top-level folders and fails on
# an edge that runs upward. The layers, highest first:
#
#   app > browser > frame > components > skin > services > platform
#
# A folder may include its own layer and those below it. Inside platform/
# the sources stand in sub-folders by concern, in their own order, highest
# first:
#
#   web > framework > window > gdi > os > base
#
# and a sub-folder includes itself and those below it. The backends,
# platform/gtk and platform/headless, stand above every sub-folder: no
# sub-folder includes them, and the GTK backend is included only by itself
# and by the composition root, app/main.cpp. A source of platform/ outside
# these folders has no place in the order. Only platform/ includes the
# system's own headers (<unistd.h>, <sys/wait.h>, <gtk/gtk.h>): above it, an
# include in angle brackets is a C++ standard header (<cstdio>, <vector>).
# Tests, benchmarks and tools may include anything.
#
# Usage: tools/check_layers.sh [root]   (root: the source tree, default the
# repository this script is in). Exit status 1 names every include that
# breaks these rules.
set -euo pipefail
root=${1:-"$(cd "$(dirname "$0")/.." && pwd)"}
cd "$root"

declare -A rank=([platform]=0 [services]=1 [skin]=2 [components]=3 [frame]=4 [browser]=5 [app]=6)
declare -A platform_rank=([base]=0 [os]=1 [gdi]=2 [window]=3 [framework]=4 [web]=5)
composition_root=app/main.cpp

# The layer a path belongs to: its top-level folder or, inside platform/,
# its sub-folder or backend (platform/gdi, platform/gtk); plain platform for
# a path of platform/ in neither.
layer_of() {
  case $1 in
    platform/gtk/* | platform/headless/*) local rest=${1#platform/}; echo "platform/${rest%%/*}" ;;
    platform/*/*)
      local rest=${1#platform/}
      if [ -n "${platform_rank[${rest%%/*}]+set}" ]; then echo "platform/${rest%%/*}"; else echo platform; fi ;;
    *) echo "${1%%/*}" ;;
  esac
}

# The fault of an include from one platform/ layer to another, if any.
platform_fault() {
  local from=$1 to=$2 included=$3
  if [ "$from" = platform ] || [ "$to" = platform ]; then
    echo "platform/ keeps its sources in its sub-folders and backends"
    return
  fi
  local from_sub=${from#platform/} to_sub=${to#platform/}
  # A backend includes any sub-folder.
  [ -n "${platform_rank[$from_sub]+set}" ] || return 0
  if [ -z "${platform_rank[$to_sub]+set}" ]; then
    echo "$from/ may not include $to/, a backend above the platform's sub-folders"
  elif [ "${platform_rank[$to_sub]}" -gt "${platform_rank[$from_sub]}" ]; then
    echo "$from/ may not include $to/, a layer above it"
  fi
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
      if [ "${from%%/*}" = platform ] && [ "${to%%/*}" = platform ]; then
        fault=$(platform_fault "$from" "$to" "$included")
        [ -z "$fault" ] || violations+=("$file:$line: includes $included: $fault")
        continue
      fi
      from_rank=${rank[${from%%/*}]}
      if [ -z "${rank[${to%%/*}]+set}" ]; then
        violations+=("$file:$line: includes $included from $to/, which is outside the client's layers")
      elif [ "${rank[${to%%/*}]}" -gt "$from_rank" ]; then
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
  printf '  %-40s %s\n' "$edge" "${edges[$edge]}"
done | sort
if [ ${#violations[@]} -gt 0 ]; then
  echo "Includes that break the layering:"
  printf '  %s\n' "${violations[@]}"
  exit 1
fi
echo "No include breaks the layering."
