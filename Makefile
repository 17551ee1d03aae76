# The two commands of the README: `make run` and `make test`.
BUILD ?= build
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
# Build jobs: every core by default; `make run JOBS=2` keeps to two.
JOBS ?=
JOBS_FLAG = $(if $(JOBS),--parallel $(JOBS))

.PHONY: all packages build run test sanitize fuzz format format-check bench testapp installable install package clean

all: build

packages:
	@scripts/ensure-packages

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

build: packages $(BUILD)/build.ninja
	cmake --build $(BUILD) $(JOBS_FLAG)

# Only the program and what it carries, not the tests and benchmarks.
run: packages $(BUILD)/build.ninja
	cmake --build $(BUILD) --target korvane $(JOBS_FLAG)
	$(BUILD)/korvane $(ARGS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j2

# The whole suite built with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer: any report fails its test. The real window's
# tests run without the leak check: SDL unloads the X libraries it loaded
# before the check could name what they kept (docs/fuzzing.md).
# SANITIZE_E2E=no leaves those out, where time is short.
SANITIZE_BUILD ?= build-sanitize
SANITIZE_E2E ?= yes
SANITIZE_FLAGS = -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer
sanitize: packages
	CC=clang CXX=clang++ cmake -S . -B $(SANITIZE_BUILD) -G Ninja $(CMAKE_FLAGS) \
	    -DCMAKE_C_FLAGS="$(SANITIZE_FLAGS)" -DCMAKE_CXX_FLAGS="$(SANITIZE_FLAGS)"
	cmake --build $(SANITIZE_BUILD) $(JOBS_FLAG)
	cd $(SANITIZE_BUILD) && LSAN_OPTIONS=suppressions=$(CURDIR)/tests/fuzz/lsan.supp \
	    ctest --output-on-failure -j2 -LE e2e
	$(if $(filter yes,$(SANITIZE_E2E)),cd $(SANITIZE_BUILD) && ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure -j2 -L e2e)

# The C++ files git tracks, in the style of the committed .clang-format:
# `make format` rewrites them, `make format-check` names any that differ.
FORMAT_FILES = $(shell git ls-files '*.cpp' '*.h')
format:
	clang-format -i $(FORMAT_FILES)
format-check:
	clang-format --dry-run -Werror $(FORMAT_FILES)

# Every fuzz target (tests/fuzz, docs/fuzzing.md) built with clang, libFuzzer,
# ASan and UBSan, run for FUZZ_SECONDS each on its seed corpus. What it
# finds new goes into $(FUZZ_BUILD)/corpus/NAME, a crash into
# $(FUZZ_BUILD)/crash-*; the seeds in tests/fuzz/corpus are only read.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_FLAGS = -fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=undefined -fno-omit-frame-pointer
FUZZ_NAMES = $(notdir $(wildcard tests/fuzz/corpus/*))
fuzz: packages
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja $(CMAKE_FLAGS) -DKORVANE_FUZZ=ON \
	    -DCMAKE_C_FLAGS="$(FUZZ_FLAGS)" -DCMAKE_CXX_FLAGS="$(FUZZ_FLAGS)"
	cmake --build $(FUZZ_BUILD) --target fuzz_targets $(JOBS_FLAG)
	@set -e; for name in $(FUZZ_NAMES); do \
	    echo "== fuzz_$$name for $(FUZZ_SECONDS) s"; \
	    mkdir -p $(FUZZ_BUILD)/corpus/$$name; \
	    LSAN_OPTIONS=suppressions=$(CURDIR)/tests/fuzz/lsan.supp \
	    $(FUZZ_BUILD)/tests/fuzz/fuzz_$$name -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	        -artifact_prefix=$(FUZZ_BUILD)/ $(FUZZ_BUILD)/corpus/$$name tests/fuzz/corpus/$$name; \
	done

# The window services' own test program, in a window like `make run`.
testapp: packages $(BUILD)/build.ninja
	cmake --build $(BUILD) --target korvane_testapp $(JOBS_FLAG)
	$(BUILD)/korvane_testapp $(ARGS)

bench: build
	cmake --build $(BUILD) --target benchmarks
	@for b in $(BUILD)/bench/bench_*; do echo "== $$b"; $$b; done

# What an install holds: the program and its application icons, not the
# tests and benchmarks.
installable: packages $(BUILD)/build.ninja
	cmake --build $(BUILD) --target korvane korvane_app_icons korvane_package_docs $(JOBS_FLAG)

# Installs the program, its manual page, desktop entry and icons under PREFIX.
PREFIX ?= /usr/local
install: installable
	cmake --install $(BUILD) --prefix $(PREFIX)

# A Debian package in $(BUILD)/package/.
package: installable
	cd $(BUILD) && cpack --config CPackConfig.cmake -B package

clean:
	rm -rf $(BUILD)
