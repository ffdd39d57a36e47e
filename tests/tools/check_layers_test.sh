#!/usr/bin/env bash
# Tests of the layer check: small trees laid out like the project, checked
# with the project's own rules, must pass or fail as those rules say.
#
# Usage: check_layers_test.sh SOURCE_DIR
set -u

source_dir=${1:?usage: check_layers_test.sh SOURCE_DIR}
checker=$source_dir/tools/check_layers.sh
rules=$source_dir/tools/layers.txt
scratch=$(mktemp -d "${TMPDIR:-/tmp}/orbiteka-layers.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

passed=0
failed=0
tree=
output=
status=0

# Starts a new tree to check.
new_tree() {
  tree=$scratch/$1
  mkdir -p "$tree"
}
# Writes a file of the tree from the lines given.
put() {
  local path=$tree/$1
  shift
  mkdir -p "$(dirname "$path")"
  printf '%s\n' "$@" >"$path"
}
# Runs the checker on the tree, keeping its output and exit status.
check() {
  output=$(bash "$checker" --rules "${1:-$rules}" "$tree" 2>&1)
  status=$?
}
ok() {
  ((++passed))
  echo "ok      $1"
}
not_ok() {
  ((++failed))
  echo "FAILED  $1"
  echo "        exit status $status, output:"
  printf '%s\n' "$output" | sed 's/^/        | /'
}
# expect NAME STATUS [TEXT...]: the last check ended with STATUS and printed
# every TEXT.
expect() {
  local name=$1 want=$2
  shift 2
  if [[ $status -ne $want ]]; then
    not_ok "$name (wanted exit status $want)"
    return
  fi
  local text
  for text in "$@"; do
    if [[ $output != *"$text"* ]]; then
      not_ok "$name (wanted \"$text\")"
      return
    fi
  done
  ok "$name"
}
# expect_silent_on NAME TEXT: the last check printed nothing about TEXT.
expect_silent_on() {
  if [[ $output == *"$2"* ]]; then not_ok "$1 (did not want \"$2\")"; else ok "$1"; fi
}

# A tree where every folder includes only what it may.
lay_good_tree() {
  new_tree "$1"
  put platform/base/files.h '#pragma once' '#include <string>'
  put platform/base/files.cpp '#include "platform/base/files.h"'
  put platform/screen/services.h '#pragma once' '#include "platform/base/files.h"'
  put platform/render/render.cpp '#include "platform/screen/services.h"' \
    '#include "platform/fonts/vga_font.h"'
  put platform/backends/sdl/sdl_backend.cpp '#include "platform/render/render.h"'
  put store/molecule_file.cpp '#include "store/molecule_store.h"' '#include "platform/base/files.h"'
  put geometry/views.cpp '#include "store/molecule_store.h"'
  put chemistry/orbitals.cpp '#include "geometry/coordinates.h"'
  put shell/program.h '#pragma once' '#include "platform/screen/services.h"' \
    '#include "store/molecule_store.h"'
  put shell/commands/commands.h '#include "shell/program.h"'
  put app/orbiteka.cpp '#include "platform/backends/sdl/sdl_backend.h"' \
    '#include "shell/commands/commands.h"'
  put tests/store/tables_test.cpp '#include <gtest/gtest.h>' '#include "store/tables.h"'
}

lay_good_tree good
check
expect "a tree that keeps to its layers passes" 0 "keep to their layers"

lay_good_tree store_includes_shell
put store/tables.cpp '// The tables.' '' '#include "shell/program.h"' '#include "store/tables.h"'
check
expect "store including the shell fails, naming the file and line" 1 \
  'store/tables.cpp:3: store may not include "shell/program.h" (shell)' \
  "store may use: platform-base" "1 broken rules"
expect_silent_on "only the forbidden line is named" "store/tables.cpp:4"

lay_good_tree base_includes_screen
put platform/base/number_format.cpp '#include "platform/base/number_format.h"' \
  '#include "platform/screen/pc_screen.h"'
check
expect "the platform base including the screen fails" 1 \
  'platform/base/number_format.cpp:2: platform-base may not include "platform/screen/pc_screen.h" (platform-screen)'

# A layer is its folder: a new file takes the rule of the folder it is put
# in, whatever its name, and a file outside every layer's folder fails.
lay_good_tree new_file_in_base
put platform/base/clock.cpp '#include "platform/base/files.h"' '#include "platform/render/render.h"'
put platform/base/services.cpp '#include "platform/screen/services.h"'
check
expect "a new file of the base including the picture or the screen fails" 1 \
  'platform/base/clock.cpp:2: platform-base may not include "platform/render/render.h" (platform-render)' \
  'platform/base/services.cpp:1: platform-base may not include "platform/screen/services.h" (platform-screen)' \
  "2 broken rules"

lay_good_tree loose_platform_file
put platform/picker.cpp '#include "platform/screen/services.h"'
put platform/screen/picker.h '#pragma once' '#include "shell/program.h"'
check
expect "a file beside the platform's folders is in no layer; the screen may not use the shell" 1 \
  "platform/picker.cpp: in no layer" \
  'platform/screen/picker.h:2: platform-screen may not include "shell/program.h" (shell)'

lay_good_tree store_includes_render
put store/molecule_store.h '#pragma once' '#include "platform/render/render.h"'
check
expect "store including the picture renderer fails" 1 \
  'store/molecule_store.h:2: store may not include "platform/render/render.h" (platform-render)'

lay_good_tree screen_in_geometry
put geometry/drawing.h '#pragma once' '#include "platform/screen/services.h"'
check
expect "geometry may not use the screen" 1 \
  'geometry/drawing.h:2: geometry may not include "platform/screen/services.h" (platform-screen)'

lay_good_tree screen_in_chemistry
put chemistry/placement.h '#pragma once' '#include "platform/screen/services.h"'
check
expect "chemistry may not use the screen" 1 \
  'chemistry/placement.h:2: chemistry may not include "platform/screen/services.h" (platform-screen)'

lay_good_tree backend_in_shell
put shell/display.cpp '#include "shell/display.h"' '#include "platform/backends/term/term_backend.h"'
check
expect "the shell including a backend fails" 1 \
  'shell/display.cpp:2: shell may not include "platform/backends/term/term_backend.h" (platform-term)'

lay_good_tree upward
put shell/listing.cpp '#include "shell/commands/commands.h"'
check
expect "the shell including the commands above it fails" 1 \
  'shell/listing.cpp:1: shell may not include "shell/commands/commands.h" (commands)'

lay_good_tree test_above_its_folder
put tests/store/molecule_file_test.cpp '#include "store/molecule_file.h"' \
  '#include "tests/shell/script_run.h"' '#include "geometry/views.h"'
check
expect "a store test including the shell's tests and geometry fails twice" 1 \
  'tests/store/molecule_file_test.cpp:2: tests-store may not include "tests/shell/script_run.h"' \
  'tests/store/molecule_file_test.cpp:3: tests-store may not include "geometry/views.h"' \
  "2 broken rules"

lay_good_tree spellings
put store/tables.cpp '#include "store/tables.h"' '  #  include   "shell/program.h"' \
  '// #include "shell/display.h"' 'const char* kLine = "#include \"shell/listing.h\"";' \
  '#include <shell/marker_walk.h>'
check
expect "an include spelled with blanks counts" 1 'store/tables.cpp:2: store may not include "shell/program.h"'
expect_silent_on "an include in a comment does not count" "shell/display.h"
expect_silent_on "an include in a string does not count" "shell/listing.h"
expect_silent_on "an include in angle brackets is no project header" "shell/marker_walk.h"

lay_good_tree unplaced
put tests/misc/helper.h '#pragma once'
put store/tables.cpp '#include "tables.h"'
check
expect "a file and a header in no layer fail" 1 "tests/misc/helper.h: in no layer" \
  'store/tables.cpp:1: "tables.h" is in no layer'

lay_good_tree bad_rules
cp "$rules" "$scratch/bad_rules.txt"
echo "allow store shel" >>"$scratch/bad_rules.txt"
check "$scratch/bad_rules.txt"
expect "rules naming an unknown layer are refused" 2 "no layer shel"

lay_good_tree file_rules
cp "$rules" "$scratch/file_rules.txt"
echo "layer picker shell/file_picker" >>"$scratch/file_rules.txt"
check "$scratch/file_rules.txt"
expect "rules naming a file rather than a folder are refused" 2 "shell/file_picker is no folder"

echo "check_layers: $passed passed, $failed failed"
[[ $failed -eq 0 ]]
