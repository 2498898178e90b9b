#!/usr/bin/env bash
# The desktop entry, AppStream metadata, manual pages and bash completions: valid for the tools
# that read them, one id throughout, the project's version, and every option the programs'
# --help lists documented and completed.
set -euo pipefail

: "${ZELTRAK_BIN:?folder of the built programs}"
: "${ZELTRAK_SOURCE:?the source tree}"
: "${ZELTRAK_PACKAGING_BUILD:?build folder of packaging/}"
: "${ZELTRAK_VERSION:?the project version}"
src=$ZELTRAK_SOURCE/packaging
id=io.github.zeltrak.Zeltrak

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
for tool in desktop-file-validate appstreamcli groff dpkg-parsechangelog file xmllint; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed (scripts/deps --test)" >&2; exit 1; }
done

# --- Validators: hints count too, so the menu shows the entry once and where expected.
out=$(desktop-file-validate "$src/$id.desktop" 2>&1) || true
[[ -z "$out" ]] || fail "desktop-file-validate: $out"
appstreamcli validate --no-net "$src/$id.metainfo.xml" >/dev/null 2>&1 ||
  fail "appstreamcli validate: $(appstreamcli validate --no-net "$src/$id.metainfo.xml" 2>&1)"

# --- One id: file names, the entry's icon, the metadata's id, launchable and icon.
desktop_key() {  # key, group (default: the entry itself)
  local group=${2:-Desktop Entry}
  awk -v key="$1" -v group="[$group]" '/^\[/ { inside = ($0 == group); next }
    inside && index($0, key "=") == 1 { print substr($0, length(key) + 2) }' "$src/$id.desktop"
}
xpath() { xmllint --xpath "$1" "$src/$id.metainfo.xml" 2>/dev/null; }
[[ "$(desktop_key Icon)" == "$id" ]] || fail "desktop Icon is '$(desktop_key Icon)', not $id"
[[ -f "$src/$id.svg" ]] || fail "no icon $id.svg"
[[ "$(xpath 'string(/component/id)')" == "$id" ]] || fail "metainfo id is not $id"
[[ "$(xpath 'string(/component/launchable)')" == "$id.desktop" ]] || fail "launchable is not $id.desktop"
[[ "$(xpath 'string(/component/icon)')" == "$id" ]] || fail "metainfo icon is not $id"
for program in zeltrak zeltrak-trace; do
  [[ "$(xpath "count(/component/provides/binary[text()='$program'])")" == 1 ]] ||
    fail "metainfo does not provide $program"
done
[[ "$(desktop_key Exec)" == zeltrak ]] || fail "desktop Exec is '$(desktop_key Exec)'"
# The menu's second way in: Cursorcontrol ticked from the start, by the option that does it.
[[ "$(desktop_key Actions)" == "cursor-control;" ]] || fail "desktop Actions is '$(desktop_key Actions)'"
[[ "$(desktop_key Name "Desktop Action cursor-control")" == "Start with Cursorcontrol" ]] ||
  fail "the action is not named 'Start with Cursorcontrol'"
[[ "$(desktop_key Exec "Desktop Action cursor-control")" == "zeltrak --cursor-control" ]] ||
  fail "the action runs '$(desktop_key Exec "Desktop Action cursor-control")'"
env -u DISPLAY -u WAYLAND_DISPLAY "$ZELTRAK_BIN/zeltrak" --help | grep -q -- '--cursor-control' ||
  fail "zeltrak --help does not list the action's --cursor-control"

# --- The version everywhere is the project's.
[[ "$(xpath 'string(/component/releases/release[1]/@version)')" == "$ZELTRAK_VERSION" ]] ||
  fail "newest AppStream release is not $ZELTRAK_VERSION"
[[ "$(dpkg-parsechangelog -l "$src/debian/changelog" -S Version)" == "$ZELTRAK_VERSION" ]] ||
  fail "newest changelog entry is not $ZELTRAK_VERSION"
grep -q "^sudo apt install ./build/zeltrak_${ZELTRAK_VERSION}_amd64.deb" "$ZELTRAK_SOURCE/README.md" ||
  fail "README's install command does not name zeltrak_${ZELTRAK_VERSION}_amd64.deb"
version_line=$("$ZELTRAK_BIN/zeltrak-trace" --version)
[[ "$version_line" == "zeltrak-trace $ZELTRAK_VERSION" ]] || fail "zeltrak-trace --version says '$version_line'"

