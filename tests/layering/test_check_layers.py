#!/usr/bin/env python3
"""The layering checker against planted cases in its own fixture tree.

Each case copies fixture/ (two libraries of ui/, each with a low and a high
wing, the bars with a middle wing kept in two rooms, model and windows, that
include one another and hold bodies of one another's classes; it passes as it
is), plants or replaces files, and runs the checker:
a case names the errors it expects (by a part of their text, file and line
included) or none.
"""
import os
import shutil
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import check_layers  # noqa: E402

FIXTURE = os.path.join(HERE, "fixture")

HIGH_BODY = '#include "ui/lib/high/user.h"\n\nvoid TThing::Stop() {}\n'

# (name, {file: text}, expected error parts). A file's text replaces the
# fixture's or adds a file.
CASES = [
    ("the fixture as it is", {}, []),

    # Member bodies in the wrong wing.
    ("a body of a low class in the high wing", {"ui/lib/high/stop.cpp": HIGH_BODY},
     ["ui/lib/high/stop.cpp:3: TThing::Stop is a member body of TThing, which ui/lib/low/thing.h:4 declares "
      "in ui/lib/low; it belongs there, not in ui/lib/high"]),
    ("a body of a high class in the low wing",
     {"ui/lib/low/extra.cpp": "void TUser::Leave(int a,\n                 int b) const {}\n"},
     ["ui/lib/low/extra.cpp:1: TUser::Leave is a member body of TUser"]),
    ("a constructor with an initializer list in the wrong wing",
     {"ui/lib/high/stop.cpp": "TThing::TThing(int a) : base_(a), list_{1, 2} { Run(); }\n"},
     ["ui/lib/high/stop.cpp:1: TThing::TThing is a member body of TThing"]),
    ("a destructor in the wrong wing", {"ui/lib/high/stop.cpp": "TThing::~TThing() {}\n"},
     ["ui/lib/high/stop.cpp:1: TThing::~TThing is a member body"]),
    ("an operator in the wrong wing",
     {"ui/lib/high/stop.cpp": "bool TThing::operator<(const TThing&) const { return false; }\n"
                              "int TThing::operator()(int a) { return a; }\n"},
     ["ui/lib/high/stop.cpp:1: TThing::operator <", "ui/lib/high/stop.cpp:2: TThing::operator ( )"]),
    ("a body of a nested class in the wrong wing",
     {"ui/lib/high/stop.cpp": "void TThing::TPart::Bend() {}\n"},
     ["ui/lib/high/stop.cpp:1: TThing::TPart::Bend is a member body of TThing"]),
    ("a template's body in the wrong wing",
     {"ui/lib/high/stop.cpp": "template <class T>\nT TBox<T>::Take() { return value_; }\n"},
     ["ui/lib/high/stop.cpp:2: TBox::Take is a member body of TBox, which ui/lib/low/thing.h:17"]),
    ("an inline body in a header of the wrong wing",
     {"ui/lib/high/inline.h": "#pragma once\n#include \"ui/lib/low/thing.h\"\n\ninline void TThing::Nap() {}\n"},
     ["ui/lib/high/inline.h:4: TThing::Nap is a member body"]),
    ("a body of a class of another library",
     {"ui/bars/high/bar.cpp": '#include "ui/bars/high/bar.h"\n\nvoid TBar::Show() {}\nvoid TUser::Wave() {}\n'},
     ["ui/bars/high/bar.cpp:4: TUser::Wave is a member body of TUser, which ui/lib/high/user.h:9 declares"]),

    # Includes and forward declarations up the table.
    ("an upward include",
     {"ui/lib/low/thing.cpp": '#include "ui/lib/low/thing.h"\n#include "ui/lib/high/user.h"\n'},
     ['ui/lib/low/thing.cpp:2: #include "ui/lib/high/user.h": ui/lib/low may not include ui/lib/high']),
    ("an upward forward declaration",
     {"ui/lib/low/ahead.h": "#pragma once\n\nclass TUser;\nstruct TThing;\n"},
     ["ui/lib/low/ahead.h:3: class TUser; names a class of ui/lib/high (ui/lib/high/user.h:9), "
      "above ui/lib/low in the table"]),
    ("an upward friend declaration",
     {"ui/lib/low/ahead.h": "#pragma once\n\nclass TPal {\n    friend class TUser;\n};\n"},
     ["ui/lib/low/ahead.h:4: friend class TUser; names a class of ui/lib/high"]),
    ("a forward declaration into another library's wing",
     {"ui/bars/low/ahead.h": "#pragma once\n\nclass TThing;\n"},
     ["ui/bars/low/ahead.h:3: class TThing; names a class of ui/lib/low"]),

    # The rooms of a wing.
    ("an upward include from a room",
     {"ui/bars/mid/model/doc.cpp": '#include "ui/bars/mid/model/doc.h"\n#include "ui/bars/high/bar.h"\n'},
     ['ui/bars/mid/model/doc.cpp:2: #include "ui/bars/high/bar.h": ui/bars/mid may not include ui/bars/high']),
    ("an upward forward declaration from a room",
     {"ui/bars/mid/windows/ahead.h": "#pragma once\n\nclass TBar;\nclass TDoc;\n"},
     ["ui/bars/mid/windows/ahead.h:3: class TBar; names a class of ui/bars/high"]),
    ("a body of a room's class outside the wing",
     {"ui/bars/high/bar.cpp": '#include "ui/bars/high/bar.h"\n\nvoid TBar::Show() {}\nvoid TDoc::Print() {}\n'},
     ["ui/bars/high/bar.cpp:4: TDoc::Print is a member body of TDoc, which ui/bars/mid/model/doc.h:9 declares "
      "in ui/bars/mid; it belongs there, not in ui/bars/high"]),
    ("a body of a lower wing's class in a room",
     {"ui/bars/mid/windows/extra.cpp": "void TItem::Erase() {}\n"},
     ["ui/bars/mid/windows/extra.cpp:1: TItem::Erase is a member body of TItem, which ui/bars/low/item.h:3"]),
    ("files of a wing outside its rooms",
     {"ui/bars/mid/stray.cpp": "void TDoc::Reopen() {}\n",
      "ui/bars/mid/painter/paint.h": "#pragma once\n",
      "ui/bars/mid/models/extra.cpp": "\n"},
     ["ui/bars/mid/stray.cpp: lies in ui/bars/mid outside its rooms (model windows)",
      "ui/bars/mid/painter/paint.h: lies in ui/bars/mid outside its rooms",
      "ui/bars/mid/models/extra.cpp: lies in ui/bars/mid outside its rooms"]),
    ("a listed room that does not exist",
     {"layers.txt": "ui/lib:\nui/lib/low:\nui/lib/high: ui/lib/low\nui/bars:\nui/bars/low:\n"
                    "ui/bars/mid: ui/bars/low\nui/bars/mid rooms: model windows painter\n"
                    "ui/bars/high: ui/bars/mid ui/bars/low\n"},
     ["layers.txt: ui/bars/mid rooms: painter (ui/bars/mid/painter) is no folder of the tree"]),
    ("rooms of no row, rooms twice and rooms without names in the table",
     {"layers.txt": "ui/lib:\nui/lib/low:\nui/lib/high: ui/lib/low\nui/bars:\nui/bars/low:\n"
                    "ui/bars/side rooms: model\n"
                    "ui/bars/mid: ui/bars/low\nui/bars/mid rooms: model windows\nui/bars/mid rooms: model\n"
                    "ui/bars/low rooms:\n"
                    "ui/bars/high: ui/bars/mid ui/bars/low\n"},
     ["layers.txt:6: the rooms of ui/bars/side, which is no row above",
      "layers.txt:9: the rooms of ui/bars/mid are listed twice",
      "layers.txt:10: expected 'ui/bars/low rooms: sub-folder names...'"]),

    # What is allowed.
    ("bodies and declarations that stay in their wing",
     {"ui/lib/high/more.cpp":
          '#include "ui/lib/high/user.h"\n'
          "// void TThing::Stop() {} in a comment\n"
          "/* class TUser; void TThing::Stop() {} */\n"
          'const wchar_t* kText = L"void TThing::Stop() {}";\n'
          "const int kSizes[] = {TThing::kOne, TThing::kTwo};\n"
          "static int Twice(TThing::Kind kind) { return 2 * kind; }\n"
          "class TLocal { void Go(); };\n"
          "void TLocal::Go() {}\n"
          "class TThing;\n"
          "class TWindow;\n"
          "void TUser::Go2() { auto f = [](TThing::Kind) {}; f(TThing::kTwo); }\n"
          "#define BODY(C) void C::Stop() {}\n",
      "ui/lib/low/more.cpp": "enum class TUser;\nstruct TSize { int cx; };\n"},
     []),
]


class CheckLayersTest(unittest.TestCase):
    def test_planted_cases(self):
        for name, files, errors in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as tmp:
                root = os.path.join(tmp, "tree")
                shutil.copytree(FIXTURE, root)
                for path, text in files.items():
                    os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
                    with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                        f.write(text)
                _, found = check_layers.check(root, os.path.join(root, "layers.txt"))
                for part in errors:
                    self.assertTrue(any(part in error for error in found), f"no error with {part!r} in {found}")
                self.assertEqual(len(found), len(errors), f"errors: {found}")


if __name__ == "__main__":
    unittest.main()
