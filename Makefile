# Top-level commands. Each does the whole set-up it needs on a fresh machine.
#   make test   install, build both targets, run every test under Wine
#   make run    install, build, start the editor under Wine
#   make bench  install, build, run the benchmarks
SHELL := /bin/bash
.ONESHELL:
.SHELLFLAGS := -eo pipefail -c
.PHONY: setup deps build build32 test run bench clean

BUILD64 := build/x64
BUILD32 := build/x86

setup:
	@scripts/setup

deps: setup
	@scripts/deps x86_64 >/dev/null
	scripts/deps i686 >/dev/null

build: deps
	@scripts/build x86_64 $(BUILD64)

build32: deps
	@scripts/build i686 $(BUILD32)

test: build build32
	@scripts/session --own-display ctest --test-dir $(BUILD64) --output-on-failure -j$$(nproc)

run: build
	@scripts/run $(BUILD64)/bin/audioeditor.exe

bench: build
	@scripts/session --own-display scripts/bench $(BUILD64)

clean:
	rm -rf build
