# SPDX-License-Identifier: MIT
# Thin wrapper over CMake for the everyday commands; CMake does the building.
BUILD_DIR ?= build
SANITIZE_DIR ?= build-sanitize
FUZZ_DIR ?= build-fuzz
WINDOWS_DIR ?= build-windows
FUZZ_SECONDS ?= 60
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
FILE ?= examples/sampler.txt
EXT ?=
# FILE and EXT reach the shell in single quotes, so spaces and other
# characters in them stay as they are.
quote = '$(subst ','\'',$(1))'

.PHONY: all build run test sanitize valgrind fuzz fuzz-run bench windows windows-test \
  install-check plain-check package package-check man-check windows-package fuzz-gate-check clean

all: build

# Builds the tool; the tests too when GoogleTest is installed.
build:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DCRATEWISE_REQUIRE_TESTS=OFF $(CMAKE_FLAGS)
	cmake --build $(BUILD_DIR) -j $(JOBS)

# The tool writes into the current directory, so it runs inside out/ and is
# given the input's path as seen from there.
run: build
	rm -rf out && mkdir out
	input=$(call quote,$(FILE)); case "$$input" in /*) ;; *) input="../$$input" ;; esac; \
	  cd out && ../$(BUILD_DIR)/cratewise "$$input" $(if $(EXT),$(call quote,$(EXT)))

# The tests are required here, and warnings are errors.
test:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DCRATEWISE_REQUIRE_TESTS=ON \
	  -DCRATEWISE_WERROR=ON
	cmake --build $(BUILD_DIR) -j $(JOBS)
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

sanitize:
	cmake -S . -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=Debug -DCRATEWISE_SANITIZE=ON \
	  -DCRATEWISE_REQUIRE_TESTS=ON -DCRATEWISE_WERROR=ON
	cmake --build $(SANITIZE_DIR) -j $(JOBS)
	ctest --test-dir $(SANITIZE_DIR) --output-on-failure -j $(JOBS)

# The end-to-end tests with every run of the tool under memcheck: any leak or
# invalid access makes the tool's status 99 and the test fail.
valgrind: build
	CRATEWISE_RUNNER="valgrind -q --error-exitcode=99 --leak-check=full --show-leak-kinds=all --errors-for-leak-kinds=all" \
	  $(BUILD_DIR)/tests/cratewise_e2e --gtest_brief=1

fuzz:
	cmake -S . -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DCRATEWISE_FUZZ=ON -DCRATEWISE_BUILD_TESTS=OFF -DCRATEWISE_WERROR=ON
	cmake --build $(FUZZ_DIR) -j $(JOBS)

# Runs each fuzzer for FUZZ_SECONDS, seeded with the test fixtures; new
# inputs go to a corpus folder of the build, never into the sources.
fuzz-run: fuzz
	bash fuzz/run.sh $(FUZZ_DIR) $(FUZZ_SECONDS)

# The fuzz gate must go red on a finding: with a deliberately wrong model
# every fuzzer must fail, alone and with jobs.
fuzz-gate-check: fuzz
	bash fuzz/check_gate.sh $(FUZZ_DIR)

# cratewise.exe for 64-bit Windows, cross-compiled with MinGW-w64.
windows:
	cmake -S . -B $(WINDOWS_DIR) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
	  -DCMAKE_BUILD_TYPE=Release -DCRATEWISE_BUILD_TESTS=OFF -DCRATEWISE_BUILD_BENCH=OFF \
	  -DCRATEWISE_WERROR=ON
	cmake --build $(WINDOWS_DIR) -j $(JOBS)

# The end-to-end tests again, with every run of the tool being cratewise.exe
# under wine.
windows-test: windows build
	LC_ALL=C.UTF-8 WINEDEBUG=-all WINEPREFIX=$(abspath $(WINDOWS_DIR))/wine \
	  CRATEWISE_RUNNER=wine CRATEWISE_PLATFORM=windows \
	  CRATEWISE_BINARY=$(abspath $(WINDOWS_DIR)/cratewise.exe) \
	  $(BUILD_DIR)/tests/cratewise_e2e --gtest_brief=1

# Installs into a scratch prefix and builds a program against the library there.
install-check: build
	bash tests/consumer/run.sh $(BUILD_DIR)

# `make run` as on a machine with only g++, cmake and make: GoogleTest and
# Google Benchmark are hidden from the build, which must still work.
plain-check:
	rm -rf build-plain
	$(MAKE) run BUILD_DIR=build-plain \
	  CMAKE_FLAGS="-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON" \
	  | tee build-plain.log
	grep -q 'GoogleTest not found: the tests are skipped' build-plain.log
	grep -q 'sampler.txt 6 puzzles' build-plain.log
	rm -f build-plain.log

# The Debian package in $(BUILD_DIR).
package: build
	cd $(BUILD_DIR) && cpack

# Its contents, and lintian: any error or warning fails.
package-check: package
	dpkg-deb -c $(BUILD_DIR)/cratewise_*_amd64.deb | tee $(BUILD_DIR)/package-contents.txt
	grep -q ' ./usr/bin/cratewise$$' $(BUILD_DIR)/package-contents.txt
	grep -q ' ./usr/share/man/man1/cratewise.1.gz$$' $(BUILD_DIR)/package-contents.txt
	grep -q ' ./usr/share/doc/cratewise/copyright$$' $(BUILD_DIR)/package-contents.txt
	lintian --fail-on error,warning $(BUILD_DIR)/cratewise_*_amd64.deb

# The man page must pass both groff and mandoc without a single remark.
man-check:
	cmake -S . -B $(BUILD_DIR) >/dev/null
	test -z "$$(groff -man -t -ww -z $(BUILD_DIR)/cratewise.1 2>&1)"
	mandoc -T lint -W style $(BUILD_DIR)/cratewise.1

# A zip for Windows users: the program, the README, the licence and the man
# page as plain text.
windows-package: windows
	rm -rf $(WINDOWS_DIR)/package && mkdir -p $(WINDOWS_DIR)/package/cratewise
	cp $(WINDOWS_DIR)/cratewise.exe README.md LICENSE $(WINDOWS_DIR)/package/cratewise/
	MANWIDTH=80 mandoc -T utf8 $(WINDOWS_DIR)/cratewise.1 | col -bx >$(WINDOWS_DIR)/package/cratewise/cratewise.txt
	cd $(WINDOWS_DIR)/package && rm -f ../cratewise-windows.zip && zip -q -r ../cratewise-windows.zip cratewise
	unzip -l $(WINDOWS_DIR)/cratewise-windows.zip

# Speed and memory figures: the analysis alone, then the whole split against
# the floor. Needs libbenchmark-dev. With BASELINE=<commit>, that commit is
# built under the build folder and timed side by side with this tree.
BASELINE ?=
bench: build
	bash bench/analysis.sh $(BUILD_DIR)
ifneq ($(BASELINE),)
	bash bench/compare.sh $(call quote,$(BASELINE)) $(BUILD_DIR)
	BASELINE_TOOL=$$(ls -d $(BUILD_DIR)/baseline-$$(git rev-parse --short=12 $(call quote,$(BASELINE)))/build/cratewise) \
	  BUILD_DIR=$(BUILD_DIR) bash bench/split.sh
else
	BUILD_DIR=$(BUILD_DIR) bash bench/split.sh
endif

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(FUZZ_DIR) $(WINDOWS_DIR) build-plain out
