# The two commands a new machine needs: `make run` and `make test`.
# Everything else here is what those two are made of.

BUILD_DIR      ?= build
SANITIZE_DIR   ?= build-asan
TSAN_DIR       ?= build-tsan
JOBS           ?= $(shell nproc)
CMAKE_FLAGS    ?=
ASAN_UBSAN     := address,undefined
# The sanitizer trees are built at -O1 with line tables only: under
# AddressSanitizer and UBSan the largest JUCE unit then compiles in half the
# time it takes at -O2 -g.
SANITIZE_BUILD := -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOLV_BUILD_BENCHMARKS=OFF \
                  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -DNDEBUG" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -DNDEBUG"
SUDO           := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

# What `make run` starts and installs; `make test` builds the rest in the same folder.
RUN_TARGETS    = Nuvolet_VST3 Tambrel_VST Quillane quillane_first_run

# Configures a build folder with Ninja: $(call configure,folder,flags). A folder
# made earlier by another generator is configured afresh.
define configure
	@if [ -f $(1)/CMakeCache.txt ] && ! grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$$' $(1)/CMakeCache.txt; then \
	    rm -rf $(1)/CMakeCache.txt $(1)/CMakeFiles; fi
	cmake -S . -B $(1) -G Ninja $(2)
endef

# What `make run` needs: the compiler, JUCE and the libraries the build links,
# the test frameworks the configuration looks for, and xdpyinfo for the start.
BUILD_PACKAGES = cmake ninja-build g++ make juce-modules-source fst-dev pkg-config fonts-liberation ccache \
                 libgtest-dev libgmock-dev libbenchmark-dev libfftw3-dev libjack-jackd2-dev \
                 libsndfile1-dev libfontconfig-dev x11-utils
# What only the tests run: the X server and window manager, the hosts and the
# JACK server, the OSC and MP3 tools, the formatter and the decimal-comma locale.
TEST_PACKAGES  = xvfb xauth openbox xdotool ardour jackd2 liblo-tools lame clang-format locales
PACKAGES       = $(BUILD_PACKAGES) $(TEST_PACKAGES)

.PHONY: run test test-sanitize test-tsan bench fuzz fuzz-sanitize deps deps-test configure build build-run install clean test-locale format format-check

# Installs the Debian packages of a list that are missing: $(call install_missing,packages).
define install_missing
	@missing=""; for p in $(1); do \
	    dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	    echo "Installing:$$missing"; \
	    $(SUDO) apt-get update && $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y $$missing; \
	fi
endef

# What the build needs; `make run` installs no more, so a first start does not
# wait for the test hosts.
deps:
	$(call install_missing,$(BUILD_PACKAGES))

# And what the tests need besides.
deps-test:
	$(call install_missing,$(PACKAGES))

# The converter tests also run under a decimal-comma locale; make it once, up front,
# rather than from several test processes at the same time.
test-locale: deps-test
	@locale -a 2>/dev/null | grep -qi '^de_DE.utf8$$' || $(SUDO) localedef -i de_DE -f UTF-8 de_DE.UTF-8 || true

configure: deps
	$(call configure,$(BUILD_DIR),-DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS))

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

# Only the plug-ins, the player and its demo writer: no test or benchmark.
build-run: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target $(RUN_TARGETS)

install: build-run
	@scripts/install-plugins.sh $(BUILD_DIR)

run: install
	@scripts/start.sh $(BUILD_DIR)

# The tests' X server never resets: one that resets each time its last client
# leaves refuses or drops a test process that connects meanwhile.
test: deps-test build test-locale
	cd $(BUILD_DIR) && xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest --output-on-failure -j $(JOBS)

test-sanitize: deps-test test-locale
	$(call configure,$(SANITIZE_DIR),$(SANITIZE_BUILD) -DOLV_SANITIZE=$(ASAN_UBSAN))
	cmake --build $(SANITIZE_DIR) -j $(JOBS)
	cd $(SANITIZE_DIR) && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
	    xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest --output-on-failure -j $(JOBS)

# ThreadSanitizer over the tests that start threads (this tree registers every
# case): those labelled "threads" where they are registered (STARTS_THREADS in
# tests/CMakeLists.txt, and the host checks).
TSAN_LABEL = ^threads$$
test-tsan: deps-test test-locale
	$(call configure,$(TSAN_DIR),$(SANITIZE_BUILD) -DOLV_SANITIZE=thread -DOLV_TEST_UNIT=case)
	cmake --build $(TSAN_DIR) -j $(JOBS)
	cd $(TSAN_DIR) && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
	    xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest --output-on-failure -j $(JOBS) -L '$(TSAN_LABEL)'

bench: build
	$(BUILD_DIR)/bench/olv_bench
	$(BUILD_DIR)/bench/olv_editor_bench
	$(BUILD_DIR)/bench/olv_player_bench

# The fuzz tests of `make test` (states, OSC datagrams, layout texts, player
# settings, sound files) with many more inputs each; the seeds stay fixed.
FUZZ_COUNT     ?= 100000
FUZZ_SUITES    = *Fuzz*:StoredPlayerValues.*
FUZZ_TESTS     = framework_tests tambrel_tests nuvolet_tests quillane_app_tests
# Runs the fuzz suites of the test executables in a build folder: $(call run_fuzz,folder).
define run_fuzz
	cd $(1) && for t in $(FUZZ_TESTS); do \
	    OLV_FUZZ_COUNT=$(FUZZ_COUNT) ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
	        xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" tests/$$t --gtest_filter='$(FUZZ_SUITES)' || exit 1; done
endef
fuzz: deps-test build
	$(call run_fuzz,$(BUILD_DIR))

# The same under AddressSanitizer and UBSan, in the tree of test-sanitize: only
# the four test executables are built there.
fuzz-sanitize: deps-test
	$(call configure,$(SANITIZE_DIR),$(SANITIZE_BUILD) -DOLV_SANITIZE=$(ASAN_UBSAN))
	cmake --build $(SANITIZE_DIR) -j $(JOBS) $(addprefix --target ,$(FUZZ_TESTS))
	$(call run_fuzz,$(SANITIZE_DIR))

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(TSAN_DIR)

# The sources as .clang-format states them; format-check changes nothing.
FORMAT_FILES = git ls-files '*.cpp' '*.h'

format: deps-test
	$(FORMAT_FILES) | xargs clang-format -i

format-check: deps-test
	$(FORMAT_FILES) | xargs clang-format --dry-run --Werror
