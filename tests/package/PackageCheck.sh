#!/usr/bin/env bash
# The Debian package checked as a user's install would be: made by cpack from the build tree,
# unpacked with dpkg -x into a throw-away folder, and each part looked at with the tool Debian and
# the desktops use for it.
# Usage: PackageCheck.sh CHECK OUT SOURCE VERSION [CPACK CONFIG]
#   build       cpack CONFIG into OUT, unpacked into OUT/root (the fixture of the others)
#   files       the unpacked file list, the control fields, the programs run from there
#   lintian     no error and no warning
#   desktop     desktop-file-validate and appstreamcli validate
#   units       systemd-analyze verify of the user units
#   mime        offered for video, never the default
#   manpages    the pages render without warnings and say what --help says
#   completion  netcarry-reg's bash completion
set -euo pipefail
export LC_ALL=C.UTF-8
check=$1 out=$2 source=$3 version=$4
root=$out/root
deb=$out/netcarry_${version}_$(dpkg --print-architecture).deb
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
# A folder of this check's own, removed at its end.
scratch() {
  work=$(mktemp -d "$out/$check.XXXXXX")
  trap 'rm -rf "$work"' EXIT
}

build() {
  local cpack=$5 config=$6
  rm -rf "$out"
  mkdir -p "$out"
  "$cpack" -G DEB --config "$config" -B "$out" >"$out/cpack.log" 2>&1 || {
    cat "$out/cpack.log"
    fail "cpack failed"
  }
  [ -f "$deb" ] || fail "no $deb"
  dpkg -x "$deb" "$root"
  echo "$(stat -c %s "$deb") bytes: $deb"
  dpkg-deb -f "$deb" Depends Recommends
}

