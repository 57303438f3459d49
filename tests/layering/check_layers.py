#!/usr/bin/env python3
"""Checks the product code's includes and definitions against the layering table.

    check_layers.py SOURCE_ROOT [TABLE]
    check_layers.py --counts SOURCE_ROOT [TABLE]

TABLE (default SOURCE_ROOT/cmake/layers.txt) has three kinds of lines:

    FOLDER: FOLDER ...      the folders FOLDER's code may include, besides its own
    FOLDER rooms: NAME ...  FOLDER (a row of the first kind, above this line) is
                            one wing kept in the sub-folders FOLDER/NAME, its
                            rooms
    no-windows: PATH ...    folders (ending in /) and files whose code includes
                            no Win32 header, directly or through our own headers

A file belongs to the longest FOLDER of the table that holds it; a folder
named on the right-hand side allows every folder below it too. Every
`#include "a/b.h"` of the product code is checked: it must name an existing
file of the tree, in the file's own folder or one that the table allows.

The code of ui/ is also checked by what it defines and declares, since a
library's wings hold only if each class lives in one of them:
  - a member body `X::f` outside a class lies in the folder (wing) of the
    header that declares X;
  - a forward declaration `class X;` names a class of the file's own folder
    or of one the table allows it.

The rooms of a wing are parts of the one wing: they include one another
freely, and a member body or forward declaration in one room of a class of
another is in its wing. Every file of the wing must lie in one of its rooms
(a file left in the wing's own folder, or in a sub-folder the line does not
list, is an error), and every room listed must exist.

Every error names the file and line. Exit status 1 when there are errors.
--counts prints, per library of ui/, the bodies outside their class's wing,
the forward declarations that point up the table and the include knots of
each wing (units that reach each other through includes), and checks nothing.
"""
import collections
import os
import re
import sys

# The product code: the folders whose includes are checked. Tests, benchmarks
# and generators may include what they test.
PRODUCT_ROOTS = ("platform", "engine", "imaging", "cdnet", "skin", "ui", "appmodel", "audioops", "app")
SOURCE_SUFFIXES = (".h", ".hpp", ".inl", ".c", ".cc", ".cpp")
HEADER_SUFFIXES = (".h", ".hpp", ".inl")

# The code whose definitions and forward declarations are checked: the
# libraries of ui/, each divided into wings.
DEFINITION_ROOTS = ("ui",)

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
# Headers of the Win32 API (and the C runtime's Windows-only ones that pull
# it in). <windows.h> is the one that matters; the others include it.
WIN32_HEADER = re.compile(
    r"^(windows|windowsx|win[a-z0-9_]*|mmsystem|mmreg|msacm|commctrl|commdlg|objidl|objbase|ole2|oleauto|"
    r"olectl|ocidl|unknwn|shlobj|shellapi|shlwapi|shtypes|ws2tcpip|ws2def|mswsock|iphlpapi|uxtheme|dwmapi|"
    r"richedit|imm|dbghelp|psapi|tlhelp32|rpc|rpcndr|propidl|oaidl|wtypes|basetsd|ntdef|guiddef|process)\.h$",
    re.IGNORECASE)


ROOMS = " rooms"


def read_table(path):
    """(rows {folder: folders it may include}, no-windows entries,
    rooms {wing: [sub-folder names]}, errors)."""
    allowed, no_windows, rooms, errors = {}, [], {}, []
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
            elif left.endswith(ROOMS):
                wing = left[:-len(ROOMS)].strip()
                if wing not in allowed:
                    errors.append(f"{path}:{number}: the rooms of {wing}, which is no row above")
                elif wing in rooms:
                    errors.append(f"{path}:{number}: the rooms of {wing} are listed twice")
                elif not names or any("/" in name for name in names):
                    errors.append(f"{path}:{number}: expected '{wing} rooms: sub-folder names...'")
                else:
                    rooms[wing] = names
            elif left in allowed:
                errors.append(f"{path}:{number}: {left} is listed twice")
            else:
                allowed[left] = names
    return allowed, no_windows, rooms, errors


def within(path, folder):
    return path == folder or path.startswith(folder.rstrip("/") + "/")


def layer_of(path, allowed):
    best = None
    for folder in allowed:
        if within(path, folder) and (best is None or len(folder) > len(best)):
            best = folder
    return best


def may_reach(layer, allowed):
    return [layer] + allowed[layer]


def product_files(root):
    for top in PRODUCT_ROOTS:
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            dirs.sort()
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")


def read(root, path, cache={}):
    key = os.path.join(root, path)
    if key not in cache:
        with open(key, encoding="utf-8", errors="replace") as f:
            cache[key] = f.read()
    return cache[key]


