#!/usr/bin/env bash
# Runs the layering check on a tree that includes upwards and sideways, and
# expects it to fail naming exactly those includes.
set -u
out=$(bash "$1" "$2")
status=$?
expected="physics/Body.cpp:3: physics includes render: #include \"render/Model.h\"
physics/Body.cpp:4: physics includes script: #include \"script/Interpreter.h\"
recording/Reader.cpp:3: recording includes scene: #include \"scene/Transform.h\"
render/Group.cpp:2: render includes physics: #include \"physics/Collider.h\""
if [ $status -ne 1 ] || [ "$out" != "$expected" ]; then
  echo "status $status, output:"; echo "$out"; echo "expected:"; echo "$expected"
  exit 1
fi
