# make run   set up what is missing, build, and start the program on a sample document
# make test  set up what is missing, build, and run every test, then again under sanitizers,
#            then a short run of each fuzz target
# make fuzz  run each fuzz target longer (FUZZ_SECONDS each)
BUILD ?= build
SANITIZE_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 300
JOBS ?= $(shell nproc)

.PHONY: all deps build test test-plain test-sanitize fuzz-build fuzz-short fuzz run bench clean

all: build

deps:
	@scripts/install-deps

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

test: test-plain test-sanitize fuzz-short

test-plain: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-sanitize: deps
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=Debug -DRECTOVER_SANITIZE=ON >/dev/null
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j $(JOBS)

# The fuzz targets, built with clang and libFuzzer: a few seconds each under make test,
# FUZZ_SECONDS each (one after another) under make fuzz.
fuzz-build: deps
	CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRECTOVER_FUZZ=ON >/dev/null
	cmake --build $(FUZZ_BUILD) -j $(JOBS)

fuzz-short: fuzz-build
	ctest --test-dir $(FUZZ_BUILD) --output-on-failure -j $(JOBS)

fuzz: fuzz-build
	cmake -S . -B $(FUZZ_BUILD) -DRECTOVER_FUZZ_SECONDS=$(FUZZ_SECONDS) >/dev/null
	ctest --test-dir $(FUZZ_BUILD) --output-on-failure -j $(JOBS) --timeout $$(( $(FUZZ_SECONDS) + 120 )); \
	  status=$$?; cmake -S . -B $(FUZZ_BUILD) -DRECTOVER_FUZZ_SECONDS=4 >/dev/null; exit $$status

run: build
	cd examples && ../$(BUILD)/rectover LETTER

bench: build
	bench/print
	bench/scan
	bench/preview

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD)
