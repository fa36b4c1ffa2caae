# Thin wrapper over CMake for the everyday commands; CMake does the building.
BUILD_DIR ?= build
SANITIZE_DIR ?= build-sanitize
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
FILE ?= examples/sampler.txt
# The tool writes into the current directory, so it runs inside out/ and is
# given the input's path as seen from there.
RUN_INPUT = $(if $(filter /%,$(FILE)),$(FILE),../$(FILE))

.PHONY: all build run test sanitize clean

all: build

build:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	rm -rf out && mkdir out
	cd out && ../$(BUILD_DIR)/cratewise $(RUN_INPUT)

test: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

sanitize:
	cmake -S . -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=Debug -DCRATEWISE_SANITIZE=ON
	cmake --build $(SANITIZE_DIR) -j $(JOBS)
	ctest --test-dir $(SANITIZE_DIR) --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) out
