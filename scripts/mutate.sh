#!/usr/bin/env bash
# Plants bugs in the source one at a time and says for each which test caught
# it, or that it survived: a check of the tests, for developers (not a CI step).
#
#   scripts/mutate.sh [options] MUTANTS_FILE...
#
#   --build DIR      an existing, configured build folder (default: build)
#   --targeted-only  run each bug's own tests only, never the whole suite (the
#                    machine is shared: a whole suite per bug is long)
#   --only REGEX     only the bugs whose name matches REGEX (grep -E)
#   --jobs N         build and test with N jobs (default: 2)
#   --check          only read the files: each text stands once in its file
#
# A mutants file holds one block per bug; a block starts at its `bug` line:
#
#   bug   the walk starts again at the trigger that spent the frame's budget
#   file  src/level/Level.cpp
#   tests ^StatementBudget\.
#   -             triggerWalkStart = step == 0 ? position + 1 : position;
#   +             triggerWalkStart = position;
#
# `file` is relative to the repository root, `tests` a ctest -R pattern. The
# `-` lines are the exact text (one line each, what follows "- " kept to the
# letter), found exactly once in the file; the `+` lines replace it (none: the
# text goes). Lines starting with `#` and blank lines are skipped.
#
# Before the first bug the named tests run on the clean tree: they must pass.
# Then for each bug: the text is replaced, the test targets of the named tests
# are built and the tests run; if they all pass, the whole suite is built and
# run. A test that fails runs once more and catches the bug only if it fails
# again (a shared machine makes a test fail now and then: the lodestone's port
# taken by another session's test). All runs use a virtual display, as
# scripts/test.sh; each bug's build and test output stays in BUILD/mutate/.
# The file is put back after each bug, also on failure or Ctrl-C (a file left
# changed after `kill -9`: `git checkout FILE`). It refuses to start when a
# file it touches has changes of its own. The build folder is rebuilt from the
# clean tree at the end. Exit status 0 when every bug was caught.
set -euo pipefail
caller=$PWD
cd "$(dirname "$0")/.."
# Paths given on the command line are the caller's; the rest the repository's.
from_caller() { case "$1" in /*) echo "$1" ;; *) echo "$caller/$1" ;; esac; }

build=build
targeted_only=0
check_only=0
only=
jobs=2
mutants_files=()
usage() { sed -n '5,12p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$(from_caller "${2:?--build takes a folder}"); shift 2 ;;
    --targeted-only) targeted_only=1; shift ;;
    --check) check_only=1; shift ;;
    --only) only=${2:?--only takes a pattern}; shift 2 ;;
    --jobs) jobs=${2:?--jobs takes a number}; shift 2 ;;
    -h|--help) usage ;;
    -*) echo "mutate: unknown option $1" >&2; usage ;;
    *) mutants_files+=("$(from_caller "$1")"); shift ;;
  esac
done
[ ${#mutants_files[@]} -gt 0 ] || usage

# --- Reading the mutants ---
names=() files=() patterns=() texts=() replacements=()
has_text=() has_replacement=() where=() targets_of=()
fail_file() { echo "mutate: $1:$2: $3" >&2; exit 2; }
for list in "${mutants_files[@]}"; do
  [ -f "$list" ] || { echo "mutate: no file $list" >&2; exit 2; }
  number=0
  while IFS= read -r line || [ -n "$line" ]; do
    number=$((number + 1))
    case "$line" in
      ''|'#'*) continue ;;
      'bug '*) names+=("$(echo "${line#bug }" | sed 's/^ *//')"); files+=(''); patterns+=(''); texts+=(''); replacements+=('')
               index=$((${#names[@]} - 1)); has_text[index]=0; has_replacement[index]=0; where[index]="$list:$number" ;;
      *) [ ${#names[@]} -gt 0 ] || fail_file "$list" "$number" "a bug starts with its 'bug' line"
         case "$line" in
           'file '*) files[index]=$(echo "${line#file }" | sed 's/^ *//') ;;
           'tests '*) patterns[index]=$(echo "${line#tests }" | sed 's/^ *//') ;;
           '-'|'- '*) part=${line#-}; part=${part# }
                      if [ "${has_text[index]}" = 1 ]; then texts[index]+=$'\n'"$part"; else texts[index]=$part; has_text[index]=1; fi ;;
           '+'|'+ '*) part=${line#+}; part=${part# }
                      if [ "${has_replacement[index]}" = 1 ]; then replacements[index]+=$'\n'"$part"; else replacements[index]=$part; has_replacement[index]=1; fi ;;
           *) fail_file "$list" "$number" "not a line of a mutants file: $line" ;;
         esac ;;
    esac
  done < "$list"
done

chosen=()
for index in "${!names[@]}"; do
  if [ -n "$only" ] && ! grep -qE -- "$only" <<<"${names[index]}"; then continue; fi
  chosen+=("$index")
done
[ ${#chosen[@]} -gt 0 ] || { echo "mutate: no bug to plant" >&2; exit 2; }

# Reads a whole file, final line ends included.
read_file() { local content; content=$(cat "$1"; printf x); printf '%s' "${content%x}"; }

touched=()
for index in "${chosen[@]}"; do
  name=${names[index]} file=${files[index]} text=${texts[index]}
  [ -n "$file" ] && [ -n "${patterns[index]}" ] && [ "${has_text[index]}" = 1 ] ||
    { echo "mutate: ${where[index]}: bug \"$name\" wants a file, tests and a '-' line" >&2; exit 2; }
  [ -f "$file" ] || { echo "mutate: ${where[index]}: no file $file" >&2; exit 2; }
  content=$(read_file "$file")
  [[ "$content" == *"$text"* ]] || { echo "mutate: ${where[index]}: the text of \"$name\" is not in $file" >&2; exit 2; }
  rest=${content#*"$text"}
  [[ "$rest" != *"$text"* ]] || { echo "mutate: ${where[index]}: the text of \"$name\" stands more than once in $file" >&2; exit 2; }
  touched+=("$file")
done
if [ "$check_only" = 1 ]; then
  for index in "${chosen[@]}"; do echo "${where[index]#"$PWD/"}: ${names[index]}"; done
  echo "mutate: ${#chosen[@]} bugs, each text found once"
  exit 0
fi

for file in $(printf '%s\n' "${touched[@]}" | sort -u); do
  if [ -n "$(git status --porcelain -- "$file")" ]; then
    echo "mutate: $file has changes of its own: commit or stash them first" >&2
    exit 2
  fi
done

# --- Building and testing ---
[ -f "$build/CTestTestfile.cmake" ] || { echo "mutate: $build is no configured build folder (cmake -S . -B $build)" >&2; exit 2; }
build=$(cd "$build" && pwd)
source scripts/test-env.sh
work=$build/mutate
mkdir -p "$work"

# The build targets of the tests a pattern selects (each test's executable).
test_targets() {
  ctest --test-dir "$build" -N -V -R "$1" 2>/dev/null | sed -n 's/^[0-9]*: Test command: \([^ ]*\).*/\1/p' |
    while read -r command; do
      case "$command" in "$build"/*) basename "$command" ;; esac
    done | sort -u
}

build_targets() {  # LOG TARGET... (no target: all)
  local log=$1; shift
  local args=()
  [ $# -gt 0 ] && args=(--target "$@")
  cmake --build "$build" -j"$jobs" "${args[@]}" >>"$log" 2>&1
}

# Runs ctest with ARGS on the virtual display, its output added to LOG; prints
# the names of the tests that failed.
failed_tests() {  # LOG ARGS...
  local log=$1; shift
  local status=0
  (cd "$build" && "${TEST_DISPLAY[@]}" env TURBINE_TEST_DISPLAY_READY=1 \
     ctest --output-on-failure --no-tests=error -j"$jobs" "$@") >"$log.run" 2>&1 || status=$?
  cat "$log.run" >>"$log"
  [ $status -eq 0 ] && return 0
  sed -n 's/^[[:space:]]*[0-9]* - \(.*\) ([A-Za-z* ]*)$/\1/p' "$log.run"
  return 1
}

# ctest ARGS, and the tests that failed once more: a failure counts only when
# it repeats (on a shared machine a test may find the lodestone's fixed port
# taken by another session's test). Prints the tests that failed twice.
run_tests() {  # LOG ARGS...
  local log=$1; shift
  local failed again
  failed=$(failed_tests "$log" "$@") && return 0
  [ -n "$failed" ] || { echo "ctest (see $log)"; return 1; }
  again=$(printf '%s\n' "$failed" | sed 's/[][\.*^$+?(){}|]/\\&/g' | paste -sd'|')
  echo "--- the failed tests once more ---" >>"$log"
  failed=$(failed_tests "$log" -R "^($again)\$") && return 0
  printf '%s\n' "${failed:-ctest (see $log)}"
  return 1
}

# The tests that caught a bug, on one line: the first three and how many more.
named() {
  printf '%s\n' "$1" | awk 'NR <= 3 { out = out (NR > 1 ? ", " : "") $0 } END { print out (NR > 3 ? " and " NR - 3 " more" : "") }'
}

planted_file=
backup=$work/original
restore() {
  if [ -n "$planted_file" ]; then
    cat "$backup" >"$planted_file"
    planted_file=
  fi
}
trap restore EXIT
stopped() {
  echo >&2
  if [ -n "$planted_file" ]; then
    echo "mutate: stopped; $planted_file is put back, $build holds the planted bug until the next build" >&2
  else
    echo "mutate: stopped" >&2
  fi
  exit 130
}
trap stopped INT TERM

all_targets=()
for index in "${chosen[@]}"; do
  targets=$(test_targets "${patterns[index]}")
  [ -n "$targets" ] || { echo "mutate: ${where[index]}: no test in $build matches ${patterns[index]} (build its test target once)" >&2; exit 2; }
  targets_of[index]=$targets
  all_targets+=($targets)
done
mapfile -t all_targets < <(printf '%s\n' "${all_targets[@]}" | sort -u)
union=$(for index in "${chosen[@]}"; do echo "${patterns[index]}"; done | sort -u | paste -sd'|')

echo "mutate: the named tests on the clean tree first"
log=$work/clean.log
: >"$log"
build_targets "$log" "${all_targets[@]}" || { echo "mutate: the clean tree does not build: see $log" >&2; exit 1; }
if ! failed=$(run_tests "$log" -R "$union"); then
  echo "mutate: the named tests fail without a planted bug (see $log):" >&2
  printf '%s\n' "$failed" | sed 's/^/  /' >&2
  exit 1
fi

caught=0 planted=0 unbuilt=()
results=()
for index in "${chosen[@]}"; do
  name=${names[index]} file=${files[index]}
  log=$work/bug-$((planted + ${#unbuilt[@]} + 1)).log
  { echo "bug: $name"; echo "file: $file"; } >"$log"
  cp "$file" "$backup"
  content=$(read_file "$file")
  planted_file=$file
  printf '%s' "${content/"${texts[index]}"/"${replacements[index]}"}" >"$file"
  mapfile -t targets <<<"${targets_of[index]}"
  if ! build_targets "$log" "${targets[@]}"; then
    restore
    unbuilt+=("$name")
    echo "does not build  $name (see $log)"
    continue
  fi
  planted=$((planted + 1))
  verdict=
  if failed=$(run_tests "$log" -R "${patterns[index]}"); then
    if [ "$targeted_only" = 0 ]; then
      if ! build_targets "$log"; then
        verdict="the build of the whole suite (see $log)"
      elif ! failed=$(run_tests "$log" -E "${patterns[index]}"); then
        verdict=$(named "$failed")
      fi
    fi
  else
    verdict=$(named "$failed")
  fi
  restore
  if [ -n "$verdict" ]; then
    caught=$((caught + 1))
    line="caught    $name: $verdict"
  else
    line="survived  $name"
  fi
  echo "$line"
  results+=("$line")
done

echo
echo "mutate: putting the build back to the clean tree"
if [ "$targeted_only" = 1 ]; then rebuilt=("${all_targets[@]}"); else rebuilt=(); fi
build_targets "$work/clean.log" "${rebuilt[@]}" || echo "mutate: the clean rebuild failed: see $work/clean.log" >&2
[ "$targeted_only" = 1 ] && echo "(the named tests only; the whole suite was not run)"
printf '%s\n' "${results[@]}"
[ ${#unbuilt[@]} -eq 0 ] || printf 'does not build  %s\n' "${unbuilt[@]}"
echo "caught $caught of $planted"
[ "$caught" -eq "$planted" ]
