# SPDX-License-Identifier: MIT
# Thin wrapper over CMake for the everyday commands; CMake does the building.
BUILD_DIR ?= build
TEST_DIR ?= build-test
BENCH_DIR ?= build-bench
PACKAGE_DIR ?= build-package
SANITIZE_DIR ?= build-sanitize
FUZZ_DIR ?= build-fuzz
WINDOWS_DIR ?= build-windows
M32_DIR ?= build-m32
WEB_DIR ?= build-web
LINT_DIR ?= build-lint
FUZZ_SECONDS ?= 60
# Debian's python3 where there is one: the Python package is built and
# tested with it.
PYTHON ?= $(shell test -x /usr/bin/python3 && echo /usr/bin/python3 || echo python3)
PYTHON_SITE ?= python/build-site
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
FILE ?= examples/sampler.txt
EXT ?=
# FILE and EXT reach the shell in single quotes, so spaces and other
# characters in them stay as they are.
quote = '$(subst ','\'',$(1))'
# The Windows zip's files take their times from the commit, so that two
# builds of one commit are the same byte for byte; outside git, from the
# changelog's date. (The Debian packages take the changelog's date.)
SOURCE_DATE_EPOCH ?= $(shell git log -1 --format=%ct 2>/dev/null || \
  date -d "$$(sed -n 's/^ -- .*>  //p' debian/changelog | head -n 1)" +%s)
# Every build is configured from a preset of CMakePresets.json, which holds
# its settings; the folder stays the one named here, so that each can be
# moved (BUILD_DIR=...) and given more (CMAKE_FLAGS=...).
# The folder of `make run`, `make install-check` and `make man-check`.
configure_run = cmake --preset tool -B $(BUILD_DIR) $(CMAKE_FLAGS)

.PHONY: all build run test test-build test-m32 sanitize valgrind fuzz fuzz-run bench windows windows-test \
  install-check plain-check package package-check man-check windows-package fuzz-gate-check clean \
  web web-test js-consumer-check page-bench python-install python-test python-bench python-lint \
  fixtures-update lint

all: build

# The tool and the library, without the tests and the benchmarks: the folder
# of `make run` and `make install-check`. `make test` builds in a folder of
# its own, so that neither rebuilds what the other built.
build:
	$(configure_run)
	cmake --build $(BUILD_DIR) -j $(JOBS)

