# Thin wrapper over CMake; see README.md.
BUILD_DIR ?= build
SANITIZE_DIR ?= build-sanitize
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 30
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
WERROR := $(if $(CI),-DKVL_WERROR=ON)
FUZZ_TARGETS := setup_record cw_message_file totals_file log_store key_sequence kvl_ini check_files

.PHONY: all build build-program run test test-main test-sanitize bench bench-compare rebuild-count fuzz deps deps-program package clean format format-check

all: build

deps:
	@./scripts/install-deps

deps-program:
	@./scripts/install-deps program

# The program, its tests and its benchmarks.
build:
	cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS) $(WERROR) -DKVL_TESTS=ON -DKVL_BENCH=ON
	cmake --build $(BUILD_DIR) -j $(JOBS)

# kvl alone. A build directory made here leaves out the tests, whose packages make run does
# not install; one that has them keeps them for the next make test.
build-program:
	cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS) $(WERROR) \
	    $(if $(wildcard $(BUILD_DIR)/CMakeCache.txt),,-DKVL_TESTS=OFF -DKVL_BENCH=OFF)
	cmake --build $(BUILD_DIR) -j $(JOBS) --target kvl

# Without a terminal kvl would stop at once; the contest directory is not made for that.
run: deps-program build-program
	@test -t 0 && test -t 1 || { echo "make run: kvl needs a terminal on standard input and output" >&2; exit 1; }
	mkdir -p contest
	cd contest && ../$(BUILD_DIR)/kvl

# Every C++ file of the tree, as .clang-format lays it out.
FORMAT_FILES = $(shell find src tests bench fuzz -name node_modules -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)

format:
	clang-format -i $(FORMAT_FILES)

format-check:
	@clang-format --dry-run --Werror $(FORMAT_FILES) || { echo "make format lays the files out" >&2; exit 1; }

# The layout first; every test twice: the normal build, then under AddressSanitizer and UBSan;
# then the fuzzers.
test: deps format-check test-main test-sanitize fuzz

test-main: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

test-sanitize:
	cmake -S . -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=Debug -DKVL_SANITIZE=ON -DKVL_BENCH=OFF $(WERROR)
	cmake --build $(SANITIZE_DIR) -j $(JOBS)
	ctest --test-dir $(SANITIZE_DIR) --output-on-failure -j $(JOBS)

# The Debian package, $(BUILD_DIR)/kvl_<version>-<revision>_<architecture>.deb, made by CPack.
package: deps build
	cmake --build $(BUILD_DIR) --target package

# The benchmarks that drive the program on a terminal run the kvl built beside them.
bench: deps build
	@for b in $(BUILD_DIR)/bench/kvl_bench_*; do echo "== $$b"; KVL_BINARY=$${KVL_BINARY:-$(abspath $(BUILD_DIR))/kvl} $$b || exit 1; done

# The terminal benchmarks of BASE's kvl and the working tree's, alternately on this machine;
# see scripts/bench-compare. BASE defaults to where the branch left main.
bench-compare: deps
	JOBS=$(JOBS) ./scripts/bench-compare $(BASE)

# How many translation units a touch of each of FILES would rebuild, by the build's dry run.
REBUILD_FILES ?= src/station/station.h
rebuild-count: build
	@BUILD_DIR=$(BUILD_DIR) ./scripts/rebuild-count $(REBUILD_FILES)

# Each fuzz target for FUZZ_SECONDS on the readers of KVL.SYS, CWKEYS.INI, KVL.DAT, KVL.MDB, KVL.INI, the check files and the keyboard,
# from a corpus that starts with a well-formed file of each kind. The files go to a RAM disk
# where there is one, as every write of KVL.DAT and KVL.MDB is synced to the disk; a crash
# leaves its input in $(FUZZ_DIR)/crash-<target>-*.
FUZZ_TMP := $(if $(wildcard /dev/shm/.),/dev/shm,/tmp)
fuzz:
	@./scripts/install-deps fuzz
	cmake -S . -B $(FUZZ_DIR) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DKVL_FUZZ=ON -DKVL_BENCH=OFF
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target kvl_fuzz_seeds $(addprefix kvl_fuzz_,$(FUZZ_TARGETS))
	$(FUZZ_DIR)/fuzz/kvl_fuzz_seeds $(FUZZ_DIR)/corpus
	@for t in $(FUZZ_TARGETS); do \
	    echo "== fuzzing $$t for $(FUZZ_SECONDS) s"; \
	    TMPDIR=$(FUZZ_TMP) $(FUZZ_DIR)/fuzz/kvl_fuzz_$$t -max_total_time=$(FUZZ_SECONDS) -timeout=10 \
	        -print_final_stats=1 -artifact_prefix=$(FUZZ_DIR)/crash-$$t- $(FUZZ_DIR)/corpus/$$t \
	        > $(FUZZ_DIR)/$$t.log 2>&1; status=$$?; \
	    grep -E 'stat::number_of_executed_units' $(FUZZ_DIR)/$$t.log; \
	    if [ $$status -ne 0 ]; then tail -40 $(FUZZ_DIR)/$$t.log; exit 1; fi; \
	done

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(FUZZ_DIR)
