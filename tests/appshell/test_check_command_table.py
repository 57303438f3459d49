#!/usr/bin/env python3
"""The command-table check on planted cases: a small table of three commands
and, for each case, one file of app/ that writes a command's name, place,
key, check group or check state outside the table (found, with its kind), or
that writes what the check must let pass (a comment, a dialog's check box, a
group from a row, the one check writer, the entries that run no command)."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_command_table  # noqa: E402

HEADER = """\
#pragma once
#define AE_MAIN_COMMANDS(X) \\
    X(ActionUndo) X(ActionShowCommandBar) \\
    X(dxBarButtonVibratoClick)
enum class TCommandId : unsigned char { ActionUndo, ActionShowCommandBar, dxBarButtonVibratoClick };
"""

ROWS = """\
const TMainCommand rows[] = {
    {.Id = C::ActionUndo, .Caption = L"&Undo", .Key = L"Ctrl+Z", .Places = {At(B::EditMenu, 10)}},
    {.Id = C::ActionShowCommandBar, .Caption = L"Show", .Check = InGroup(4),
     .Places = {DropDownAt(B::ViewMenu, 60, true, B::SelectPopup, L"&Select", L"dxBarButtonSelect")}},
};
"""

# (what the file holds, the file, its text, the kinds found: empty when it
# must pass).
CASES = [
    ("a command's name", "app/mainform.cpp", 'void F() { RunCommand(L"ActionUndo"); }\n', ["name"]),
    ("a handler's name", "app/chrome.cpp", 'auto h = FindHandler(L"dxBarButtonVibratoClick");\n', ["name"]),
    ("a command's bar item", "app/mainform.cpp", 'void F() { Item(L"dxBarButtonShowCommandBar"); }\n', ["name"]),
    ("an item a row's place names", "app/mainform.cpp", 'void F() { Item(L"dxBarButtonSelect"); }\n', ["name"]),
    ("a place in a bar", "app/chrome.cpp", "const TCommandPlace p = LineAt(B::FileMenu, 10);\n", ["place"]),
    ("a place with the bar's full name", "app/chrome.cpp", "auto p = At(TMainBar::EditMenu, 5);\n", ["place"]),
    ("a key as text", "app/mainbuild.cpp", 'const wchar_t* key = L"Shift+Ctrl+B";\n', ["key"]),
    ("a function key as text", "app/mainbuild.cpp", 'const wchar_t* key = L"F9";\n', ["key"]),
    ("a shortcut from a literal", "app/mainbuild.cpp", "void F() { a->SetShortCut(TextToShortCut(L\"\")); }\n",
     ["key"]),
    ("a check group from a number", "app/barchrome.cpp", "void F() { button->SetGroupIndex(4); }\n", ["group"]),
    ("a button put down by hand", "app/mainform.cpp",
     "void TMainForm::ToggleAxis(TCommandId id) {\n    chrome_->SetButtonDown(BarItemName(MainCommand(id)), true);\n}\n",
     ["check"]),
    ("an action checked by hand", "app/mainform.cpp",
     "void TMainForm::Show() {\n    Act(TCommandId::ActionShowCommandBar)->SetChecked(true);\n}\n", ["check"]),
    ("an action checked through a variable", "app/mainform.cpp",
     "void TMainForm::Show() {\n    TAction* a = Act(TCommandId::ActionShowCommandBar);\n"
     "    a->SetChecked(!a->Checked());\n}\n", ["check"]),
    ("an action of the marker host checked", "app/mainmarkers.cpp",
     "void Host::Run() {\n    TAction* found = form_.FindAction(name);\n    found->SetChecked(true);\n}\n", ["check"]),
    # What passes.
    ("names in comments", "app/mainform.cpp", "// RunCommand(L\"ActionUndo\") and L\"Ctrl+Z\"\n/* At(B::FileMenu, 1) */\n",
     []),
    ("names by their TCommandId", "app/mainform.cpp",
     "void TMainForm::F() {\n    RunCommand(TCommandId::ActionUndo);\n"
     "    SetCommandChecked(TCommandId::ActionShowCommandBar, true);\n}\n", []),
    ("the one check writer", "app/mainbuild.cpp",
     "void TMainForm::SetCommandChecked(TCommandId id, bool checked) {\n    Act(id)->SetChecked(checked);\n"
     "    chrome_->SetButtonDown(BarItemName(MainCommand(id)), checked);\n}\n", []),
    ("a dialog's check box", "app/appdialogs.cpp", "void TOptions::Load() {\n    CheckBoxPlay->SetChecked(true);\n}\n",
     []),
    ("a variable that is no action", "app/mainform.cpp",
     "void TMainForm::F() {\n    TAction* a = Act(TCommandId::ActionUndo);\n}\nvoid TMainForm::G() {\n"
     "    a->SetChecked(true);\n}\n", []),
    ("groups and keys from the rows", "app/barchrome.cpp",
     "void F() {\n    button->SetGroupIndex(entry.CheckGroup);\n    a->SetShortCut(TextToShortCut(c.Key));\n}\n", []),
    ("the entries that run no command", "app/mainmenus.cpp",
     'const TOtherEntry kOther[] = {{LineAt(B::FileMenu, 120, L"Recent"), L"dxBarMRUFiles", L"dxBarMRUFiles"}};\n',
     []),
    ("other forms' own actions and captions", "app/loadcd.cpp",
     'void F() { PlaceAction(this, list, L"ActionRefresh", L"&Refresh"); Caption(L"End"); }\n', []),
]


class CommandTableCheckTest(unittest.TestCase):
    def tree(self, files):
        root = tempfile.mkdtemp(prefix="command-table-")
        for path, text in files.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                f.write(text)
        return root

    def kinds(self, files):
        errors = check_command_table.check(self.tree({"app/maincommands.h": HEADER, "app/maincommands.cpp": ROWS,
                                                      **files}))
        return [error.split(": ")[1] for error in errors], errors

    def test_the_table_itself_passes(self):
        self.assertEqual(self.kinds({})[0], [])

    def test_planted_cases(self):
        for what, path, text, expected in CASES:
            with self.subTest(what):
                kinds, errors = self.kinds({path: text})
                self.assertEqual(kinds, expected, errors)
                for error in errors:
                    self.assertTrue(error.startswith(path + ":"), error)

    def test_errors_name_the_line(self):
        _, errors = self.kinds({"app/mainform.cpp": "\n\nvoid F() {\n    Item(L\"dxBarButtonUndo\");\n}\n"})
        self.assertEqual(len(errors), 1)
        self.assertTrue(errors[0].startswith("app/mainform.cpp:4: name:"), errors)

    def test_a_table_without_its_list_is_refused(self):
        root = self.tree({"app/maincommands.h": "#pragma once\n", "app/maincommands.cpp": ROWS})
        with self.assertRaises(SystemExit):
            check_command_table.check(root)


if __name__ == "__main__":
    unittest.main()