def includes(root, path):
    """(line number, '<' or '"', name) of every include of a file."""
    found = []
    for number, line in enumerate(read(root, path).split("\n"), 1):
        match = INCLUDE.match(line)
        if match:
            found.append((number, match.group(1), match.group(2).strip()))
    return found


# ---------------------------------------------------------------------------
# Reading what a file declares and defines. Not a C++ parser: comments,
# literals and preprocessor lines are blanked, the rest is cut into tokens and
# followed by its braces, which is enough for the shapes this code is written
# in: a class's body, a member body outside it, a forward declaration.
# ---------------------------------------------------------------------------

TOKEN = re.compile(r"[A-Za-z_]\w*|::|\d[\w.']*|\S")
CLASS_KEYS = ("class", "struct", "union")


def blank_code(text):
    """The text with comments, string and character literals and preprocessor
    lines blanked out; line breaks stay, so that line numbers do."""
    out, i, n, line_start = [], 0, len(text), True
    while i < n:
        c = text[i]
        if line_start and c == "#":
            while i < n and text[i] != "\n":
                if text[i] == "\\" and text.startswith("\\\n", i):
                    out.append("\n")
                    i += 2
                    continue
                i += 1
            continue
        if text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
            continue
        if text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("\n" * text.count("\n", i, j))
            i = j
            continue
        if text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            k = text.find("(", i + 2)
            delimiter = ")" + text[i + 2:k] + '"'
            j = text.find(delimiter, k)
            j = n if j < 0 else j + len(delimiter)
            out.append('""' + "\n" * text.count("\n", i, j))
            i = j
            continue
        if c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(c + c)
            i = j + 1
            continue
        if c == "\n":
            line_start = True
        elif not c.isspace():
            line_start = False
        out.append(c)
        i += 1
    return "".join(out)


def tokens(text):
    """(token, line) of the code of a text."""
    code = blank_code(text)
    line, last = 1, 0
    for match in TOKEN.finditer(code):
        line += code.count("\n", last, match.start())
        last = match.start()
        yield match.group(), line


def skip_template_head(statement):
    """The statement without a leading `template <...>`."""
    while len(statement) > 1 and statement[0][0] == "template" and statement[1][0] == "<":
        depth, i = 0, 1
        while i < len(statement):
            if statement[i][0] == "<":
                depth += 1
            elif statement[i][0] == ">":
                depth -= 1
                if depth == 0:
                    break
            i += 1
        statement = statement[i + 1:]
    return statement


def class_head(statement):
    """(name, line) of a class whose body opens after this statement, else None."""
    statement = skip_template_head(statement)
    while statement and statement[0][0] in ("public", "protected", "private", ":", "typedef"):
        statement = statement[1:]
    if not statement or statement[0][0] not in CLASS_KEYS:
        return None
    names = [t for t in statement[1:] if re.match(r"[A-Za-z_]", t[0])]
    # `class NAME final : BASE`: the name is the last identifier before the
    # base list (or before the brace when there is none).
    head = []
    for t in statement[1:]:
        if t[0] == ":" or t[0] == "{":
            break
        head.append(t)
    names = [t for t in head if re.match(r"[A-Za-z_]", t[0]) and t[0] not in ("final", "alignas")]
    return names[-1] if names else None


def forward_declaration(statement):
    """(name, line, friend) of `class X;` or `friend class X;`, else None."""
    statement = skip_template_head(statement)
    friend = bool(statement) and statement[0][0] == "friend"
    if friend:
        statement = statement[1:]
    if len(statement) == 2 and statement[0][0] in CLASS_KEYS and re.match(r"[A-Za-z_]\w*$", statement[1][0]):
        return statement[1][0], statement[1][1], friend
    return None


def member_definition(statement):
    """(class path, member, line) of a function body outside its class that
    opens after this statement (`R X::f(...) ... {`), else None."""
    statement = skip_template_head(statement)
    depth = 0
    for i, (token, _) in enumerate(statement):
        if token in "([":
            if depth == 0 and token == "(" and i > 0:
                found = qualified_name_before(statement, i)
                if found:
                    return found
            depth += 1
        elif token in ")]":
            depth -= 1
        elif token == "=" and depth == 0:
            return None   # an initialized variable, not a function
    return None


