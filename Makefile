# A thin front for the CMake presets. Each target first installs the Debian packages that it lacks.
#
#   make           build everything           PRESET=release (default), sanitize or arm64
#   make test      build and run the tests    likewise
#   make demo      render a scene, run the engine on it and write build/demo.png
#   make bench     time the engine and its stages; BENCH_FLAGS go to Google Benchmark
#   make fuzz      run each fuzzer for FUZZ_SECONDS
#   make format    format the sources;  make lint  checks format, clang-tidy and that headers stand alone

PRESET ?= release
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
BENCH_FLAGS ?=
FUZZ_SECONDS ?= 60

PACKAGES := g++ cmake ninja-build libhwy-dev libeigen3-dev libgtest-dev libgmock-dev
PACKAGES_release := libbenchmark-dev
PACKAGES_arm64 := g++-aarch64-linux-gnu qemu-user googletest
PACKAGES_fuzz := clang libclang-rt-14-dev libomp-dev

SOURCES = $(shell find * -path build -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)
LIBRARY_SOURCES = $(filter-out tests/% bench/% examples/% fuzz/%,$(SOURCES))
BUILD = cmake --build --preset $(PRESET) --parallel $(JOBS)

.PHONY: all configure test demo bench fuzz format lint clean

all: configure
	$(BUILD)

configure:
	@cmake/install-packages $(PACKAGES) $(PACKAGES_$(PRESET))
	cmake --preset $(PRESET) $(CMAKE_FLAGS)

test: all
	ctest --preset $(PRESET) --parallel $(JOBS)

demo: configure
	$(BUILD) --target demo
	build/$(PRESET)/examples/demo build/demo.png

bench: configure
	$(BUILD) --target bench/all
	for program in build/$(PRESET)/bench/*_bench; do $$program $(BENCH_FLAGS) || exit; done

fuzz:
	$(MAKE) PRESET=fuzz
	build/fuzz/fuzz/write_seeds build/fuzz/corpus
	printf '%s\n' calibration calls | xargs -P 2 -I NAME env OMP_NUM_THREADS=1 \
	  build/fuzz/fuzz/NAME_fuzzer build/fuzz/corpus/NAME -artifact_prefix=build/fuzz/NAME- \
	  -max_total_time=$(FUZZ_SECONDS) -timeout=60 -use_cmp=0 -verbosity=0 -print_final_stats=1

format:
	@cmake/install-packages clang-format
	@clang-format -i $(SOURCES)

lint: configure
	@cmake/install-packages clang-format clang-tidy libomp-dev
	@clang-format --dry-run --Werror $(SOURCES)
	@printf '%s\n' $(filter %.cpp,$(LIBRARY_SOURCES)) | xargs -P $(JOBS) -n 1 \
	  clang-tidy -p build/$(PRESET) --quiet --extra-arg=-fno-caret-diagnostics
	@printf '%s\n' $(filter %.h,$(LIBRARY_SOURCES)) | xargs -P $(JOBS) -I HEADER \
	  g++ -std=c++20 -march=x86-64-v3 -fopenmp -I. -Iinclude -fsyntax-only -include HEADER -x c++ /dev/null

clean:
	rm -rf build