# --- The screenshot is the one in docs/, with its real size.
url=$(xpath 'string(/component/screenshots/screenshot[@type="default"]/image)')
shot=$ZELTRAK_SOURCE/docs/${url##*/docs/}
[[ "$url" == */docs/main-window.png && -f "$shot" ]] || fail "screenshot URL '$url' is not docs/main-window.png"
size=$(file -b "$shot" | sed -n 's/.* \([0-9]*\) x \([0-9]*\),.*/\1x\2/p')
declared="$(xpath 'string(/component/screenshots/screenshot[1]/image/@width)')x$(xpath 'string(/component/screenshots/screenshot[1]/image/@height)')"
[[ "$size" == "$declared" ]] || fail "screenshot is $size, the metadata says $declared"

# --- Built icon and manual pages.
png=$ZELTRAK_PACKAGING_BUILD/$id.png
[[ "$(file -b "$png" 2>/dev/null)" == "PNG image data, 128 x 128,"* ]] || fail "no 128 px icon at $png"
for page in zeltrak.1 zeltrak-trace.1; do
  built=$ZELTRAK_PACKAGING_BUILD/$page
  warnings=$(groff -man -Tutf8 -ww -z "$built" 2>&1)
  [[ -z "$warnings" ]] || fail "$page: groff warns: $warnings"
  grep -q "^\.TH .*\"Zeltrak $ZELTRAK_VERSION\"" "$built" || fail "$page does not carry version $ZELTRAK_VERSION"
  [[ "$(gzip -dc "$built.gz" | cmp - "$built" && echo same)" == same ]] || fail "$page.gz is stale"
done

# --- Every long option of --help is in the manual page and offered by the completion.
options_of() { grep -o -- '--[a-z][a-z-]*' | sort -u; }
completion_offers() {  # program, completion function, words typed so far
  local file=$1 function=$2
  shift 2
  bash -c 'source "$1"; shift; f=$1; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); "$f"; printf "%s\n" "${COMPREPLY[@]}"' \
    _ "$file" "$function" "$@"
}
check_options() {  # program, completion function, --help text
  local program=$1 function=$2 help=$3 option
  local options
  options=$(options_of <<<"$help")
  [[ -n "$options" ]] || fail "$program --help lists no options"
  local offered
  offered=$(completion_offers "$src/completions/$program" "$function" "$program" "--" | sort -u)
  for option in $options; do
    # An option is described by the tagged paragraph (.TP) that names it.
    sed 's/\\-/-/g' "$ZELTRAK_PACKAGING_BUILD/$program.1" | awk 'tagged { print } { tagged = /^\.TP/ }' |
      grep -qE -- "^\.B[IR]? (.* )?$option([^a-z-]|\$)" ||
      fail "$program.1 does not describe $option"
    grep -qx -- "$option" <<<"$offered" || fail "completion of $program does not offer $option"
  done
  # Nothing offered that the program does not know.
  for option in $offered; do
    grep -qx -- "$option" <<<"$options" || fail "completion of $program offers unknown $option"
  done
}
check_options zeltrak-trace _zeltrak_trace "$("$ZELTRAK_BIN/zeltrak-trace" --help)"
# zeltrak answers --help before it looks for a display.
check_options zeltrak _zeltrak "$(env -u DISPLAY -u WAYLAND_DISPLAY "$ZELTRAK_BIN/zeltrak" --help)"

# --- Completion of values and files: the program, what must be offered (one per line, exactly,
# sorted) or, with "has:", one line that must be among the offers, then the words typed so far.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
touch "$work/packet1.bin" "$work/packet2.bin" "$work/--odd"
expect_offers() {
  local program=$1 expected=$2
  shift 2
  local got
  got=$(cd "$work" && completion_offers "$src/completions/$program" "_${program//-/_}" "$program" "$@" | sort)
  if [[ $expected == has:* ]]; then
    grep -qxF -- "${expected#has:}" <<<"$got" || fail "after '$*' expected ${expected#has:} among: $got"
  else
    [[ "$got" == "$expected" ]] || fail "after '$*' expected [$expected], got [$got]"
  fi
}
expect_offers zeltrak-trace $'--actions\n--allow' --a
expect_offers zeltrak-trace '' --allow ''
expect_offers zeltrak-trace '--port' --raw --p
expect_offers zeltrak-trace $'--from' --from
expect_offers zeltrak-trace $'Float 1\nFloat 2\nFloat 3\nFloat 4\nFloat 5' --x F
expect_offers zeltrak-trace $'Int 1\nInt 2\nInt 3\nInt 4\nInt 5' --left I
expect_offers zeltrak-trace 'none' --y n
expect_offers zeltrak-trace $'Int 1\nInt 2\nInt 3\nInt 4\nInt 5' --left = I
expect_offers zeltrak-trace 'has:1920x1080' --screen ''
expect_offers zeltrak-trace '' --port ''
expect_offers zeltrak-trace $'packet1.bin\npacket2.bin' --raw pa
expect_offers zeltrak-trace '--odd' --raw -- --o
expect_offers zeltrak-trace '' --from 10.0.0.5
expect_offers zeltrak-trace 'has:127.0.0.1' --bind ''
expect_offers zeltrak $'--cursor-control' --c
expect_offers zeltrak $'--no-announce\n--no-monitor' --port 9000 --n
expect_offers zeltrak 'has:127.0.0.1' --bind ''
expect_offers zeltrak 'has:127.0.0.1' --bind = 127
expect_offers zeltrak '' --port ''
expect_offers zeltrak '' --allow 192.168.

if ((failures > 0)); then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "packaging files: all checks passed"