# Builds the tool alone, then runs it. The tool writes into the current
# directory, so it runs inside out/ and is given the input's path as seen
# from there.
run:
	$(configure_run)
	cmake --build $(BUILD_DIR) -j $(JOBS) --target cratewise
	rm -rf out && mkdir out
	input=$(call quote,$(FILE)); case "$$input" in /*) ;; *) input="../$$input" ;; esac; \
	  cd out && ../$(BUILD_DIR)/cratewise "$$input" $(if $(EXT),$(call quote,$(EXT)))

# The tests are required here, and warnings are errors. Without GoogleTest
# this stops at once with one line that says what to install.
test-build:
	@mkdir -p $(TEST_DIR)
	@cmake -S cmake/gtest_probe -B $(TEST_DIR)/gtest-probe $(CMAKE_FLAGS) \
	  >$(TEST_DIR)/gtest-probe.log 2>&1 || { \
	  if grep -q cratewise-gtest-missing $(TEST_DIR)/gtest-probe.log; then \
	    echo "make test needs GoogleTest: apt-get install libgtest-dev (as root, or with sudo)"; \
	  else cat $(TEST_DIR)/gtest-probe.log; fi; exit 1; }
	cmake --preset test -B $(TEST_DIR) $(CMAKE_FLAGS)
	cmake --build $(TEST_DIR) -j $(JOBS)

test: test-build
	ctest --test-dir $(TEST_DIR) --output-on-failure -j $(JOBS)

sanitize:
	cmake --preset sanitize -B $(SANITIZE_DIR)
	cmake --build $(SANITIZE_DIR) -j $(JOBS)
	ctest --test-dir $(SANITIZE_DIR) --output-on-failure -j $(JOBS)

# The end-to-end tests with every run of the tool under memcheck: any leak or
# invalid access makes the tool's status 99 and the test fail. CTest runs
# them side by side, as memcheck slows each run down many times.
valgrind: test-build
	CRATEWISE_RUNNER="valgrind -q --error-exitcode=99 --leak-check=full --show-leak-kinds=all --errors-for-leak-kinds=all" \
	  ctest --test-dir $(TEST_DIR) -L e2e --no-tests=error --output-on-failure -j $(JOBS)

fuzz:
	cmake --preset fuzz -B $(FUZZ_DIR)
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
	cmake --preset windows -B $(WINDOWS_DIR)
	cmake --build $(WINDOWS_DIR) -j $(JOBS)

# The end-to-end tests again, side by side, with every run of the tool being
# cratewise.exe under wine. One run first sets up the wine prefix, which
# the parallel runs would otherwise all try to create at once.
windows-test: windows test-build
	export LC_ALL=C.UTF-8 WINEDEBUG=-all WINEPREFIX=$(abspath $(WINDOWS_DIR))/wine; \
	  wine $(abspath $(WINDOWS_DIR)/cratewise.exe) --help >/dev/null && \
	  CRATEWISE_RUNNER=wine CRATEWISE_PLATFORM=windows \
	  CRATEWISE_BINARY=$(abspath $(WINDOWS_DIR)/cratewise.exe) \
	  ctest --test-dir $(TEST_DIR) -L e2e --no-tests=error --output-on-failure -j $(JOBS)

# The whole suite again for 32-bit x86 (g++-multilib), where size_t has 32
# bits. Debian ships GoogleTest's libraries for amd64 alone, so it is built
# for i386 from its sources first, into the build folder.
GTEST_SOURCE ?= /usr/src/googletest
test-m32:
	cmake -S $(GTEST_SOURCE) -B $(M32_DIR)/googletest-build -DCMAKE_TOOLCHAIN_FILE=$(abspath cmake/i386.cmake) \
	  -DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON \
	  -DCMAKE_INSTALL_PREFIX=$(abspath $(M32_DIR))/googletest
	cmake --build $(M32_DIR)/googletest-build -j $(JOBS)
	cmake --install $(M32_DIR)/googletest-build >/dev/null
	cmake --preset m32 -B $(M32_DIR) -DCMAKE_PREFIX_PATH=$(abspath $(M32_DIR))/googletest
	cmake --build $(M32_DIR) -j $(JOBS)
	ctest --test-dir $(M32_DIR) --output-on-failure -j $(JOBS)

# Every fixture's expected files written again by the tool, for a reviewer
# to read in `git diff --text tests/fixtures`; a new fixture folder with only
# its input.txt gets them too.
fixtures-update: build
	bash testing/update_fixtures.sh $(BUILD_DIR)

# Installs into a scratch prefix and builds a program against the library there.
install-check: build
	bash tests/consumer/run.sh $(BUILD_DIR)

# The first run as on a machine with only g++, cmake and make: with
# GoogleTest and Google Benchmark hidden, `make run` must build the tool
# alone and split the sample, and `make test` must stop with the one line
# that names libgtest-dev, without a CMake error.
plain-check:
	rm -rf build-plain build-plain-test
	$(MAKE) run BUILD_DIR=build-plain \
	  CMAKE_FLAGS="-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON" \
	  | tee build-plain.log
	grep -q 'sampler.txt 6 puzzles' build-plain.log
	test -x build-plain/cratewise && test ! -e build-plain/libcratewise.so && test ! -e build-plain/tests
	! $(MAKE) --no-print-directory test TEST_DIR=build-plain-test \
	  CMAKE_FLAGS="-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON" >build-plain.log 2>&1
	cat build-plain.log
	test "$$(grep -c . build-plain.log)" -le 2
	grep -qx 'make test needs GoogleTest: apt-get install libgtest-dev (as root, or with sudo)' build-plain.log
	! grep -q 'CMake Error' build-plain.log
	test ! -e build-plain-test/CMakeCache.txt
	rm -rf build-plain.log build-plain-test

# The Debian packages in $(PACKAGE_DIR), built by dpkg-buildpackage from
# debian/ in a copy of the checkout there (packaging/debian_packages.sh).
package:
	bash packaging/debian_packages.sh $(PACKAGE_DIR) $(JOBS)

# The packages under lintian, where any error or warning fails; their
# contents; and a second build of the same source in another folder, which
# must give the same packages byte for byte.
package-check: package
	lintian --fail-on error,warning $(PACKAGE_DIR)/cratewise_*_amd64.changes
	bash packaging/check_contents.sh $(PACKAGE_DIR)
	rm -rf $(PACKAGE_DIR)-again
	$(MAKE) --no-print-directory package PACKAGE_DIR=$(PACKAGE_DIR)-again >/dev/null
	for deb in $(PACKAGE_DIR)/*.deb; do \
	  cmp "$$deb" "$(PACKAGE_DIR)-again/$${deb##*/}" || exit 1; done
	@echo "packages: lintian-clean, and the same byte for byte when built again"

