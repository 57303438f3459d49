# Top-level commands. Each does the whole set-up it needs on a fresh machine.
#   make test   install, build both targets and the native sanitizer build
#               (side by side: make builds), run every test under Wine (from
#               the 64-bit build's end, beside the other builds; a program
#               that passed before with the same program file and inputs is
#               not run again, AE_TEST_ALL=1 runs every one), the native
#               tests and every fuzz target once over its seeds and
#               regression inputs
#   make run    install, build the program alone, start it under Wine
#   make bench  install, build, run the benchmarks
#   make fuzz   install, build the native sanitizer build, run every fuzz
#               target FUZZ_SECONDS (60) each; findings go to
#               ~/.cache/audioeditor/fuzz/<target>/
SHELL := /bin/bash
.ONESHELL:
.SHELLFLAGS := -eo pipefail -c
.PHONY: setup deps deps64 deps32 build build32 native builds builds-test-windows test test-windows test-native run bench fuzz clean

BUILD64 := build/x64
BUILD32 := build/x86
BUILDNATIVE := build/native
FUZZ_SECONDS ?= 60

setup:
	@scripts/setup

deps: deps64 deps32

deps64: setup
	@scripts/deps x86_64 >/dev/null

deps32: setup
	@scripts/deps i686 >/dev/null

build: deps64
	@scripts/build x86_64 $(BUILD64)

build32: deps32
	@scripts/build i686 $(BUILD32)

native: setup
	@scripts/native $(BUILDNATIVE)

# Every build side by side (scripts/build-all: the 64-bit chain first, the
# 32-bit and native builds on the cores it leaves idle; each phase's lines in
# build/logs/), with the Windows tests under Wine as soon as the 64-bit build
# is done (the 32-bit and native builds finish beside them), then the native
# tests and every fuzz target once over its seeds and regression inputs.
test: builds-test-windows
	@$(MAKE) --no-print-directory test-native

builds: setup
	@scripts/build-all $(BUILD64) $(BUILD32) $(BUILDNATIVE)

builds-test-windows: setup
	@scripts/build-all --windows-tests $(BUILD64) $(BUILD32) $(BUILDNATIVE)

# The two halves of the test run alone, on what is built (the Windows tests
# through scripts/windows-tests, as make test runs them).
test-windows:
	@scripts/windows-tests $(BUILD64)

test-native:
	ctest --test-dir $(BUILDNATIVE) --output-on-failure -j$$(nproc)

# Only the 64-bit dependencies and the program itself (with the data files
# beside it), not the tests and benchmarks.
run: deps64
	@scripts/build x86_64 $(BUILD64) audioeditor
	scripts/run $(BUILD64)/bin/audioeditor.exe

bench: build
	@scripts/session --own-display scripts/bench $(BUILD64)

fuzz: setup
	@scripts/fuzz $(FUZZ_SECONDS)

clean:
	rm -rf build
