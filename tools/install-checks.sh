# Checks of an installed Vordane, shared by tools/check-install (a
# `cmake --install` prefix) and tools/check-package (the Debian package).
# Sourced, not run. Each check prints one line, "ok:", "FAIL:" or "skip:";
# `failures` counts the failed ones. The caller sets `work` to a private
# scratch directory and removes it; `stop_xboard_checks` ends what the
# xboard check may have left running (call it from the caller's cleanup).

failures=0
pass() { echo "ok:   $*"; }
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
skip() { echo "skip: $*"; }

# check_file ROOT PATH WHAT: PATH under ROOT exists and is what WHAT says
# (executable, png, text).
check_file() {
    local path=$1/$2 what=$3
    if [ ! -f "$path" ]; then
        fail "$2 is missing"
        return
    fi
    case "$what" in
        executable) [ -x "$path" ] && pass "$2 (executable)" || fail "$2 is not executable" ;;
        png) if head -c 8 "$path" | od -An -c | grep -q 'P   N   G'; then
                 pass "$2 (PNG image)"
             else
                 fail "$2 is not a PNG image"
             fi ;;
        *) [ -s "$path" ] && pass "$2" || fail "$2 is empty" ;;
    esac
}

# check_engine BINARY: the installed engine answers the protocol and
# --version from its installed place.
check_engine() {
    local binary=$1 reply version
    [ -x "$binary" ] || return
    reply=$(cd "$work" && printf 'xboard\nprotover 2\nping 7\nquit\n' | timeout 10 "$binary" 2>&1)
    if printf '%s\n' "$reply" | grep -q '^feature myname="Vordane' &&
       printf '%s\n' "$reply" | grep -qx 'pong 7'; then
        pass "installed vordane answers protover and ping"
    else
        fail "installed vordane does not answer the handshake"
    fi
    version=$(timeout 10 "$binary" --version </dev/null 2>&1)
    if [ $? -eq 0 ] && [[ "$version" == "Vordane chess engine v"* ]]; then
        pass "installed vordane --version: $version"
    else
        fail "installed vordane --version printed: $version"
    fi
}

# check_manual PAGE: `man -l` renders the page (plain or gzipped) without a
# warning, and the rendering has the switches and the exit status.
check_manual() {
    local page=$1
    [ -f "$page" ] || return
    if ! command -v man >/dev/null; then
        skip "man is not installed"
        return
    fi
    if LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" >"$work/man.txt" 2>"$work/man.err" &&
       [ ! -s "$work/man.err" ] && grep -q 'hash-164' "$work/man.txt" &&
       grep -q -- '--version' "$work/man.txt" && grep -q 'EXIT STATUS' "$work/man.txt"; then
        pass "man -l renders $(basename "$page") without warnings"
    else
        fail "man -l $(basename "$page"):"
        sed 's/^/    /' "$work/man.err"
    fi
}

