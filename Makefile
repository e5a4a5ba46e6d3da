# A thin front for the CMake presets. Each target first installs the Debian packages that it lacks.
#
#   make                 build the library          PRESET=release (default), sanitize or arm64
#   make test            build and run the tests
#   make format          format the sources;  make check-format  only checks

PRESET ?= release
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

PACKAGES := g++ cmake ninja-build libhwy-dev libeigen3-dev libgtest-dev libgmock-dev
PACKAGES_release := libbenchmark-dev
PACKAGES_arm64 := g++-aarch64-linux-gnu qemu-user googletest
SOURCES = $(shell find * -path build -prune -o \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print)

.PHONY: all configure test format check-format clean

all: configure
	cmake --build --preset $(PRESET) --parallel $(JOBS)

configure:
	@cmake/install-packages $(PACKAGES) $(PACKAGES_$(PRESET))
	cmake --preset $(PRESET) $(CMAKE_FLAGS)

test: all
	ctest --preset $(PRESET) --parallel $(JOBS)

format:
	@cmake/install-packages clang-format
	@clang-format -i $(SOURCES)

check-format:
	@cmake/install-packages clang-format
	@clang-format --dry-run --Werror $(SOURCES)

clean:
	rm -rf build