def qualified_name_before(statement, i):
    j = i - 1
    # operator names: `X::operator==`, `X::operator()`, `X::operator bool`
    k = j
    while k >= 0 and k > i - 4 and statement[k][0] != "operator":
        k -= 1
    if k >= 0 and statement[k][0] == "operator":
        if statement[i - 1][0] == "operator":
            return None   # the first parentheses of `operator()`
        j = k
    elif statement[j][0] == ")" and j >= 2 and statement[j - 1][0] == "(" and statement[j - 2][0] == "operator":
        j -= 2
    member = " ".join(t for t, _ in statement[j:i])
    if not re.match(r"[A-Za-z_~]", member):
        return None
    if j >= 1 and statement[j - 1][0] == "~":
        j -= 1
        member = "~" + member
    line = statement[j][1]
    path = []
    while j >= 2 and statement[j - 1][0] == "::":
        j -= 2
        if statement[j][0] == ">":   # template arguments of the qualifier
            depth = 0
            while j >= 0:
                if statement[j][0] == ">":
                    depth += 1
                elif statement[j][0] == "<":
                    depth -= 1
                    if depth == 0:
                        break
                j -= 1
            j -= 1
        if j < 0 or not re.match(r"[A-Za-z_]\w*$", statement[j][0]):
            break
        path.insert(0, statement[j][0])
    return (path, member, line) if path else None


def scan(text):
    """What a file declares and defines: the classes whose bodies it holds
    (name, line), the member bodies outside a class (class path, member,
    line) and the forward declarations (name, line, friend)."""
    classes, bodies, forwards = [], [], []
    scopes = []   # 'namespace', 'class' or 'code' for each open brace
    statement = []
    for token, line in tokens(text):
        outer = not scopes or scopes[-1] == "namespace"
        if token == "{":
            if scopes and scopes[-1] == "code":
                scopes.append("code")
            elif statement and statement[0][0] in ("namespace", "extern"):
                scopes.append("namespace")
            else:
                name = class_head(statement)
                if name:
                    classes.append(name)
                    scopes.append("class")
                else:
                    if outer:
                        found = member_definition(statement)
                        if found:
                            bodies.append(found)
                    scopes.append("code")
            statement = []
        elif token == "}":
            if scopes:
                scopes.pop()
            statement = []
        elif token == ";":
            if scopes and scopes[-1] == "code":
                statement = []
                continue
            found = forward_declaration(statement)
            if found:
                forwards.append(found)
            statement = []
        elif scopes and scopes[-1] == "code":
            continue
        elif token == ":" and statement and statement[-1][0] in ("public", "protected", "private"):
            statement = []
        else:
            statement.append((token, line))
    return classes, bodies, forwards


class Declarations:
    """Where each class of the product code is declared: the headers that
    hold its body, by name (nested classes live in their outer class's
    header, so the outermost known name of a path decides)."""

    def __init__(self, root, files):
        self.where = collections.defaultdict(list)
        self.scans = {}
        for path in files:
            classes, bodies, forwards = scan(read(root, path))
            self.scans[path] = (classes, bodies, forwards)
            if path.endswith(HEADER_SUFFIXES):
                for name, line in classes:
                    self.where[name].append((path, line))

    def local(self, path):
        return {name for name, _ in self.scans[path][0]}


def definition_findings(root, files, allowed):
    """The bodies outside their class's wing and the forward declarations
    that point up the table, of the code of DEFINITION_ROOTS: lists of
    (kind, file, line, class, text)."""
    declarations = Declarations(root, files)
    found = []
    for path in files:
        if not any(within(path, top) for top in DEFINITION_ROOTS):
            continue
        layer = layer_of(path, allowed)
        if layer is None:
            continue
        local = declarations.local(path)
        _, bodies, forwards = declarations.scans[path]
        for classpath, member, line in bodies:
            name = next((part for part in classpath if part in declarations.where or part in local), None)
            if name is None or name in local:
                continue
            homes = declarations.where[name]
            if any(layer_of(home, allowed) == layer for home, _ in homes):
                continue
            home, home_line = homes[0]
            found.append(("body", path, line, name,
                          f"{'::'.join(classpath)}::{member} is a member body of {name}, which "
                          f"{home}:{home_line} declares in {layer_of(home, allowed)}; "
                          f"it belongs there, not in {layer}"))
        may = may_reach(layer, allowed)
        for name, line, friend in forwards:
            homes = declarations.where.get(name)
            if not homes or name in local:
                continue
            if any(any(within(home, folder) for folder in may) for home, _ in homes):
                continue
            home, home_line = homes[0]
            found.append(("forward", path, line, name,
                          f"{'friend ' if friend else ''}class {name}; names a class of "
                          f"{layer_of(home, allowed)} ({home}:{home_line}), above {layer} in the table"))
    return found


def room_findings(root, files, allowed, rooms, table):
    """The rooms of a wing that do not exist, and the files of a wing with
    rooms that lie in none of them."""
    found = []
    for wing, names in rooms.items():
        for name in names:
            if not os.path.isdir(os.path.join(root, wing, name)):
                found.append(f"{table}: {wing} rooms: {name} ({wing}/{name}) is no folder of the tree")
    for path in files:
        wing = layer_of(path, allowed)
        if wing in rooms and not any(within(path, f"{wing}/{name}") for name in rooms[wing]):
            found.append(f"{path}: lies in {wing} outside its rooms ({' '.join(rooms[wing])}); "
                         f"move it into one of them or list its folder with them in {table}")
    return found


