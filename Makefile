# The two commands of the README: `make run` and `make test`.
# Each installs missing Debian packages, configures and builds first.

JOBS ?= $(shell nproc)
RELEASE := build/release
CHECK := build/check
TSAN := build/tsan
CMAKE_FLAGS ?=

.PHONY: run test bench tsan deps build clean configure-release configure-check configure-tsan

deps:
	@./scripts/install-deps.sh

# Configuring again is cheap and picks up folders added since the last run.
configure-release: deps
	@cmake -S . -B $(RELEASE) -G Ninja -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS) >/dev/null

configure-check: deps
	@cmake -S . -B $(CHECK) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRINDMOOR_SANITIZE=ON -DBRINDMOOR_BENCH=OFF $(CMAKE_FLAGS) >/dev/null

configure-tsan: deps
	@cmake -S . -B $(TSAN) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRINDMOOR_TSAN=ON -DBRINDMOOR_BENCH=OFF $(CMAKE_FLAGS) >/dev/null

build: configure-release
	cmake --build $(RELEASE) -j $(JOBS)

run: build
	@if [ -x $(RELEASE)/app/brindmoor ]; then \
		$(RELEASE)/app/brindmoor; \
	else \
		echo "Everything is built; the application itself does not exist yet."; \
	fi

test: configure-check
	cmake --build $(CHECK) -j $(JOBS)
	cd $(CHECK) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
		ctest --output-on-failure -j $(JOBS) --timeout 900

# The concurrency tests (suites named *Concurrency*) under ThreadSanitizer.
tsan: configure-tsan
	cmake --build $(TSAN) -j $(JOBS)
	cd $(TSAN) && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
		ctest --output-on-failure -R Concurrency --timeout 900

bench: build
	@./scripts/run-benchmarks.sh $(RELEASE)

clean:
	rm -rf build
