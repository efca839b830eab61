# The two commands of the README: `make run` and `make test`. Everything else is a helper of theirs.
BUILD      ?= build
TSAN_BUILD ?= build-tsan
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc)
ARGS       ?=
CTEST_ARGS ?= --output-on-failure -j $(JOBS) --timeout 600

.PHONY: all bootstrap build run test test-unit test-tsan sanitize screenshots bench format clean

all: build

bootstrap:
	@scripts/bootstrap.sh

$(BUILD)/build.ninja: | bootstrap
	cmake -S . -B $(BUILD) -G Ninja

build: bootstrap $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/netcarry $(ARGS)

test: test-unit test-tsan

test-unit: build
	cd $(BUILD) && ctest $(CTEST_ARGS)

# The engine and its platform under ThreadSanitizer, in a build folder of their own, without Qt.
test-tsan: bootstrap
	cmake -S . -B $(TSAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DNETCARRY_ENGINE_ONLY=ON -DNETCARRY_SANITIZE=thread
	cmake --build $(TSAN_BUILD) -j $(JOBS)
	cd $(TSAN_BUILD) && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" ctest $(CTEST_ARGS)

# The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize: bootstrap
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DNETCARRY_SANITIZE=address,undefined
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" ctest $(CTEST_ARGS)

screenshots: build
	cmake --build $(BUILD) --target screenshots

bench: build
	cmake --build $(BUILD) --target bench

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(TSAN_BUILD) $(ASAN_BUILD)
