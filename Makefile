# The two commands a new machine needs: `make run` and `make test`.
# Everything else here is what those two are made of.

BUILD_DIR      ?= build
SANITIZE_DIR   ?= build-asan
TSAN_DIR       ?= build-tsan
JOBS           ?= $(shell nproc)
CMAKE_FLAGS    ?=
SUDO           := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

PACKAGES = cmake g++ make juce-modules-source fst-dev pkg-config xvfb xauth \
           fonts-liberation ccache locales libgtest-dev libgmock-dev libbenchmark-dev \
           liblo-tools libfftw3-dev ardour clang-format jackd2 libjack-jackd2-dev lame

.PHONY: run test test-sanitize test-tsan bench deps build install clean test-locale format format-check

# Installs what the build needs from Debian; skipped when everything is present.
deps:
	@missing=""; for p in $(PACKAGES); do \
	    dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	    echo "Installing:$$missing"; \
	    $(SUDO) apt-get update && $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y $$missing; \
	fi

# The converter tests also run under a decimal-comma locale; make it once, up front,
# rather than from several test processes at the same time.
test-locale:
	@locale -a 2>/dev/null | grep -qi '^de_DE.utf8$$' || $(SUDO) localedef -i de_DE -f UTF-8 de_DE.UTF-8 || true

build: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)
	cmake --build $(BUILD_DIR) -j $(JOBS)

install: build
	@scripts/install-plugins.sh $(BUILD_DIR)

run: install
	@scripts/start.sh $(BUILD_DIR)

test: build test-locale
	cd $(BUILD_DIR) && xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j $(JOBS)

test-sanitize: deps test-locale
	cmake -S . -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOLV_SANITIZE=address,undefined -DOLV_BUILD_BENCHMARKS=OFF
	cmake --build $(SANITIZE_DIR) -j $(JOBS)
	cd $(SANITIZE_DIR) && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
	    xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j $(JOBS)

# ThreadSanitizer over the tests that start threads (suites named *Thread*,
# *Lifecycle* or *Concurrency*).
test-tsan: deps test-locale
	cmake -S . -B $(TSAN_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOLV_SANITIZE=thread -DOLV_BUILD_BENCHMARKS=OFF
	cmake --build $(TSAN_DIR) -j $(JOBS)
	cd $(TSAN_DIR) && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
	    xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j $(JOBS) -R 'Thread|Lifecycle|Concurrency'

bench: build
	$(BUILD_DIR)/bench/olv_bench

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(TSAN_DIR)

# The sources as .clang-format states them; format-check changes nothing.
FORMAT_FILES = git ls-files '*.cpp' '*.h'

format: deps
	$(FORMAT_FILES) | xargs clang-format -i

format-check: deps
	$(FORMAT_FILES) | xargs clang-format --dry-run --Werror