# The man pages, the tool's and the library's, must pass both groff and
# mandoc without a single remark, and the library's must name everything
# the C header declares.
man-check:
	$(configure_run) >/dev/null
	for page in $(BUILD_DIR)/cratewise.1 $(BUILD_DIR)/cratewise.3; do \
	  remarks=$$(groff -man -t -ww -z $$page 2>&1); \
	  if [ -n "$$remarks" ]; then echo "$$remarks"; exit 1; fi; \
	  mandoc -T lint -W style $$page || exit 1; \
	done
	bash man/check_library_page.sh $(BUILD_DIR)/cratewise.3 include/cratewise/cratewise.h
	bash man/check_page_names.sh $(BUILD_DIR)/cratewise.1 $(BUILD_DIR)/cratewise.3 -- \
	  include/cratewise/cratewise.h include/cratewise/collection.h \
	  $(BUILD_DIR)/include/cratewise/version.h $(BUILD_DIR)/include/cratewise/export.h
	@echo "man pages: cratewise(1) and cratewise(3) clean under groff and mandoc, naming only" \
	  "what the headers declare"

# A zip for Windows users: the program, stripped, the README, the licence and
# the man page as plain text (packaging/windows_zip.sh). A symbol table left
# in the exe fails it. Every entry takes its time from the commit, and a
# second, fresh build in another folder must give the same exe, before and
# after stripping, and the same zip byte for byte.
WINDOWS_STRIP ?= x86_64-w64-mingw32-strip
WINDOWS_NM ?= x86_64-w64-mingw32-nm
windows_zip = SOURCE_DATE_EPOCH=$(SOURCE_DATE_EPOCH) WINDOWS_STRIP=$(WINDOWS_STRIP) \
  WINDOWS_NM=$(WINDOWS_NM) bash packaging/windows_zip.sh
windows-package: windows
	$(windows_zip) $(WINDOWS_DIR)
	unzip -l $(WINDOWS_DIR)/cratewise-windows.zip
	rm -rf $(WINDOWS_DIR)-again
	$(MAKE) --no-print-directory windows WINDOWS_DIR=$(WINDOWS_DIR)-again >/dev/null
	$(windows_zip) $(WINDOWS_DIR)-again
	cmp $(WINDOWS_DIR)/cratewise.exe $(WINDOWS_DIR)-again/cratewise.exe
	cmp $(WINDOWS_DIR)/cratewise-windows.zip $(WINDOWS_DIR)-again/cratewise-windows.zip
	@echo "windows zip: dated from the commit, and the same byte for byte when built again"

# Speed and memory figures: the analysis alone, then the whole split against
# the floor. Needs libbenchmark-dev. With BASELINE=<commit>, that commit is
# built under the build folder and timed side by side with this tree.
BASELINE ?=
bench:
	cmake --preset bench -B $(BENCH_DIR) $(CMAKE_FLAGS)
	cmake --build $(BENCH_DIR) -j $(JOBS)
	bash bench/analysis.sh $(BENCH_DIR)
ifneq ($(BASELINE),)
	bash bench/compare.sh $(call quote,$(BASELINE)) $(BENCH_DIR)
	BASELINE_TOOL=$$(ls -d $(BENCH_DIR)/baseline-$$(git rev-parse --short=12 $(call quote,$(BASELINE)))/build/cratewise) \
	  BUILD_DIR=$(BENCH_DIR) bash bench/split.sh
