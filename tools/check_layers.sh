#!/usr/bin/env bash
# Checks the layers: every `#include "..."` of every .h and .cpp under the
# folders that the rules name must be of the file's own layer or of one its
# layer may use. A layer is a folder: a file's layer is that of the deepest
# folder above it that the rules name, whatever the file is called. Prints one line per broken rule, as FILE:LINE: what, and
# exits with 1 when there is any; 2 when the rules themselves are wrong.
#
# Usage: check_layers.sh [--rules FILE] [ROOT]
#   ROOT   the tree to check (default: the current directory)
#   FILE   the rules (default: ROOT/tools/layers.txt); see that file for their form
set -u
shopt -s nullglob

rules=
root=.
while [[ $# -gt 0 ]]; do
  case $1 in
    --rules)
      [[ $# -ge 2 ]] || { echo "check_layers: --rules needs a file" >&2; exit 2; }
      rules=$2
      shift 2
      ;;
    -*) echo "check_layers: unknown option $1" >&2; exit 2 ;;
    *) root=$1; shift ;;
  esac
done
[[ $root == / ]] || root=${root%/}
[[ -n $rules ]] || rules=$root/tools/layers.txt
[[ -r $rules ]] || { echo "check_layers: cannot read the rules $rules" >&2; exit 2; }
[[ -d $root ]] || { echo "check_layers: no folder $root" >&2; exit 2; }

declare -A layer_of_path=()  # a rules PATH -> its layer
declare -A known=()          # layer -> 1
declare -A may_use=()        # "LAYER>OTHER" -> 1
declare -A allowed_list=()   # layer -> the layers it may use, for the messages
declare -A top_folders=()    # the first folder of each rules PATH

rules_error() {
  echo "$rules:$1: $2" >&2
  exit 2
}

# The rules: "layer" lines first (in any order), then every "allow" line.
allows=()
line_no=0
while IFS= read -r line || [[ -n $line ]]; do
  ((++line_no))
  line=${line%%#*}
  read -r -a words <<<"$line"
  [[ ${#words[@]} -eq 0 ]] && continue
  case ${words[0]} in
    layer)
      [[ ${#words[@]} -ge 3 ]] || rules_error "$line_no" "a layer needs a name and paths"
      name=${words[1]}
      known[$name]=1
      for path in "${words[@]:2}"; do
        [[ $path == */ ]] || rules_error "$line_no" "$path is no folder (a layer is a folder: end it in /)"
        [[ -z ${layer_of_path[$path]+x} ]] || rules_error "$line_no" "$path is already in a layer"
        layer_of_path[$path]=$name
        top_folders[${path%%/*}]=1
      done
      ;;
    allow)
      [[ ${#words[@]} -ge 3 ]] || rules_error "$line_no" "allow needs a layer and what it may use"
      allows+=("$line_no ${words[*]:1}")
      ;;
    *) rules_error "$line_no" "unknown rule ${words[0]}" ;;
  esac
done <"$rules"
for entry in "${allows[@]}"; do
  read -r -a words <<<"$entry"
  name=${words[1]}
  [[ -n ${known[$name]+x} ]] || rules_error "${words[0]}" "no layer $name"
  for other in "${words[@]:2}"; do
    [[ -n ${known[$other]+x} ]] || rules_error "${words[0]}" "no layer $other"
    may_use[$name>$other]=1
    allowed_list[$name]+=" $other"
  done
done

# Sets `layer` to the layer of a path from the root, that of the deepest
# folder above it the rules name; false when it has none.
find_layer() {
  local path=$1
  while [[ $path == */* ]]; do
    path=${path%/*}
    if [[ -n ${layer_of_path[$path/]+x} ]]; then
      layer=${layer_of_path[$path/]}
      return 0
    fi
  done
  return 1
}

include_re='^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*)"'
files=0
broken=0
for top in $(printf '%s\n' "${!top_folders[@]}" | sort); do
  [[ -d $root/$top ]] || continue
  while IFS= read -r file; do
    rel=${file#"$root"/}
    ((++files))
    if ! find_layer "$rel"; then
      echo "$rel: in no layer"
      ((++broken))
      continue
    fi
    own=$layer
    # grep -n gives LINE:TEXT for each include line.
    while IFS= read -r hit; do
      [[ ${hit#*:} =~ $include_re ]] || continue
      header=${BASH_REMATCH[1]}
      where="$rel:${hit%%:*}"
      if ! find_layer "$header"; then
        echo "$where: \"$header\" is in no layer"
        ((++broken))
      elif [[ $layer != "$own" && -z ${may_use[$own>$layer]+x} ]]; then
        echo "$where: $own may not include \"$header\" ($layer);" \
          "$own may use:${allowed_list[$own]:- nothing else}"
        ((++broken))
      fi
    done < <(grep -nE '^[[:space:]]*#[[:space:]]*include' "$file")
  done < <(find "$root/$top" -type f \( -name '*.h' -o -name '*.cpp' \) | LC_ALL=C sort)
done

if [[ $broken -gt 0 ]]; then
  echo "check_layers: $broken broken rules in $files files"
  exit 1
fi
echo "check_layers: $files files keep to their layers"
