# The two commands of the README: `make run` and `make test`.
BUILD ?= build
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
# Build jobs: every core by default; `make run JOBS=2` keeps to two.
JOBS ?=
JOBS_FLAG = $(if $(JOBS),--parallel $(JOBS))

.PHONY: all packages build run test bench testapp install package clean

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

# The window services' own test program, in a window like `make run`.
testapp: packages $(BUILD)/build.ninja
	cmake --build $(BUILD) --target korvane_testapp $(JOBS_FLAG)
	$(BUILD)/korvane_testapp $(ARGS)

bench: build
	cmake --build $(BUILD) --target benchmarks
	@for b in $(BUILD)/bench/bench_*; do echo "== $$b"; $$b; done

# Installs the program, its manual page, desktop entry and icons under PREFIX.
PREFIX ?= /usr/local
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# A Debian package in $(BUILD)/package/.
package: build
	cd $(BUILD) && cpack --config CPackConfig.cmake -B package

clean:
	rm -rf $(BUILD)
