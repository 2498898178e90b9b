#!/usr/bin/env bash
# Checks the built Debian packages of Zeltrak with Debian's own tools, then installs the main
# one with apt, uses the installed files, starts the program the way the menu entry does, adds
# and removes the opt-in uinput package (the only one with the udev rule), and removes the main
# package again. Needs root (or sudo) for apt-get; leaves the machine as it found it.
#   tests/packaging/package_check.sh build/zeltrak_<version>_amd64.deb build/zeltrak-uinput_<version>_all.deb
set -euo pipefail

deb=$(realpath "${1:?path of the main .deb}")
uinput_deb=$(realpath "${2:?path of the zeltrak-uinput .deb}")
rule=usr/lib/udev/rules.d/70-zeltrak-uinput.rules
id=io.github.zeltrak.Zeltrak
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/xvfb.sh"
for tool in lintian desktop-file-validate appstreamcli dpkg-deb apt-get man Xvfb xdotool xprop unshare; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/deps --test)"
done
sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then sudo_cmd=(sudo); fi

work=$(mktemp -d)
installed_here=false
cleanup() {
  xvfb_stop
  if $installed_here; then
    "${sudo_cmd[@]}" apt-get remove -y -q -o DPkg::Lock::Timeout=300 zeltrak zeltrak-uinput \
      >/dev/null 2>&1 || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

echo "== lintian =="
# Errors and warnings fail; the informational tags are printed for the reader.
lintian --info --pedantic "$deb" "$uinput_deb" 2>&1 | grep -v '^running with root privileges' |
  tee "$work/lintian" || true
if grep -qE '^[EW]: ' "$work/lintian"; then fail "lintian reports errors or warnings"; fi

echo "== contents =="
dpkg-deb -x "$deb" "$work/root"
for path in usr/bin/zeltrak usr/bin/zeltrak-trace \
  "usr/share/applications/$id.desktop" "usr/share/metainfo/$id.metainfo.xml" \
  "usr/share/icons/hicolor/scalable/apps/$id.svg" "usr/share/icons/hicolor/128x128/apps/$id.png" \
  usr/share/man/man1/zeltrak.1.gz usr/share/man/man1/zeltrak-trace.1.gz \
  usr/share/bash-completion/completions/zeltrak usr/share/bash-completion/completions/zeltrak-trace \
  usr/share/doc/zeltrak/copyright usr/share/doc/zeltrak/changelog.gz; do
  [[ -f "$work/root/$path" ]] || fail "the package lacks /$path"
done
# The mapping presets, where the program looks for them (../share/zeltrak/presets from
# /usr/bin), each as in the source.
for preset in "$(dirname "${BASH_SOURCE[0]}")"/../../packaging/presets/*.json; do
  cmp -s "$preset" "$work/root/usr/share/zeltrak/presets/$(basename "$preset")" ||
    fail "the package lacks /usr/share/zeltrak/presets/$(basename "$preset") as in the source"
done
# The udev rule, which opens /dev/uinput to every program of the seat's user, is opt-in: it is
# in zeltrak-uinput alone, which holds nothing else and comes with the program only.
[[ -z "$(find "$work/root" -path '*udev*' -print -quit)" ]] || fail "the main package ships udev files"
dpkg-deb -x "$uinput_deb" "$work/uinput"
uinput_files=$(cd "$work/uinput" && find . -type f | sort)
expected_files=$(printf '%s\n' "./$rule" ./usr/share/doc/zeltrak-uinput/changelog.gz \
  ./usr/share/doc/zeltrak-uinput/copyright | sort)
[[ "$uinput_files" == "$expected_files" ]] || fail "zeltrak-uinput holds: $uinput_files"
cmp -s "$work/uinput/$rule" "$(dirname "${BASH_SOURCE[0]}")/../../packaging/udev/70-zeltrak-uinput.rules" ||
  fail "zeltrak-uinput's rule is not packaging/udev/70-zeltrak-uinput.rules"
[[ "$(dpkg-deb -f "$uinput_deb" Architecture)" == all ]] || fail "zeltrak-uinput is not Architecture: all"
[[ "$(dpkg-deb -f "$uinput_deb" Depends)" == "zeltrak (= $(dpkg-deb -f "$deb" Version))" ]] ||
  fail "zeltrak-uinput Depends: $(dpkg-deb -f "$uinput_deb" Depends)"
[[ "$(dpkg-deb -f "$deb" Suggests)" == *zeltrak-uinput* ]] || fail "zeltrak does not suggest zeltrak-uinput"
[[ "$(dpkg-deb -f "$uinput_deb" Description | head -n 1)" == "uinput access for Zeltrak's desktop backend" ]] ||
  fail "zeltrak-uinput's summary is '$(dpkg-deb -f "$uinput_deb" Description | head -n 1)'"
[[ "$(file -b "$work/root/usr/share/icons/hicolor/128x128/apps/$id.png")" == "PNG image data, 128 x 128,"* ]] ||
  fail "the 128 px icon is not a 128 x 128 PNG"
[[ "$(dpkg-deb -f "$deb" Recommends)" == *fonts-liberation* ]] || fail "the package does not recommend fonts-liberation"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6widgets6 libxtst6 libwayland-client0 libxkbcommon0 libavahi-client3 libc6; do
  [[ "$depends" == *"$library"* ]] || fail "Depends lacks $library: $depends"
done

echo "== desktop-file-validate, appstreamcli validate --no-net =="
desktop-file-validate "$work/root/usr/share/applications/$id.desktop"
appstreamcli validate --no-net "$work/root/usr/share/metainfo/$id.metainfo.xml"

echo "== apt-get install =="
is_installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
apt_get() {  # apt-get's words; its output is shown only when it fails
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get -y -q --no-install-recommends \
    -o DPkg::Lock::Timeout=300 "$@" >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; fail "apt-get $*"; }
}
for package in zeltrak zeltrak-uinput; do
  if is_installed "$package"; then
    fail "a $package package is installed already; this check installs and removes its own, so" \
      "remove that one first (apt-get remove $package)"
  fi
done
installed_here=true
apt_get install "$deb"
[[ ! -e "/$rule" ]] || fail "/$rule is there with the main package alone"
version=$(dpkg-deb -f "$deb" Version)
[[ "$(dpkg-query -W -f='${Version}' zeltrak)" == "$version" ]] || fail "dpkg does not list zeltrak $version"
[[ "$(/usr/bin/zeltrak-trace --version)" == "zeltrak-trace $version" ]] || fail "/usr/bin/zeltrak-trace --version"
for page in zeltrak zeltrak-trace; do
  [[ "$(man -w "$page")" == "/usr/share/man/man1/$page.1.gz" ]] || fail "man -w $page: $(man -w "$page" 2>&1)"
  MANWIDTH=80 man "$page" 2>/dev/null | grep -q '^NAME' || fail "man $page shows no page"
done
# bash-completion finds the completion by the command's name, as in an interactive shell.
for program in zeltrak zeltrak-trace; do
  bash -c 'source /usr/share/bash-completion/bash_completion; __load_completion "$1"; complete -p "$1"' _ "$program" |
    grep -q -- "-F _${program//-/_} " || fail "bash-completion does not load the completion of $program"
done

echo "== the menu entry starts the installed program =="
exec_line=$(sed -n '/^\[Desktop Entry\]/,/^\[/s/^Exec=//p' /usr/share/applications/$id.desktop)
wm_class=$(sed -n 's/^StartupWMClass=//p' /usr/share/applications/$id.desktop)
[[ "$(command -v "${exec_line%% *}")" == /usr/bin/zeltrak ]] || fail "Exec=$exec_line is not /usr/bin/zeltrak"
xvfb_start 1280x800x24 || fail "no virtual X display"
display=$DISPLAY
# Its own network namespace, so the program's port is free and nothing outside sees it.
(cd "$work" && DISPLAY=$display PATH=/usr/bin:/bin XDG_CONFIG_HOME=$work/config exec unshare -n sh -c \
  "ip link set lo up && exec timeout 60 $exec_line" >"$work/zeltrak.log" 2>&1) &
zeltrak_pid=$!
window=
for _ in $(seq 100); do
  window=$(DISPLAY=$display xdotool search --class "^$wm_class\$" 2>/dev/null | head -n1) || true
  [[ -n "$window" ]] && break
  sleep 0.1
done
[[ -n "$window" ]] || { cat "$work/zeltrak.log" >&2; fail "no window of class $wm_class appeared"; }
[[ "$(DISPLAY=$display xdotool getwindowname "$window")" == Zeltrak ]] || fail "the window is not named Zeltrak"
kill "$zeltrak_pid"
wait "$zeltrak_pid" 2>/dev/null || true

echo "== zeltrak-uinput: apt-get install, then remove =="
apt_get install "$uinput_deb"
is_installed zeltrak-uinput || fail "zeltrak-uinput is not installed"
[[ "$(dpkg-query -S "/$rule" 2>/dev/null)" == "zeltrak-uinput: /$rule" ]] ||
  fail "/$rule does not belong to zeltrak-uinput: $(dpkg-query -S "/$rule" 2>&1)"
apt_get remove zeltrak-uinput
! is_installed zeltrak-uinput || fail "zeltrak-uinput still installed"
[[ ! -e "/$rule" ]] || fail "/$rule is left after removing zeltrak-uinput"
is_installed zeltrak || fail "removing zeltrak-uinput removed zeltrak"

echo "== apt-get remove =="
apt_get remove zeltrak
installed_here=false
! is_installed zeltrak || fail "zeltrak still installed"
for path in /usr/bin/zeltrak /usr/bin/zeltrak-trace /usr/share/applications/$id.desktop /usr/share/man/man1/zeltrak.1.gz; do
  [[ ! -e "$path" ]] || fail "$path is left after removal"
done
echo "package check: all checks passed ($deb, $uinput_deb)"
