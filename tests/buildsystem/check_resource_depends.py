#!/usr/bin/env python3
"""check_resource_depends.py BUILD_DIR

For every compiled resource script the build has made (a .res object),
the dependencies the build recorded for it (ninja -t deps) must name each
script the source includes with #include "...", and those scripts' own
includes in turn. Fails when no compiled script has recorded dependencies
at all: then a change in an included script would leave a stale resource.
"""
import os
import re
import subprocess
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def recorded_deps(build_dir):
    """{target: [dependency paths]} of the .res targets, as ninja recorded them."""
    out = subprocess.run(["ninja", "-C", build_dir, "-t", "deps"], check=True, capture_output=True,
                         text=True).stdout
    deps, target = {}, None
    for line in out.splitlines():
        if line and not line[0].isspace():
            name = line.split(":", 1)[0]
            target = name if name.endswith(".res") else None
            if target:
                deps[target] = []
        elif target and line.strip():
            deps[target].append(os.path.normpath(os.path.join(build_dir, line.strip())))
    return deps


def includes(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return INCLUDE.findall(f.read())


def main():
    build_dir = os.path.abspath(sys.argv[1])
    deps = recorded_deps(build_dir)
    problems, checked = [], 0
    for target, paths in sorted(deps.items()):
        scripts = [p for p in paths if p.endswith(".rc")]
        if not scripts:
            continue
        source = scripts[0]
        names = {os.path.basename(p) for p in paths}
        seen, pending = set(), [source]
        while pending:
            script = pending.pop()
            if script in seen or not os.path.exists(script):
                continue
            seen.add(script)
            for name in includes(script):
                if not name.endswith(".rc"):
                    continue
                checked += 1
                if os.path.basename(name) not in names:
                    problems.append(f"{target}: {os.path.relpath(script)} includes {name}, not among its dependencies")
                found = [p for p in paths if os.path.basename(p) == os.path.basename(name)]
                pending.extend(found)
    if not deps or checked == 0:
        problems.append("no compiled resource script has recorded the scripts it includes")
    for problem in problems:
        print(problem)
    print(f"{len(deps)} compiled resource scripts, {checked} included scripts checked")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
