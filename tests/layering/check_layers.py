#!/usr/bin/env python3
"""Checks the product code's includes against the layering table.

    check_layers.py SOURCE_ROOT [TABLE]

TABLE (default SOURCE_ROOT/cmake/layers.txt) has two kinds of lines:

    FOLDER: FOLDER ...      the folders FOLDER's code may include, besides its own
    no-windows: PATH ...    folders (ending in /) and files whose code includes
                            no Win32 header, directly or through our own headers

A file belongs to the longest FOLDER of the table that holds it; a folder
named on the right-hand side allows every folder below it too. Every
`#include "a/b.h"` of the product code is checked: it must name an existing
file of the tree, in the file's own folder or one that the table allows.
Every error names the file and line. Exit status 1 when there are errors.
"""
import os
import re
import sys

# The product code: the folders whose includes are checked. Tests, benchmarks
# and generators may include what they test.
PRODUCT_ROOTS = ("platform", "engine", "imaging", "cdnet", "skin", "ui", "appmodel", "audioops", "app")
SOURCE_SUFFIXES = (".h", ".hpp", ".inl", ".c", ".cc", ".cpp")

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
# Headers of the Win32 API (and the C runtime's Windows-only ones that pull
# it in). <windows.h> is the one that matters; the others include it.
WIN32_HEADER = re.compile(
    r"^(windows|windowsx|win[a-z0-9_]*|mmsystem|mmreg|msacm|commctrl|commdlg|objidl|objbase|ole2|oleauto|"
    r"olectl|ocidl|unknwn|shlobj|shellapi|shlwapi|shtypes|ws2tcpip|ws2def|mswsock|iphlpapi|uxtheme|dwmapi|"
    r"richedit|imm|dbghelp|psapi|tlhelp32|rpc|rpcndr|propidl|oaidl|wtypes|basetsd|ntdef|guiddef|process)\.h$",
    re.IGNORECASE)


def read_table(path):
    allowed, no_windows, errors = {}, [], []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            if ":" not in line:
                errors.append(f"{path}:{number}: expected 'folder: folders...'")
                continue
            left, right = (part.strip() for part in line.split(":", 1))
            names = right.split()
            if left == "no-windows":
                no_windows.extend(names)
            elif left in allowed:
                errors.append(f"{path}:{number}: {left} is listed twice")
            else:
                allowed[left] = names
    return allowed, no_windows, errors


def within(path, folder):
    return path == folder or path.startswith(folder.rstrip("/") + "/")


def layer_of(path, allowed):
    best = None
    for folder in allowed:
        if within(path, folder) and (best is None or len(folder) > len(best)):
            best = folder
    return best


def product_files(root):
    for top in PRODUCT_ROOTS:
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            dirs.sort()
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")


def includes(root, path, cache={}):
    """(line number, '<' or '"', name) of every include of a file."""
    if path not in cache:
        found = []
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                match = INCLUDE.match(line)
                if match:
                    found.append((number, match.group(1), match.group(2).strip()))
        cache[path] = found
    return cache[path]


def check(root, table):
    allowed, no_windows, errors = read_table(table)
    files = list(product_files(root))

    for path in files:
        layer = layer_of(path, allowed)
        if layer is None:
            errors.append(f"{path}: its folder is not in the layering table {os.path.relpath(table, root)}")
            continue
        may = [layer] + allowed[layer]
        for number, kind, name in includes(root, path):
            if kind != '"':
                continue
            where = f"{path}:{number}"
            if "/" not in name:
                errors.append(f'{where}: #include "{name}" names no folder; include from the source root')
                continue
            if not os.path.isfile(os.path.join(root, name)):
                errors.append(f'{where}: #include "{name}" names no file of the tree')
                continue
            if not any(within(name, folder) for folder in may):
                target = layer_of(name, allowed) or name.rsplit("/", 1)[0]
                errors.append(f'{where}: #include "{name}": {layer} may not include {target} '
                              f"(allowed: {' '.join(allowed[layer]) or 'nothing of ours'})")

    # Code marked free of Win32: no Win32 header, directly or through any of
    # our headers it reaches.
    marked = set()
    for entry in no_windows:
        hits = [p for p in files if within(p, entry)]
        if not hits:
            errors.append(f"{os.path.relpath(table, root)}: no-windows entry {entry} names no source of the tree")
        marked.update(hits)

    def first_win32(path, chain, seen):
        """The chain of includes from path to a Win32 header, or None."""
        for number, kind, name in includes(root, path):
            here = chain + [f"{path}:{number}"]
            if kind == "<" and WIN32_HEADER.match(os.path.basename(name)):
                return here, name
            if kind == '"' and name not in seen and os.path.isfile(os.path.join(root, name)):
                seen.add(name)
                found = first_win32(name, here, seen)
                if found:
                    return found
        return None

    for path in sorted(marked):
        found = first_win32(path, [], {path})
        if found:
            chain, header = found
            errors.append(f"{chain[0]}: {path} is marked no-windows but reaches <{header}>"
                          + (f" through {' -> '.join(chain[1:])}" if len(chain) > 1 else ""))
    return files, errors


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    root = os.path.abspath(sys.argv[1])
    table = sys.argv[2] if len(sys.argv) > 2 else os.path.join(root, "cmake", "layers.txt")
    files, errors = check(root, table)
    for error in errors:
        print(error)
    print(f"{len(files)} files checked against {os.path.relpath(table, root)}: "
          f"{len(errors)} error{'s' if len(errors) != 1 else ''}")
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
