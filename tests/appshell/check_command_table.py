#!/usr/bin/env python3
"""Checks that the main window's code reaches its commands through the
command table alone.

    check_command_table.py SOURCE_ROOT

The command table is the one place that writes a command's name (the list
AE_MAIN_COMMANDS of app/maincommands.h), its places in the menus, toolbars
and popups, its designed key and its check group (the rows of
app/maincommands.cpp). The rest of app/ names a command by its TCommandId and
writes a check command's state through TMainForm::SetCommandChecked alone.
In every other file of app/ this script finds, naming file and line:

  name    a string literal that is a command's name ("ActionUndo") or the
          name of a command's bar item ("dxBarButtonUndo", or an item that a
          row's place names);
  place   a place in a bar (At, LineAt or DropDownAt on a TMainBar) outside
          app/mainmenus.cpp, which places the entries that run no command;
  key     a key written as text ("Ctrl+Z", "F9", "Esc"), or a shortcut set
          from a literal (SetShortCut or TextToShortCut given one);
  group   a check group set from a number (SetGroupIndex given a literal);
  check   a check state written outside TMainForm::SetCommandChecked: a
          call of SetButtonDown, or SetChecked on an action (Act(...),
          FindAction(...) or a variable given one of them).

Not a C++ parser: comments are blanked and literals read as they stand,
which is enough for the shapes this code is written in. Exit status 1 when
it finds any.
"""
import os
import re
import sys

TABLE_HEADER = "app/maincommands.h"
TABLE_ROWS = "app/maincommands.cpp"
# The one file besides the table that places entries in the bars: those that
# run no command (the recent files, the context menu's Effect sub-menu).
OTHER_PLACES = "app/mainmenus.cpp"
# The one routine that writes a check command's state.
CHECK_WRITER = "TMainForm::SetCommandChecked"
SOURCE_SUFFIXES = (".h", ".cpp")

LITERAL = re.compile(r'L?"((?:[^"\\\n]|\\.)*)"')
PLACE = re.compile(r"\b(At|LineAt|DropDownAt)\s*\(\s*(?:B|TMainBar)::")
KEY_TEXT = re.compile(r"^(?:(?:Shift|Ctrl|Alt)\+)+(?:F\d{1,2}|[A-Z0-9]|[A-Za-z]+)$|"
                      r"^(?:F\d{1,2}|Del|Esc|Space|Ins|BkSp|PgUp|PgDn)$")
SHORTCUT_FROM_LITERAL = re.compile(r"\b(SetShortCut|TextToShortCut)\s*\(\s*L?\"")
GROUP_FROM_NUMBER = re.compile(r"\bSetGroupIndex\s*\(\s*-?\d")
BUTTON_DOWN_CALL = re.compile(r"(?:->|\.)\s*SetButtonDown\s*\(")
# A function body's start: a definition at the start of a line.
DEFINITION = re.compile(r"^[A-Za-z_][^;{}()]*?\b([A-Za-z_]\w*(?:::~?[A-Za-z_]\w*)+)\s*\(")
ACTION_VARIABLE = re.compile(r"\b(\w+)\s*=\s*(?:\w+(?:\.|->))?(?:Act|FindAction)\s*\(")
ACTION_SET_CHECKED = r"(?:\b(?:Act|FindAction)\s*\([^;]*?\)|\b{names})\s*->\s*SetChecked\s*\("


def blank_comments(text):
    """The text with // and /* */ comments blanked; literals and line breaks
    stay, so that line numbers do."""
    out, i, n = [], 0, len(text)
    while i < n:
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
        if text[i] == '"' or (text[i] == "L" and text.startswith('L"', i)):
            match = LITERAL.match(text, i)
            if match:
                out.append(match.group(0))
                i = match.end()
                continue
        out.append(text[i])
        i += 1
    return "".join(out)


def read(root, path):
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
        return f.read()


def command_names(root):
    """The names of AE_MAIN_COMMANDS, in order."""
    text = read(root, TABLE_HEADER)
    match = re.search(r"#define\s+AE_MAIN_COMMANDS\(X\)((?:[^\n]*\\\n)*[^\n]*)", text)
    if not match:
        raise SystemExit(f"error: {TABLE_HEADER}: no AE_MAIN_COMMANDS list")
    return re.findall(r"\bX\((\w+)\)", match.group(1))


def bar_item_name(command):
    """The bar item a command's places show (BarItemName)."""
    stem = command
    for prefix in ("Action", "dxBarButton"):
        if stem.startswith(prefix):
            stem = stem[len(prefix):]
    if len(stem) > 5 and stem.endswith("Click"):
        stem = stem[:-5]
    return "dxBarButton" + stem


def table_item_names(root):
    """The items the rows' drop-down places name (their last argument)."""
    text = blank_comments(read(root, TABLE_ROWS))
    return set(re.findall(r'DropDownAt\([^;]*?,\s*L"(dxBarButton\w+)"\s*\)', text))


def app_files(root):
    for folder, dirs, files in os.walk(os.path.join(root, "app")):
        dirs.sort()
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                path = os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")
                if path not in (TABLE_HEADER, TABLE_ROWS):
                    yield path


def check_file(path, text, names):
    errors = []
    code = blank_comments(text)
    function, action_variables = None, set()
    for number, line in enumerate(code.split("\n"), 1):
        where = f"{path}:{number}"
        definition = DEFINITION.match(line)
        if definition:
            function, action_variables = definition.group(1), set()
        action_variables.update(ACTION_VARIABLE.findall(line))

        for literal in LITERAL.findall(line):
            if literal in names:
                errors.append(f"{where}: name: \"{literal}\" names a command outside the table "
                              f"(name it by its TCommandId)")
            elif KEY_TEXT.match(literal):
                errors.append(f"{where}: key: \"{literal}\" is a key written outside the table")
        if PLACE.search(line) and path != OTHER_PLACES:
            errors.append(f"{where}: place: a place in a bar is written outside the table")
        if SHORTCUT_FROM_LITERAL.search(line):
            errors.append(f"{where}: key: a shortcut is set from a literal outside the table")
        if GROUP_FROM_NUMBER.search(line):
            errors.append(f"{where}: group: a check group is set from a number outside the table")
        if function != CHECK_WRITER:
            pattern = ACTION_SET_CHECKED.format(
                names="(?:" + "|".join(map(re.escape, sorted(action_variables))) + ")" if action_variables
                else "(?!x)x")
            if BUTTON_DOWN_CALL.search(line) or re.search(pattern, line):
                errors.append(f"{where}: check: a check state is written outside {CHECK_WRITER}")
    return errors


def check(root):
    commands = command_names(root)
    names = set(commands) | {bar_item_name(c) for c in commands} | table_item_names(root)
    errors = []
    for path in app_files(root):
        errors.extend(check_file(path, read(root, path), names))
    return errors


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip().split("\n\n")[1], file=sys.stderr)
        return 2
    errors = check(argv[1])
    for error in errors:
        print(error)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
