# Thin wrapper over CMake; see README.md.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: all build run test bench deps clean

all: build

deps:
	@./scripts/install-deps

build:
	cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS) $(if $(CI),-DKVL_WERROR=ON)
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: deps build
	mkdir -p contest
	cd contest && ../$(BUILD_DIR)/kvl

test: deps build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

bench: deps build
	@for b in $(BUILD_DIR)/bench/kvl_bench_*; do echo "== $$b"; $$b || exit 1; done

clean:
	rm -rf $(BUILD_DIR)
