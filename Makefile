# Top-level commands. Each does the whole set-up it needs on a fresh machine.
#   make test   install, build both targets and the native sanitizer build,
#               run every test under Wine, the native tests and every fuzz
#               target once over its seeds and regression inputs
#   make run    install, build, start the editor under Wine
#   make bench  install, build, run the benchmarks
#   make fuzz   install, build the native sanitizer build, run every fuzz
#               target FUZZ_SECONDS (60) each; findings go to
#               ~/.cache/audioeditor/fuzz/<target>/
SHELL := /bin/bash
.ONESHELL:
.SHELLFLAGS := -eo pipefail -c
.PHONY: setup deps build build32 native test run bench fuzz clean

BUILD64 := build/x64
BUILD32 := build/x86
BUILDNATIVE := build/native
FUZZ_SECONDS ?= 60

setup:
	@scripts/setup

deps: setup
	@scripts/deps x86_64 >/dev/null
	scripts/deps i686 >/dev/null

build: deps
	@scripts/build x86_64 $(BUILD64)

build32: deps
	@scripts/build i686 $(BUILD32)

native: setup
	@scripts/native $(BUILDNATIVE)

# The Windows tests under Wine, then the native tests and every fuzz target
# once over its seeds and regression inputs.
test: build build32 native
	@scripts/session --own-display ctest --test-dir $(BUILD64) --output-on-failure -j$$(nproc)
	ctest --test-dir $(BUILDNATIVE) --output-on-failure -j$$(nproc)

run: build
	@scripts/run $(BUILD64)/bin/audioeditor.exe

bench: build
	@scripts/session --own-display scripts/bench $(BUILD64)

fuzz: setup
	@scripts/fuzz $(FUZZ_SECONDS)

clean:
	rm -rf build
