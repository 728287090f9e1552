#!/usr/bin/env bash
# Runs the planted-leak program under LeakSanitizer with the suppressions
# the tests use: it must end with a leak report, and every leak reported
# must be the planted one (the libraries' own caches stay suppressed).
#   check_planted_leak.sh <program> <suppressions>
set -uo pipefail
program=$1
suppressions=$2
report=$(LSAN_OPTIONS="suppressions=$suppressions:fast_unwind_on_malloc=0:print_suppressions=0" \
         "$program" 2>&1)
status=$?
leaks=$(grep -c '^\(Direct\|Indirect\) leak of' <<<"$report")
planted=$(awk '/^(Direct|Indirect) leak of/ { inleak = 1; found = 0; next }
               inleak && /PlantFontconfigLeak/ { found = 1 }
               inleak && /^$/ { if (found) n++; inleak = 0 }
               END { print n + 0 }' <<<"$report")
if [ "$status" -eq 0 ] || [ "$leaks" -eq 0 ]; then
  echo "the planted leak was not reported (exit status $status)"
  echo "$report"
  exit 1
fi
if [ "$planted" -ne "$leaks" ]; then
  echo "$leaks leaks reported, $planted of them the planted one:"
  echo "$report"
  exit 1
fi
echo "the planted leak was reported ($leaks reports), nothing else"
