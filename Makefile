# make run        set up what is missing, build the two programs (not the tests), and start
#                 rectover on a sample document
# make test       set up what is missing, build everything, and run every test, then again
#                 under sanitizers, then a short run of each fuzz target
# make fuzz       run each fuzz target longer (FUZZ_SECONDS each)
# make install    build the programs and install them with their manual pages and documents
#                 under PREFIX (default /usr/local), inside DESTDIR when given
# make uninstall  remove what make install put there
# make deb        build the Debian package build/rectover_VERSION_ARCH.deb
BUILD ?= build
SANITIZE_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 300
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
DESTDIR ?=

# What make install and make deb install: the programs (the spooler's filter too), the manual pages
# and the changelog.
INSTALLED_TARGETS = rectover rectover-preview rectover-cups manpages changelog
destdir = $(if $(DESTDIR),$(abspath $(DESTDIR)))

.PHONY: all deps configure build programs test test-plain test-sanitize run install uninstall \
        deb fuzz-build fuzz-short fuzz bench clean

all: build

deps:
	@scripts/install-deps

# Configures the build directory when it is not yet (cmake --build configures again by itself
# when a CMakeLists.txt changes).
configure: deps
	@[ -f $(BUILD)/CMakeCache.txt ] || cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	cmake --build $(BUILD) -j $(JOBS)

programs: configure
	cmake --build $(BUILD) -j $(JOBS) --target $(INSTALLED_TARGETS)

test: test-plain test-sanitize fuzz-short

test-plain: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-sanitize: deps
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=Debug -DRECTOVER_SANITIZE=ON >/dev/null
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j $(JOBS)

run: programs
	cd examples && $(abspath $(BUILD))/rectover LETTER

install: programs
	DESTDIR="$(destdir)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# Removes every file an install with the same PREFIX and DESTDIR puts there (found by
# installing into a scratch directory; the spooler's filter lies outside PREFIX), then the
# directories of our own that are left empty.
uninstall: programs
	@rm -rf $(BUILD)/uninstall
	@DESTDIR="$(abspath $(BUILD))/uninstall" cmake --install $(BUILD) --prefix "$(PREFIX)" >/dev/null
	@cd "$(BUILD)/uninstall" && \
	  find . ! -type d | sed 's|^\.||' | while IFS= read -r f; do \
	    if [ -e "$(destdir)$$f" ] || [ -L "$(destdir)$$f" ]; then \
	      echo "-- Removing: $(destdir)$$f"; rm -f "$(destdir)$$f"; \
	    fi; \
	  done; \
	  find . -depth -type d -path '*/rectover*' | sed 's|^\.||' | while IFS= read -r d; do \
	    rmdir "$(destdir)$$d" 2>/dev/null || true; \
	  done
	@rm -rf $(BUILD)/uninstall

deb: programs
	cd $(BUILD) && cpack -G DEB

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

bench: build
	bench/print
	bench/scan
	bench/preview
	bench/long-run
	bench/cups

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD)