# check_engine_list ENG BIN_DIR: the engine-list file in the format of
# Debian's engine packages ("plugin spec 0.0", the command, the variants),
# naming a command that BIN_DIR holds, as the packaged engines name theirs
# (found on PATH).
check_engine_list() {
    local eng=$1 bin_dir=$2
    [ -f "$eng" ] || return
    mapfile -t lines <"$eng"
    if [ "${#lines[@]}" -eq 3 ] && [ "${lines[0]}" = "plugin spec 0.0" ] &&
       [ "${lines[2]}" = "chess" ] && [[ "${lines[1]}" != */* ]] && [ -x "$bin_dir/${lines[1]}" ]; then
        pass "vordane.eng has the engine-list format and names ${lines[1]}, installed in $bin_dir"
    else
        fail "vordane.eng does not have the engine-list format or names no installed command: ${lines[*]}"
    fi
}

# check_xboard_lists PLUGINS BIN_DIR: xboard, shown only PLUGINS's
# engine-list files, takes Vordane into its engine list and starts it from
# BIN_DIR by the list's nickname.
#
# Under a private Xvfb and in a private mount namespace where PLUGINS stands
# in for /usr/share/games/plugins, xboard must take "vordane" into the
# engine list it saves (and must not when the directory is empty), and with
# that list `xboard -fe vordane` must start the engine (-fe picks an engine
# from the list by nickname; xboard falls back to fairymax for a name it
# does not list). Skipped when xboard, Xvfb or a mount namespace is missing.
xvfb_pid=""
xboard_pid=""
stop_xboard_checks() {
    if [ -n "$xboard_pid" ]; then
        kill -TERM -- "-$xboard_pid" 2>/dev/null
        sleep 0.5
        kill -KILL -- "-$xboard_pid" 2>/dev/null
        xboard_pid=""
    fi
    if [ -n "$xvfb_pid" ]; then
        kill -TERM "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
        xvfb_pid=""
    fi
}

check_xboard_lists() {
    local plugins=$1 bin_dir=$2 xboard xvfb display
    xboard=$(PATH=$PATH:/usr/games command -v xboard)
    xvfb=$(command -v Xvfb)
    if [ -z "$xboard" ] || [ -z "$xvfb" ]; then
        skip "xboard or Xvfb is not installed"
        return
    elif ! unshare -m --propagation private true 2>/dev/null; then
        skip "no private mount namespace (needs root): xboard check not run"
        return
    elif [ ! -d /usr/share/games/plugins ]; then
        skip "/usr/share/games/plugins does not exist to stand in for"
        return
    fi
    "$xvfb" -displayfd 3 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break
        sleep 0.1
    done
    display=$(tr -dc '0-9' <"$work/display")
    if [ -z "$display" ]; then
        fail "Xvfb did not start"
        stop_xboard_checks
        return
    fi
    mkdir -p "$work/home" "$work/no-plugins"

    # run_xboard PLUGINS SETTINGS LOG ARGS...: xboard -noGUI with PLUGINS
    # standing in for /usr/share/games/plugins, its own settings file
    # SETTINGS (never the user's) and debug log LOG, Vordane as its first
    # engine, until the engine has sent its features (or 15 s); it is then
    # asked to end (TERM, which saves its settings when asked to) and given
    # time to write them.
    run_xboard() {
        local plugins=$1 settings=$2 log=$3
        shift 3
        ( cd "$work" &&
          DISPLAY=":$display" HOME="$work/home" PATH="$bin_dir:$PATH" \
          exec setsid unshare -m --propagation private \
              sh -c 'mount --bind "$1" /usr/share/games/plugins && shift && exec "$@"' \
              sh "$plugins" "$xboard" -noGUI -settingsFile "$settings" \
              -saveSettingsFile "$settings" -debug -nameOfDebugFile "$log" "$@" \
              </dev/null >>"$work/xboard.out" 2>&1 ) &
        xboard_pid=$!
        for _ in $(seq 150); do
            grep -q '^[0-9]* <first : feature done=1' "$log" 2>/dev/null && break
            sleep 0.1
        done
        kill -TERM -- "-$xboard_pid" 2>/dev/null
        for _ in $(seq 50); do
            kill -0 "$xboard_pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -KILL -- "-$xboard_pid" 2>/dev/null
        wait "$xboard_pid" 2>/dev/null
        xboard_pid=""
    }
    # A settings file older than the engine-list files makes xboard take
    # them into its engine list ("auto-install"), which it then saves.
    fresh_settings() {
        printf ';\n' >"$1"
        touch -d '2000-01-01' "$1"
    }
    listed() {
        sed -n '/^-firstChessProgramNames {/,/^}/p' "$1" 2>/dev/null | grep -qx 'vordane'
    }

    fresh_settings "$work/with.rc"
    fresh_settings "$work/without.rc"
    run_xboard "$plugins" "$work/with.rc" "$work/with.debug" -fcp vordane -saveSettingsOnExit true
    run_xboard "$work/no-plugins" "$work/without.rc" "$work/without.debug" -fcp vordane -saveSettingsOnExit true
    if listed "$work/with.rc" && ! listed "$work/without.rc"; then
        pass "xboard takes Vordane into its engine list from $plugins/xboard/vordane.eng"
    else
        fail "xboard's engine list does not gain Vordane from $plugins/xboard/vordane.eng"
    fi
    # With that list, xboard starts Vordane by its nickname.
    run_xboard "$plugins" "$work/with.rc" "$work/start.debug" -saveSettingsOnExit false -fe vordane
    if grep -q 'StartChildProcess (dir="[^"]*") vordane$' "$work/start.debug" 2>/dev/null &&
       grep -q '<first : feature myname="Vordane' "$work/start.debug"; then
        pass "xboard starts the installed Vordane from its engine list (-fe vordane)"
    else
        fail "xboard did not start Vordane from its engine list"
        grep -h 'StartChildProcess' "$work/start.debug" 2>/dev/null | sed 's/^/    /'
    fi
    stop_xboard_checks
}
