#!/usr/bin/env python3
"""Which test programs scripts/windows-tests leaves out, on a fixture build
folder: a ninja file that puts a DLL and a data folder beside two programs,
a fixture CD drive, and a stand-in Wine that prints its version.

A program is left out only when it passed before and nothing it depends on
changed; the build's own checks always run.
"""
import importlib.machinery
import importlib.util
import json
import os
import shutil
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
_loader = importlib.machinery.SourceFileLoader("windows_tests", os.path.join(ROOT, "scripts", "windows-tests"))
_spec = importlib.util.spec_from_loader("windows_tests", _loader)
wt = importlib.util.module_from_spec(_spec)
_loader.exec_module(wt)

NINJA = """rule copy
  command = cp $in $out
build bin/runtime.dll: copy src/runtime.dll
build bin/data/.copied: copy src/stamp
build bin/one_test.exe: copy src/one
build bin/two_test.exe: copy src/two
"""


class Fixture:
    def __init__(self):
        self.dir = tempfile.mkdtemp(prefix="windows-tests-")
        self.build = os.path.join(self.dir, "build")
        self.bin = os.path.join(self.build, "bin")
        os.makedirs(os.path.join(self.bin, "data"))
        os.makedirs(os.path.join(self.build, "cdroms", "r"))
        with open(os.path.join(self.build, "build.ninja"), "w") as f:
            f.write(NINJA)
        self.write("bin/runtime.dll", "runtime 1")
        self.write("bin/data/voice", "voice 1")
        self.write("bin/one_test.exe", "program one")
        self.write("bin/two_test.exe", "program two")
        self.write("cdroms/r/track01.cda", "track")
        self.wine = os.path.join(self.dir, "wine64")
        self.set_wine_version("wine-8.0")
        # The session's look (AE_VISUAL_STYLES); None: not set.
        self.visual_styles = None
        self.tests = [self.program("one_test"), self.program("two_test"),
                      {"name": "layering_test", "command": ["python3", os.path.join(ROOT, "tests", "layering",
                                                                                    "check_layers.py")]}]

    def program(self, name):
        return {"name": name,
                "command": [os.path.join(ROOT, "scripts", "wine-exec"), os.path.join(self.bin, name + ".exe")],
                "properties": [{"name": "COST", "value": 10.0}, {"name": "TIMEOUT", "value": 600.0},
                               {"name": "WORKING_DIRECTORY", "value": self.bin}]}

    def write(self, rel, text):
        with open(os.path.join(self.build, rel), "w") as f:
            f.write(text)

    def set_wine_version(self, version):
        with open(self.wine, "w") as f:
            f.write(f"#!/bin/sh\necho {version}\n")
        os.chmod(self.wine, 0o755)

    def keys(self):
        digests = wt.Digests({})
        old = {k: os.environ.get(k) for k in ("WINE64", "AE_CD_DRIVES", "AE_VISUAL_STYLES")}
        os.environ["WINE64"] = self.wine
        os.environ.pop("AE_CD_DRIVES", None)
        os.environ.pop("AE_VISUAL_STYLES", None)
        if self.visual_styles is not None:
            os.environ["AE_VISUAL_STYLES"] = self.visual_styles
        try:
            shared = wt.shared_inputs(self.build, digests)
        finally:
            for k, v in old.items():
                if v is None:
                    os.environ.pop(k, None)
                else:
                    os.environ[k] = v
        return {t["name"]: wt.program_key(t, shared, digests) for t in self.tests}

    def close(self):
        shutil.rmtree(self.dir)


def set_property(test, name, value):
    test["properties"] = [p for p in test["properties"] if p["name"] != name] + [{"name": name, "value": value}]


# (what changes, the change, the programs it reruns).
CHANGES = [
    ("nothing", lambda fx: None, []),
    ("a touch of a program, its bytes unchanged",
     lambda fx: os.utime(os.path.join(fx.bin, "one_test.exe"), (1, 1)), []),
    ("a picture a test wrote beside the programs", lambda fx: fx.write("bin/one_test-shot.png", "shot"), []),
    ("the order ctest is given", lambda fx: set_property(fx.tests[0], "COST", 99.0), []),
    ("one program's bytes", lambda fx: fx.write("bin/one_test.exe", "program one, changed"), ["one_test"]),
    ("a DLL beside the programs", lambda fx: fx.write("bin/runtime.dll", "runtime 2"), ["one_test", "two_test"]),
    ("a file of a data folder beside them", lambda fx: fx.write("bin/data/voice", "voice 2"),
     ["one_test", "two_test"]),
    ("a fixture CD", lambda fx: fx.write("cdroms/r/track01.cda", "track 2"), ["one_test", "two_test"]),
    ("the Wine version", lambda fx: fx.set_wine_version("wine-9.0"), ["one_test", "two_test"]),
    ("the session's look named as the default", lambda fx: setattr(fx, "visual_styles", "1"), []),
    ("the session's look: visual styles off", lambda fx: setattr(fx, "visual_styles", "0"),
     ["one_test", "two_test"]),
    ("one program's environment",
     lambda fx: set_property(fx.tests[1], "ENVIRONMENT", ["AE_CD_PREFIX=1"]), ["two_test"]),
    ("one program's command line", lambda fx: fx.tests[0]["command"].append("--gtest_repeat=2"), ["one_test"]),
]


