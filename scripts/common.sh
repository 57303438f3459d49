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
# The classic look: AE_VISUAL_STYLES=0 runs the programs of a session
# (scripts/session, make run, a test run) with visual styles off, as on a
# Windows desktop with the classic or a high-contrast scheme; 1 (the
# default) with Wine's Light theme on, as the prefix is made. With 0 the
# programs run in the classic prefix, a copy of the main one with the theme
# switched off (scripts/session makes it). A test entry that carries
# AE_VISUAL_STYLES=0 in its environment runs in that prefix whatever the
# session's look (scripts/wine-exec).
export AE_VISUAL_STYLES=${AE_VISUAL_STYLES:-1}
case $AE_VISUAL_STYLES in
    0 | 1) ;;
    *) printf 'error: AE_VISUAL_STYLES is 0 (visual styles off) or 1 (on), not "%s"\n' "$AE_VISUAL_STYLES" >&2; exit 1 ;;
esac
export AE_CLASSIC_WINEPREFIX=${AE_CLASSIC_WINEPREFIX:-$WINEPREFIX-classic}
export WINEARCH=win64

# use_huge_pages: the build processes this script starts (compilers, linkers,
# configure scripts) run with their large memory on transparent huge pages:
# glibc's heap through its tunable, and the compilers' own large mappings
# through scripts/hugepages.c, preloaded (built once into AE_CACHE). Page
# faults and TLB misses are dear on the virtual machines the project is
# built on, and a compile takes about a fifth less processor time so. Nothing is
# changed when the kernel has no transparent huge pages or AE_HUGEPAGES=0;
# never used for the programs run under Wine.
use_huge_pages() {
    [ "${AE_HUGEPAGES:-1}" = 1 ] || return 0
    [ -r /sys/kernel/mm/transparent_hugepage/enabled ] || return 0
    ! grep -q '\[never\]' /sys/kernel/mm/transparent_hugepage/enabled || return 0
    local src=$AE_ROOT/scripts/hugepages.c
    local lib
    lib=$AE_CACHE/hugepages/$(sha256sum <"$src" | cut -c1-16).so
    if [ ! -f "$lib" ]; then
        mkdir -p "$(dirname "$lib")"
        clang -O2 -shared -fPIC -o "$lib.$$" "$src" -ldl 2>/dev/null && mv "$lib.$$" "$lib" || {
            rm -f "$lib.$$"
            return 0
        }
    fi
    export LD_PRELOAD=$lib${LD_PRELOAD:+:$LD_PRELOAD}
    export GLIBC_TUNABLES=glibc.malloc.hugetlb=1${GLIBC_TUNABLES:+:$GLIBC_TUNABLES}
}

step() { printf '== %s\n' "$*" >&2; }
die() { printf 'error: %s\n' "$*" >&2; exit 1; }

# Runs a command as root, through sudo when we are not root already.
as_root() {
    if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi
}
