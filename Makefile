# The two commands of the README: `make run` and `make test`. Everything else is a helper of theirs.
BUILD      ?= build
TSAN_BUILD ?= build-tsan
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc)
ARGS       ?=
CTEST_ARGS ?= --output-on-failure -j $(JOBS) --timeout 600
# Extra cache settings for every configure, e.g. CMAKE_FLAGS=-DNETCARRY_WERROR=ON (.ci/run).
CMAKE_FLAGS ?=

.PHONY: all bootstrap build run test test-unit test-tsan sanitize screenshots package bench format format-check clean

all: build

bootstrap:
	@scripts/bootstrap.sh

$(BUILD)/build.ninja: | bootstrap
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

build: bootstrap $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

# Just the two programs, not the tests: the first start does not wait for the whole suite.
run: bootstrap $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target netcarry netcarry-reg
	$(BUILD)/netcarry $(ARGS)

test: test-unit test-tsan

test-unit: build
	cd $(BUILD) && ctest $(CTEST_ARGS)

# Everything below the window (the engine, the store, the queue, the settings, the transfer
# control) under ThreadSanitizer, in a build folder of their own, without widgets.
test-tsan: bootstrap
	cmake -S . -B $(TSAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DNETCARRY_WIDGETS=OFF -DNETCARRY_SANITIZE=thread $(CMAKE_FLAGS)
	cmake --build $(TSAN_BUILD) -j $(JOBS)
	cd $(TSAN_BUILD) && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$(CURDIR)/tests/tsan.supp" ctest $(CTEST_ARGS)

# The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize: bootstrap
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DNETCARRY_SANITIZE=address,undefined $(CMAKE_FLAGS)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" LSAN_OPTIONS="suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0" UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" ctest $(CTEST_ARGS)

screenshots: build
	cmake --build $(BUILD) --target screenshots

# netcarry_<version>_<arch>.deb in the build folder.
package: build
	cd $(BUILD) && cpack

bench: build
	cmake --build $(BUILD) --target bench

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

# Fails, naming the files, when one is not formatted as .clang-format says.
format-check:
	git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

clean:
	rm -rf $(BUILD) $(TSAN_BUILD) $(ASAN_BUILD)