else
	BUILD_DIR=$(BENCH_DIR) bash bench/split.sh
endif

# The page: build-web/cratewise.html, one file with the library compiled to
# WebAssembly inside. Debian's emscripten finds Debian's node modules only
# through NODE_PATH; the npm packages are the ones package-lock.json pins.
web_env = NODE_PATH=/usr/share/nodejs

web/node_modules/.package-lock.json: web/package-lock.json
	cd web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund

web: web/node_modules/.package-lock.json
	$(web_env) emcmake cmake --preset web -B $(WEB_DIR)
	$(web_env) cmake --build $(WEB_DIR) -j $(JOBS)

# The library's tests in WebAssembly under Node, then the page in Chromium
# against the native tool (from the test folder, with the reference model's
# helper and the generator). One test file at a time, so the figures they
# print are not measured on a busy machine.
web-test: web test-build
	$(web_env) ctest --test-dir $(WEB_DIR) --output-on-failure -j $(JOBS)
	cd web && CRATEWISE_BUILD_DIR=../$(TEST_DIR) CRATEWISE_WEB_DIR=../$(WEB_DIR) \
	  CRATEWISE_JS_PACKAGE=../$(WEB_DIR)/js/package \
	  node --test --test-concurrency=1 test/*.test.mjs ../js/test/*.test.mjs

# The npm package as a project that installs it gets it: the tarball
# installed offline into a scratch project, used from Node, bundled for
# Chromium by esbuild and by Vite, type-checked by TypeScript, and every file
# it gives compared byte for byte with the tool's (js/consumer/run.sh).
js-consumer-check: web test-build
	bash js/consumer/run.sh $(WEB_DIR) $(TEST_DIR)

# The page's figures on inputs far past the usual (bench/page/README.md): a
# Markdown table on stdout and in PAGE_BENCH_OUT, by default page-bench.md
# in the web build folder. The generated inputs, the largest 1.5 GB, go to
# /tmp/page-bench and are removed at the end.
page-bench: web test-build
	cd web && CRATEWISE_WEB_DIR=../$(WEB_DIR) CRATEWISE_BUILD_DIR=../$(TEST_DIR) node ../bench/page/page_bench.mjs

# Lint: ESLint (pinned in web/package.json) over the JavaScript, with
# web/eslint.config.mjs, then clang-tidy with the .clang-tidy files over
# every C and C++ source of a build configured for it (with clang, the
# tests and the benchmarks, so that their sources are in it too).
JS_LINT_PATHS = web/page web/test web/tools js/src js/test js/tools js/consumer bench/page $(wildcard testing)
lint: web/node_modules/.package-lock.json
	web/node_modules/.bin/eslint --config web/eslint.config.mjs --max-warnings 0 $(JS_LINT_PATHS)
	@echo "eslint: no finding"
	cmake --preset lint -B $(LINT_DIR) >/dev/null
	bash lint/clang_tidy.sh $(LINT_DIR) $(JOBS)

clean:
	rm -rf $(WEB_DIR) $(LINT_DIR) $(BUILD_DIR) $(TEST_DIR) $(BENCH_DIR) $(PACKAGE_DIR) $(PACKAGE_DIR)-again \
	  $(SANITIZE_DIR) $(FUZZ_DIR) $(WINDOWS_DIR) $(WINDOWS_DIR)-again $(M32_DIR) build-plain \
	  build-plain-test out python/build python/build-native $(PYTHON_SITE)

# The Python package (python/), built from these sources with the library
# linked in, installed into a folder of its own and tested there against the
# tool, testing/gen and the C++ library (python3-pytest).
python-install:
	rm -rf $(PYTHON_SITE)
	$(PYTHON) -m pip install --quiet --no-build-isolation --no-deps --target $(PYTHON_SITE) ./python

python-test: python-install
	cd python && PYTHONPATH=$(abspath $(PYTHON_SITE)) $(PYTHON) -m pytest

python-bench: python-install
	PYTHONPATH=$(abspath $(PYTHON_SITE)) $(PYTHON) python/bench.py

# Every Python file of the repository under Debian's flake8 (python3-flake8),
# as .flake8 sets it.
python-lint:
	$(PYTHON) -m flake8
