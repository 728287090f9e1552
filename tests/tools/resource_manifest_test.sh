#!/usr/bin/env bash
# The resource-number header's generator on small manifests: a sound one
# gives each resource one constant (companions share their resource's), and
# each fault stops it with the manifest's line named.
set -uo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
touch "$work/a.xml" "$work/b.png" "$work/b@2x.png"
failures=0
fail() { echo "FAIL: $1"; failures=$((failures + 1)); }

# Writes the manifest text of $1 and runs the generator on it.
generate() {
  printf '%s\n' "$1" > "$work/test.manifest"
  rm -f "$work/ids.h"
  cmake -DMANIFEST="$work/test.manifest" -DOUTPUT="$work/ids.h" \
        -P "$source_dir/cmake/WriteResourceIds.cmake" 2>&1
}

output=$(generate "# a comment, then a blank line

RCXML 153 kFrame a.xml
PNG   148 kArt   b.png
PNG   148 kArt   b@2x.png")
if [ $? -ne 0 ]; then
  fail "a sound manifest was refused: $output"
else
  expected="constexpr int kFrame = 153;  // RCXML a.xml
constexpr int kArt = 148;  // PNG b.png"
  [ "$(grep '^constexpr' "$work/ids.h")" = "$expected" ] ||
    fail "the header's constants differ: $(cat "$work/ids.h")"
fi

# Each case: a manifest (lines separated by '|') and the error it must give.
cases=(
  "RCXML 153 a.xml|not \"TYPE NUMBER NAME FILE\": RCXML 153 a.xml|1"
  "RCXML 153 kFrame a.xml|RCXML 15x kOther a.xml|not \"TYPE NUMBER NAME FILE\"|2"
  "RCXML 153 frame a.xml|the name frame is not a constant name|1"
  "RCXML 153 kFrame missing.xml|no file $work/missing.xml|1"
  "RCXML 153 kFrame a.xml|RCXML 154 kFrame a.xml|the name kFrame already names RCXML 153 (line 1)|2"
  "RCXML 153 kFrame a.xml|rcxml 153 kOther a.xml|rcxml 153 is already named kFrame (line 1)|2"
  "PNG 148 kArt b.png|#|PNG 148 kArt b.png|PNG 148 at scale 1 is already listed (line 1)|3"
)
for c in "${cases[@]}"; do
  IFS='|' read -r -a parts <<< "$c"
  line=${parts[-1]}
  message=${parts[-2]}
  manifest=$(printf '%s\n' "${parts[@]:0:${#parts[@]}-2}")
  output=$(generate "$manifest")
  status=$?
  [ $status -ne 0 ] || { fail "accepted: $manifest"; continue; }
  [ ! -e "$work/ids.h" ] || fail "a header was written for: $manifest"
  # CMake may wrap a long message; read it as one line.
  flat=$(printf '%s' "$output" | tr -s ' \n' ' ')
  [[ $flat == *"$work/test.manifest:$line: $message"* ]] ||
    fail "expected \"test.manifest:$line: $message\", got: $output"
done

[ $failures -eq 0 ] || exit 1
echo "ok"