class LeftOutPrograms(unittest.TestCase):
    def setUp(self):
        self.fx = Fixture()
        self.addCleanup(self.fx.close)

    def test_only_a_program_whose_inputs_changed_runs_again(self):
        for what, change, rerun in CHANGES:
            with self.subTest(what):
                fx = Fixture()
                self.addCleanup(fx.close)
                before = fx.keys()
                passed = wt.updated_record({}, before, list(before), {n: True for n in before})
                change(fx)
                to_run, left_out = wt.programs_to_run(fx.tests, fx.keys(), passed, run_all=False)
                self.assertEqual(to_run, rerun + ["layering_test"])
                self.assertEqual(left_out, sorted({"one_test", "two_test"} - set(rerun)))

    def test_the_build_checks_and_every_program_with_all_asked_for_run_whatever_passed(self):
        keys = self.fx.keys()
        passed = dict(keys)
        self.assertEqual(wt.programs_to_run(self.fx.tests, keys, passed, run_all=False)[0], ["layering_test"])
        self.assertEqual(wt.programs_to_run(self.fx.tests, keys, passed, run_all=True),
                         (["one_test", "two_test", "layering_test"], []))

    def test_a_program_that_failed_or_did_not_report_runs_next_time_and_one_left_out_stays_recorded(self):
        keys = self.fx.keys()
        passed = {"one_test": keys["one_test"], "two_test": keys["two_test"], "gone_test": "old"}
        # two_test ran and failed, layering_test ran but no report came back,
        # one_test was left out.
        record = wt.updated_record(passed, keys, ["two_test", "layering_test"], {"two_test": False})
        self.assertEqual(record, {"one_test": keys["one_test"]})
        self.assertEqual(wt.programs_to_run(self.fx.tests, keys, record, run_all=False)[0],
                         ["two_test", "layering_test"])

    def test_a_second_run_of_a_program_in_another_environment_is_recorded_apart(self):
        # one_test again as the classic-look entry: the same program file and
        # command line, its own name and environment.
        classic = self.fx.program("one_test")
        classic["name"] = "one_test_classic"
        set_property(classic, "ENVIRONMENT", ["AE_VISUAL_STYLES=0"])
        self.fx.tests.insert(1, classic)
        keys = self.fx.keys()
        self.assertNotEqual(keys["one_test"], keys["one_test_classic"])
        # The themed run passed, the classic one failed: only the classic one
        # runs again.
        record = wt.updated_record({}, keys, ["one_test", "one_test_classic", "two_test"],
                                   {"one_test": True, "one_test_classic": False, "two_test": True})
        self.assertEqual(wt.programs_to_run(self.fx.tests, keys, record, run_all=False),
                         (["one_test_classic", "layering_test"], ["one_test", "two_test"]))
        # A change of the program runs both entries again.
        record = wt.updated_record(record, keys, ["one_test_classic"], {"one_test_classic": True})
        self.fx.write("bin/one_test.exe", "program one, changed")
        self.assertEqual(wt.programs_to_run(self.fx.tests, self.fx.keys(), record, run_all=False)[0],
                         ["one_test", "one_test_classic", "layering_test"])

    def test_digests_are_read_again_only_for_a_file_whose_size_or_time_changed(self):
        path = os.path.join(self.fx.bin, "one_test.exe")
        first = wt.Digests({})
        digest = first.of(path)
        # A remembered digest is trusted while size and time stand: the
        # planted one shows it was not read again.
        remembered = {path: first.seen[path][:2] + ["planted"]}
        self.assertEqual(wt.Digests(remembered).of(path), "planted")
        self.fx.write("bin/one_test.exe", "program one, changed")
        self.assertNotEqual(wt.Digests(remembered).of(path), digest)
        self.assertNotEqual(wt.Digests(remembered).of(path), "planted")


class CtestReport(unittest.TestCase):
    def test_only_a_program_run_to_a_pass_counts_as_passed(self):
        report = """<?xml version="1.0" encoding="UTF-8"?>
<testsuite name="x" tests="4">
  <testcase name="good" status="run"><system-out>ok</system-out></testcase>
  <testcase name="bad" status="fail"><failure message=""/></testcase>
  <testcase name="off" status="disabled"><skipped message="Disabled"/></testcase>
  <testcase name="missing" status="notrun"><skipped message="Not run"/></testcase>
</testsuite>
"""
        with tempfile.NamedTemporaryFile("w", suffix=".xml", delete=False) as f:
            f.write(report)
        self.addCleanup(os.remove, f.name)
        self.assertEqual(wt.junit_results(f.name), {"good": True, "bad": False, "off": False, "missing": False})


if __name__ == "__main__":
    unittest.main()
