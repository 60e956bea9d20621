#!/usr/bin/env bash
# Checks that the libraries under SRC form a one-way chain: a file in src/<lib>
# may include headers of its own library and of libraries below it, never of
# one above it nor of a sibling (render, sound, physics and the language stand
# side by side: the language includes none of them).
# Prints every offending include and exits 1 when there is one.
set -u
src="${1:?usage: check_layering.sh SRC_DIR}"

rank_of() {
  case "$1" in
    platform) echo 0 ;;
    log) echo 1 ;;
    recording) echo 2 ;;
    scene) echo 3 ;;
    render|sound|physics|script) echo 4 ;;
    player) echo 5 ;;
    level) echo 6 ;;
    app) echo 7 ;;
    *) echo -1 ;;
  esac
}

status=0
for dir in "$src"/*/; do
  lib=$(basename "$dir")
  own=$(rank_of "$lib")
  if [ "$own" -lt 0 ]; then
    echo "unknown library folder: $lib"
    status=1
    continue
  fi
  while IFS=: read -r file line text; do
    used=$(sed -E 's/.*#include[[:space:]]*"([A-Za-z0-9_]+)\/.*/\1/' <<<"$text")
    [ "$used" = "$lib" ] && continue
    rank=$(rank_of "$used")
    [ "$rank" -lt 0 ] && continue  # not one of ours
    if [ "$rank" -ge "$own" ]; then
      echo "${file#"$src"/}:$line: $lib includes $used: $(sed -E 's/^[[:space:]]+//' <<<"$text")"
      status=1
    fi
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[A-Za-z0-9_]+/' "$dir" --include='*.h' --include='*.cpp' --include='*.hpp' || true)
done
exit $status
