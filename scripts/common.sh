# Shared settings for the project's scripts. Sourced, never run.
# AE_CACHE names the one folder outside the work tree where everything that
# can be reused between runs lives: built dependencies, compiler cache.
set -euo pipefail

AE_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
AE_CACHE=${AE_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/audioeditor}
export AE_ROOT AE_CACHE
export CCACHE_DIR=${CCACHE_DIR:-$AE_CACHE/ccache}
# Paths inside the tree are hashed relative to it and the build folder is not
# hashed, so every clone of the project (CI's fresh one, a second work tree)
# reuses what another has compiled.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$AE_ROOT}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}

# The 64-bit Wine loader and server, called by path (the generic launcher
# would pick a 32-bit loader if one were installed, and that cannot run here).
WINE64=${WINE64:-/usr/lib/wine/wine64}
WINESERVER=${WINESERVER:-/usr/lib/wine/wineserver64}
export WINE64 WINESERVER
export WINEDEBUG=${WINEDEBUG:--all}
export WINEPREFIX=${WINEPREFIX:-$AE_ROOT/build/wineprefix}
# The prefix of the CD tests, beside the main one: the only one with CD
# drives (the fixture drives of tests/support/make_cd_fixtures.py, whose
# folders the 64-bit build makes in AE_CD_DRIVES).
export AE_CD_WINEPREFIX=${AE_CD_WINEPREFIX:-$WINEPREFIX-cd}
export AE_CD_DRIVES=${AE_CD_DRIVES:-$AE_ROOT/build/x64/cdroms}
export WINEARCH=win64

step() { printf '== %s\n' "$*" >&2; }
die() { printf 'error: %s\n' "$*" >&2; exit 1; }

# Runs a command as root, through sudo when we are not root already.
as_root() {
    if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi
}