def check(root, table):
    """(files checked, errors)."""
    allowed, no_windows, rooms, errors = read_table(table)
    files = list(product_files(root))
    errors.extend(room_findings(root, files, allowed, rooms, os.path.relpath(table, root)))

    for path in files:
        layer = layer_of(path, allowed)
        if layer is None:
            errors.append(f"{path}: its folder is not in the layering table {os.path.relpath(table, root)}")
            continue
        may = may_reach(layer, allowed)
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

    # Each class in one wing: member bodies and forward declarations.
    for kind, path, line, name, text in definition_findings(root, files, allowed):
        errors.append(f"{path}:{line}: {text}")
    return files, errors


# ---------------------------------------------------------------------------
# Counts for the record (--counts).
# ---------------------------------------------------------------------------

def unit_of(path):
    return path.rsplit(".", 1)[0]


def knots(root, files, allowed):
    """{wing: [sets of units that reach each other through includes]}: a
    unit is a header with its source files, and unit A reaches unit B when a
    file of A includes B's header in the same wing."""
    graph = collections.defaultdict(set)
    wing_units = collections.defaultdict(set)
    for path in files:
        layer = layer_of(path, allowed)
        wing_units[layer].add(unit_of(path))
        for _, kind, name in includes(root, path):
            if kind == '"' and layer_of(name, allowed) == layer and unit_of(name) != unit_of(path):
                graph[unit_of(path)].add(unit_of(name))
    result = {}
    for wing, units in wing_units.items():
        # Tarjan's strongly connected components, iteratively.
        index, low, stack, on, comps, counter = {}, {}, [], set(), [], [0]
        for start in sorted(units):
            if start in index:
                continue
            work = [(start, iter(sorted(graph[start])))]
            index[start] = low[start] = counter[0]
            counter[0] += 1
            stack.append(start)
            on.add(start)
            while work:
                node, children = work[-1]
                child = next(children, None)
                if child is not None:
                    if child not in units:
                        continue
                    if child not in index:
                        index[child] = low[child] = counter[0]
                        counter[0] += 1
                        stack.append(child)
                        on.add(child)
                        work.append((child, iter(sorted(graph[child]))))
                    elif child in on:
                        low[node] = min(low[node], index[child])
                    continue
                work.pop()
                if work:
                    low[work[-1][0]] = min(low[work[-1][0]], low[node])
                if low[node] == index[node]:
                    comp = set()
                    while True:
                        top = stack.pop()
                        on.discard(top)
                        comp.add(top)
                        if top == node:
                            break
                    if len(comp) > 1:
                        comps.append(comp)
        result[wing] = (len(units), comps)
    return result


def counts(root, table):
    allowed, _, _, _ = read_table(table)
    files = list(product_files(root))
    findings = definition_findings(root, files, allowed)
    libraries = sorted({"/".join(p.split("/")[:2]) for p in files if p.startswith("ui/")})
    knotted = knots(root, files, allowed)
    for library in libraries:
        bodies = sum(1 for kind, path, *_ in findings if kind == "body" and within(path, library))
        forwards = sum(1 for kind, path, *_ in findings if kind == "forward" and within(path, library))
        print(f"{library}: {bodies} member bodies outside their class's wing, "
              f"{forwards} forward declarations up the table")
        for wing in sorted(w for w in knotted if w and within(w, library)):
            total, comps = knotted[wing]
            for comp in sorted(comps, key=len, reverse=True):
                print(f"  knot in {wing}: {len(comp)} of {total} units: "
                      f"{' '.join(sorted(u.rsplit('/', 1)[1] for u in comp))}")


def main():
    args = sys.argv[1:]
    if args and args[0] == "--counts":
        if len(args) < 2:
            print(__doc__, file=sys.stderr)
            return 2
        root = os.path.abspath(args[1])
        counts(root, args[2] if len(args) > 2 else os.path.join(root, "cmake", "layers.txt"))
        return 0
    if not args:
        print(__doc__, file=sys.stderr)
        return 2
    root = os.path.abspath(args[0])
    table = args[1] if len(args) > 1 else os.path.join(root, "cmake", "layers.txt")
    files, errors = check(root, table)
    for error in errors:
        print(error)
    print(f"{len(files)} files checked against {os.path.relpath(table, root)}: "
          f"{len(errors)} error{'s' if len(errors) != 1 else ''}")
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
