# Sourced by scripts/wine-run and the test scripts: the project's Wine prefix,
# made once and reused, with real fonts and quiet output.
#
# Sets WINEPREFIX, WINEDEBUG, WINEDLLOVERRIDES and the functions below.

tav_cache=${TAV_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tavrolin}
tav_scripts=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
tav_wine_dir=/usr/lib/wine
tav_prefix_version=1   # bump when the prefix set-up below changes

export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko installer dialogs: the programs need neither.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
if [ -z "${WINEPREFIX:-}" ]; then
  wine_key=$("$tav_wine_dir/wine64" --version 2>/dev/null)-v$tav_prefix_version
  export WINEPREFIX=$tav_cache/wineprefix-${wine_key//[^A-Za-z0-9.-]/_}
fi

# wine_loader_for <exe>: the Wine loader for the program's machine type.
wine_loader_for() {
  local pe machine
  pe=$(od -An -tu4 -j60 -N4 "$1" 2>/dev/null | tr -d ' ')
  machine=$(od -An -tx2 -j$((pe + 4)) -N2 "$1" 2>/dev/null | tr -d ' ')
  case $machine in
    8664) echo "$tav_wine_dir/wine64" ;;
    *)    echo "$tav_wine_dir/wine" ;;
  esac
}

# Runs the ordinary Windows tools of the prefix (reg, wineboot).
tav_wine64() { "$tav_wine_dir/wine64" "$@"; }

# tav_prefix_step <what> <command...>: one step of making the prefix. Its
# output goes to a file, not a pipe, which the services it starts would hold
# open; a failure names the step and its exit code and shows the output's end.
tav_prefix_step() {
  local what=$1 out code=0
  shift
  out=$(mktemp)
  "$@" >"$out" 2>&1 || code=$?
  if [ $code != 0 ]; then
    echo "wine-env: $what failed with exit code $code in $WINEPREFIX" >&2
    tail -n 5 "$out" | sed 's/^/  /' >&2
  fi
  rm -f "$out"
  return $code
}

# tav_fill_prefix: one attempt at making the prefix; false at the first step
# that fails.
tav_fill_prefix() {
  tav_prefix_step "wineboot -i" tav_wine64 wineboot -i || return 1
  # Wine 8 here does not find the fonts-wine files unless they are in the prefix.
  tav_prefix_step "copying the fonts" cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/" || return 1
  local subst='HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes'
  local link='HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' face
  for face in '微软雅黑' 'Microsoft YaHei' '宋体' 'SimSun' '新宋体' 'NSimSun' '黑体' 'SimHei'; do
    tav_prefix_step "reg add $face" tav_wine64 reg add "$subst" /v "$face" /t REG_SZ /d 'WenQuanYi Micro Hei' /f ||
      return 1
  done
  tav_prefix_step "reg add Tahoma" \
    tav_wine64 reg add "$link" /v Tahoma /t REG_MULTI_SZ /d 'wqy-microhei.ttc,WenQuanYi Micro Hei' /f || return 1
  tav_prefix_step "wineserver -w" "$tav_wine_dir/wineserver" -w
}

# tav_make_prefix: the prefix, made once under its lock. A step of Wine's
# start-up rarely fails in a fresh prefix; the prefix is then made anew, up to
# three times, each failure said on standard error.
tav_make_prefix() {
  [ -f "$WINEPREFIX/.tav-ready" ] && return 0
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 8
    [ -f "$WINEPREFIX/.tav-ready" ] && exit 0
    echo "wine-env: creating the Wine prefix $WINEPREFIX" >&2
    for attempt in 1 2 3; do
      [ $attempt = 1 ] || echo "wine-env: creating $WINEPREFIX anew (attempt $attempt of 3)" >&2
      rm -rf "$WINEPREFIX"
      if tav_fill_prefix; then
        touch "$WINEPREFIX/.tav-ready"
        exit 0
      fi
      # The failed attempt's server and services, which also hold this lock.
      "$tav_wine_dir/wineserver" -k 2>/dev/null || true
    done
    echo "wine-env: could not create the Wine prefix $WINEPREFIX" >&2
    exit 1
  ) 8>"$WINEPREFIX.lock"
}

# tav_start_wine: the prefix made, and its Wine server, system services
# (services.exe, plugplay...) and desktop process (explorer.exe /desktop)
# running, started from here with every descriptor on /dev/null. The first Wine
# program of a prefix would otherwise start them itself, and they would inherit
# its standard error and hold it open until they end, long after the program:
# a test runner reading that program's output (CTest does) then waits for them,
# not for the program. Wine ends the desktop process a second after the last
# window's program, so a keeper program holds it (scripts/wine-desktop-keeper.c).
# Idle, the server and the keeper end after $TAV_WINE_LINGER seconds.
tav_start_wine() {
  tav_make_prefix || return 1
  local keeper linger=${TAV_WINE_LINGER:-600} ready=$WINEPREFIX.desktop-held
  keeper=$(tav_desktop_keeper) || return 1
  (
    flock 8
    # Exit code 2: a server of this prefix is already running.
    # Neither it nor what it starts may keep the lock's descriptor.
    if setsid "$tav_wine_dir/wineserver" -p"$linger" </dev/null >/dev/null 2>&1 8>&-; then
      # A failed wineboot is run once more, each failure said.
      local try
      for try in 1 2; do
        setsid "$tav_wine_dir/wine64" wineboot </dev/null >/dev/null 2>&1 8>&- && break
        echo "wine-env: wineboot failed with exit code $? in $WINEPREFIX (try $try of 2)" >&2
        [ $try = 1 ] || exit 1
      done
      rm -f "$ready"
    fi
    # The keeper makes this file once it holds the desktop and removes it when
    # it leaves.
    if [ ! -f "$ready" ]; then
      setsid "$tav_wine_dir/wine64" "$keeper" "$linger" "Z:${ready//\//\\}" </dev/null >/dev/null 2>&1 8>&- &
      local n
      for n in $(seq 600); do [ -f "$ready" ] && break; sleep 0.1; done
      [ -f "$ready" ] || echo "wine-env: the desktop of $WINEPREFIX did not start" >&2
    fi
  ) 8>"$WINEPREFIX.lock"
}

# tav_desktop_keeper: the keeper program, built once from its source.
tav_desktop_keeper() {
  local src=$tav_scripts/wine-desktop-keeper.c exe
  exe=$tav_cache/wine-desktop-keeper-$(sha256sum "$src" | cut -c1-12).exe
  if [ ! -f "$exe" ]; then
    mkdir -p "$tav_cache"
    x86_64-w64-mingw32-gcc-posix -std=c11 -O1 -static -municode -mwindows "$src" -o "$exe.tmp" &&
      mv "$exe.tmp" "$exe" || return 1
  fi
  echo "$exe"
}

# tav_stop_wine: ends the Wine server of the prefix and of every prefix the
# tests derive from it (name-clipboard, name-capture), with their programs.
tav_stop_wine() {
  local p
  for p in "$WINEPREFIX" "$WINEPREFIX"-*/; do
    p=${p%/}
    [ -d "$p" ] || continue
    WINEPREFIX=$p "$tav_wine_dir/wineserver" -k 2>/dev/null || true   # fails when none runs
    rm -f "$p.desktop-held"
  done
}