files() {
  local listed expected
  listed=$(cd "$root" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort)
  expected=$(LC_ALL=C sort "$source/tests/package/PackageFiles.txt")
  diff <(echo "$expected") <(echo "$listed") || fail "the package's files differ (< expected, > packed)"
  [ "$("$root/usr/bin/netcarry" --version)" = "netcarry $version" ] || fail "netcarry --version"
  "$root/usr/bin/netcarry-reg" --help >/dev/null || fail "netcarry-reg --help"
  for program in netcarry netcarry-reg; do
    if readelf -S "$root/usr/bin/$program" | grep -q '\.debug_'; then
      fail "$program is not stripped"
    fi
  done
  [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "Version"
  local depends recommends
  depends=$(dpkg-deb -f "$deb" Depends)
  for library in libc6 libqt6core6 libqt6widgets6 libqt6dbus6 libsqlite3-0 libxxhash0; do
    [[ $depends == *"$library "* ]] || fail "Depends lacks $library: $depends"
  done
  recommends=$(dpkg-deb -f "$deb" Recommends)
  for package in qt6-translations-l10n notification-daemon gnome-keyring; do
    [[ $recommends == *"$package"* ]] || fail "Recommends lacks $package: $recommends"
  done
  # The changelog's version is the package's, and Debian's files are compressed as it wants.
  local doc=$root/usr/share/doc/netcarry
  [ "$(zcat "$doc/changelog.gz" | dpkg-parsechangelog -l - -S Version)" = "$version" ] ||
    fail "the changelog's first entry is not $version"
  for page in netcarry netcarry-reg; do
    gzip -t "$root/usr/share/man/man1/$page.1.gz" || fail "$page.1.gz"
  done
}

run_lintian() {
  local status=0
  lintian --fail-on error,warning "$deb" >"$out/lintian.log" 2>&1 || status=$?
  # lintian warns about running as root, as a container's CI does; that line is not a tag.
  grep -v 'running with root privileges' "$out/lintian.log" || true
  [ "$status" -eq 0 ] || fail "lintian reports errors or warnings"
}

desktop() {
  desktop-file-validate "$root/usr/share/applications/netcarry.desktop" || fail "desktop-file-validate"
  appstreamcli validate --no-net --pedantic "$root"/usr/share/metainfo/*.metainfo.xml ||
    fail "appstreamcli validate"
  # The metainfo launches the desktop entry that is installed.
  grep -q '<launchable type="desktop-id">netcarry.desktop</launchable>' \
    "$root"/usr/share/metainfo/*.metainfo.xml || fail "the metainfo's launchable"
}

units() {
  scratch
  local units=$root/usr/lib/systemd/user
  grep -qx 'ExecStart=/usr/bin/netcarry -continue' "$units/netcarry-continue.service" ||
    fail "the service does not run /usr/bin/netcarry -continue"
  grep -qx 'UnsetEnvironment=DISPLAY WAYLAND_DISPLAY' "$units/netcarry-continue.service" ||
    fail "the service keeps the display"
  # The program is looked for where it will be; here it is in the unpacked tree, and so are the
  # manual pages the units name.
  mkdir -p "$work/units" "$work/runtime"
  chmod 700 "$work/runtime"
  sed "s|^ExecStart=/usr/bin/|ExecStart=$root/usr/bin/|" "$units/netcarry-continue.service" \
    >"$work/units/netcarry-continue.service"
  cp "$units/netcarry-continue.timer" "$work/units/"
  XDG_RUNTIME_DIR=$work/runtime MANPATH=$root/usr/share/man \
    systemd-analyze verify --user "$work/units/netcarry-continue.service" \
    "$work/units/netcarry-continue.timer" || fail "systemd-analyze verify"
  # Nobody enables the timer: the package has no [Install] link and no maintainer script.
  [ -z "$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -E 'postinst|prerm')" ] ||
    fail "the package has maintainer scripts"
  # Every night at 2, and after a night the computer was off, at its next start.
  local calendar
  calendar=$(sed -n 's/^OnCalendar=//p' "$units/netcarry-continue.timer")
  systemd-analyze calendar "$calendar" | grep -q 'Normalized form: \*-\*-\* 02:00:00$' ||
    fail "the timer does not run at 02:00: $calendar"
  grep -qx 'Persistent=true' "$units/netcarry-continue.timer" || fail "the timer is not persistent"
}

mime() {
  scratch
  # A desktop with no defaults of its own: the user's folders empty but for our entry and a
  # player's beside it whose name sorts before ours, the desktop cache made as a package install
  # makes it, both programs on the PATH (GLib passes over an entry whose program is missing).
  # Where no default is set, xdg-mime and GLib take the first entry by name, which no entry can
  # keep itself out of: so the player here sorts first, and what is checked is that Netcarry adds
  # no default of its own and ranks below it where a rank is read.
  local data=$work/share applications=$work/share/applications
  mkdir -p "$applications" "$work/config" "$work/empty" "$work/bin"
  cp "$root/usr/share/applications/netcarry.desktop" "$applications/"
  grep -q '^MimeType=.*video/mp4;' "$applications/netcarry.desktop" || fail "not offered for video/mp4"
  grep -qx 'InitialPreference=0' "$applications/netcarry.desktop" || fail "no low InitialPreference"
  [ -z "$(find "$root" -name '*mimeapps.list' -o -name 'defaults.list')" ] || fail "the package sets defaults"
  query() {
    env -i PATH="$root/usr/bin:$work/bin:$PATH" HOME="$work" XDG_DATA_HOME="$data" \
      XDG_DATA_DIRS="$work/empty" XDG_CONFIG_HOME="$work/config" XDG_CONFIG_DIRS="$work/empty" "$@"
  }
  local player=mpv answer
  printf '#!/bin/sh\n' >"$work/bin/$player"
  chmod +x "$work/bin/$player"
  printf '[Desktop Entry]\nType=Application\nName=Player\nExec=%s %%U\nMimeType=video/mp4;\n' \
    "$player" >"$applications/$player.desktop"
  answer=$(query xdg-mime query default video/mp4)
  [ "$answer" = "$player.desktop" ] || fail "xdg-mime's fallback chose '$answer'"
  update-desktop-database "$applications"
  grep -q '^video/mp4=.*netcarry.desktop' "$applications/mimeinfo.cache" ||
    fail "the cache does not offer netcarry for video/mp4"
  answer=$(query xdg-mime query default video/mp4)
  [ "$answer" = "$player.desktop" ] || fail "xdg-mime chose '$answer'"
  # GLib (Xfce, MATE, their file managers) offers Netcarry for the type, below the player.
  query gio mime video/mp4 >"$work/gio" 2>&1
  grep -q "^Default application for .video/mp4.: $player.desktop" "$work/gio" || {
    cat "$work/gio"
    fail "GLib does not take the player for the default"
  }
  grep -qx $'\tnetcarry.desktop' "$work/gio" || fail "GLib does not offer netcarry"
}

manpages() {
  scratch
  local page
  for page in netcarry netcarry-reg; do
    MANWIDTH=100 man --warnings -l "$root/usr/share/man/man1/$page.1.gz" >"$work/$page.txt" 2>"$work/$page.err" ||
      fail "man $page"
    [ ! -s "$work/$page.err" ] || {
      cat "$work/$page.err"
      fail "man --warnings on $page"
    }
    # Each option and command --help lists is in the page.
    "$root/usr/bin/$page" --help | grep -oE '^  [a-z-]+' | sed 's/^ *//' | while read -r word; do
      grep -qE "^ +$word\b" "$work/$page.txt" || fail "$page(1) lacks $word, which --help lists"
    done
    # So are its exit statuses.
    "$root/usr/bin/$page" --help | sed -n '/^Exit status:/,$p' | grep -oE '\b[0-9] [a-z]' | cut -c1 | sort -u | while read -r status; do
      sed -n '/^EXIT STATUS/,/^[A-Z]/p' "$work/$page.txt" | grep -qE "^ +$status\b" || fail "$page(1) lacks exit status $status"
    done
  done
  grep -q 'systemctl --user enable --now netcarry-continue.timer' "$work/netcarry.txt" ||
    fail "netcarry(1) does not show how to enable the timer"
}

completion() {
  scratch
  local store=$work/registry.sqlite3
  PATH=$root/usr/bin:$PATH
  netcarry-reg --file "$store" set '\Software\Quellvane\Netcarry' BlockSize REG_DWORD 65536
  netcarry-reg --file "$store" set '\Software\Quellvane\Netcarry\File Queue' InFile0 REG_SZ /a
  # shellcheck source=/dev/null
  source "$root/usr/share/bash-completion/completions/netcarry-reg"
  complete_words() { # the completions of the command line "$@", the last word being completed
    COMP_WORDS=(netcarry-reg "$@")
    COMP_CWORD=$#
    COMPREPLY=()
    _netcarry_reg
    printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | tr '\n' ' '
  }
  expect() {
    local wanted=$1
    shift
    local got
    got=$(complete_words "$@")
    [ "$got" = "$wanted" ] || fail "completing '$*': '$got', not '$wanted'"
  }
  expect 'delete ' de
  expect 'get ' --file "$store" g
  expect "'\\Software\\Quellvane\\Netcarry' '\\Software\\Quellvane\\Netcarry\\File Queue' " list "'"
  expect '\\Software\\Quellvane\\Netcarry\\File\ Queue ' get '\\Software\\Quellvane\\Netcarry\\F'
  expect 'BlockSize ' --file "$store" get "'\\Software\\Quellvane\\Netcarry'" B
  expect 'InFile0 ' --file "$store" type "'\\software\\quellvane\\netcarry\\file queue'" ''
  expect 'SaveToPath SkipFailed SourcePath SpeedCompensation SpeedLimit ' --file "$store" set "'\\Software\\Quellvane\\Netcarry'" S
  expect 'REG_DWORD ' set "'\\Software\\Quellvane\\Netcarry'" BlockSize REG_D
}

case $check in
build) build "$@" ;;
files) files ;;
lintian) run_lintian ;;
desktop) desktop ;;
units) units ;;
mime) mime ;;
manpages) manpages ;;
completion) completion ;;
*) fail "no check $check" ;;
esac
