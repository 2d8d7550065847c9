# Sourced by scripts/wine-run and the test scripts: the project's Wine prefix,
# made once and reused, with real fonts and quiet output.
#
# Sets WINEPREFIX, WINEDEBUG, WINEDLLOVERRIDES and the function wine_loader_for.

tav_cache=${TAV_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tavrolin}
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

tav_make_prefix() {
  [ -f "$WINEPREFIX/.tav-ready" ] && return 0
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 8
    [ -f "$WINEPREFIX/.tav-ready" ] && exit 0
    rm -rf "$WINEPREFIX"
    echo "wine-env: creating the Wine prefix $WINEPREFIX" >&2
    tav_wine64 wineboot -i >/dev/null 2>&1
    # Wine 8 here does not find the fonts-wine files unless they are in the prefix.
    cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
    local subst='HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes'
    local link='HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink'
    for face in '微软雅黑' 'Microsoft YaHei' '宋体' 'SimSun' '新宋体' 'NSimSun' '黑体' 'SimHei'; do
      tav_wine64 reg add "$subst" /v "$face" /t REG_SZ /d 'WenQuanYi Micro Hei' /f >/dev/null 2>&1
    done
    tav_wine64 reg add "$link" /v Tahoma /t REG_MULTI_SZ /d 'wqy-microhei.ttc,WenQuanYi Micro Hei' /f >/dev/null 2>&1
    "$tav_wine_dir/wineserver" -w
    touch "$WINEPREFIX/.tav-ready"
  ) 8>"$WINEPREFIX.lock"
}
