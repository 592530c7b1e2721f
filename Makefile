# The two commands a newcomer needs: `make run` and `make test`. Both install what is missing first.
BUILD ?= build
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local

.PHONY: all deps deps-test build run test test-sanitize fuzz bench install uninstall package clean

all: build

# What building and playing need; what the tests, the fuzzer, the benchmarks and the Debian package add.
deps:
	@./tools/install-deps
deps-test:
	@./tools/install-deps test

# The game alone and what it links: a first `make run` compiles no test and installs no test package. A fresh build
# folder is configured without the tests; one that `make test` configured keeps them, so that going back and forth
# between the two reconfigures and recompiles nothing.
build: deps
	cmake -S . -B $(BUILD) $(if $(wildcard $(BUILD)/CMakeCache.txt),,-DBUILD_TESTING=OFF)
	cmake --build $(BUILD) -j $(JOBS) --target trempal

run: build
	./$(BUILD)/window/qt/trempal

# Every test target makes a compiler warning in our own code an error, so that CI fails on a new one.
test: deps-test
	cmake -S . -B $(BUILD) -DBUILD_TESTING=ON -DTREMPAL_WERROR=ON
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# The whole suite again, the Qt monkey player at 100,000 events, under AddressSanitizer and UndefinedBehaviorSanitizer, in a build of its own. Leak checks
# stay on; tools/lsan.supp names the leaks of the libraries under us, each with why it is not ours.
SANITIZE := -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer
SANITIZE_ENV := QT_QPA_PLATFORM=offscreen LSAN_OPTIONS=suppressions=$(CURDIR)/tools/lsan.supp \
	ASAN_OPTIONS=detect_stack_use_after_return=1:check_initialization_order=1 UBSAN_OPTIONS=print_stacktrace=1

test-sanitize: deps-test
	cmake -S . -B build-sanitize -DCMAKE_CXX_FLAGS="$(SANITIZE)" -DCMAKE_EXE_LINKER_FLAGS="$(SANITIZE)" \
		-DTREMPAL_MONKEY_EVENTS=100000 -DTREMPAL_WERROR=ON
	$(SANITIZE_ENV) cmake --build build-sanitize -j $(JOBS)
	cd build-sanitize && $(SANITIZE_ENV) ctest --output-on-failure -j $(JOBS)

# The record reader under libFuzzer for FUZZ_TIME seconds from the seeds in tests/store/fuzz/corpus. What it finds
# goes to build-fuzz/corpus, a failing input to build-fuzz/crash-*: `./build-fuzz/record_fuzz FILE` replays it.
FUZZ_TIME ?= 60
fuzz: deps-test
	cmake -S tests/store/fuzz -B build-fuzz -DCMAKE_CXX_COMPILER=clang++
	cmake --build build-fuzz -j $(JOBS)
	mkdir -p build-fuzz/corpus
	./build-fuzz/record_fuzz -max_total_time=$(FUZZ_TIME) -timeout=5 -print_final_stats=1 -artifact_prefix=build-fuzz/ \
		build-fuzz/corpus tests/store/fuzz/corpus

# Start-up, memory and idle cost against a bare Qt window on a private Xvfb, then the Google Benchmark rows, then
# the instructions of a start and of a key press against the bare windows, counted by callgrind.
bench: deps-test
	cmake -S . -B $(BUILD) -DBUILD_TESTING=ON
	cmake --build $(BUILD) -j $(JOBS) --target trempal measure_window bare_window bare_square game_keys trempal_bench
	./bench/run $(BUILD)
	./bench/count $(BUILD)

# The Windows game: trempal.exe cross-built with MinGW-w64, and its tests under Wine in a prefix of the build's own.
WINDOWS_BUILD ?= build-windows
WINDOWS_CONFIGURATION := -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=MinSizeRel
.PHONY: windows windows-package test-windows check-reproducible
windows:
	@./tools/install-deps windows
	cmake -S . -B $(WINDOWS_BUILD) $(WINDOWS_CONFIGURATION) $(WINDOWS_WERROR)
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)

# The installer and the zip of that trempal.exe, which `make windows` builds beside it once wixl is installed.
windows-package: windows
	cmake --build $(WINDOWS_BUILD) --target windows-package
	@cd $(WINDOWS_BUILD)/package && echo "Windows packages: $$(ls -t "$$PWD"/trempal-*-x64.msi | head -n 1)," \
		"$$(ls -t "$$PWD"/trempal-*-x64.zip | head -n 1)"

# A target's variables hold for its prerequisites too: the build that `make test-windows` makes fails on a warning.
test-windows: WINDOWS_WERROR = -DTREMPAL_WERROR=ON
test-windows: windows
	JOBS=$(JOBS) ./tests/win32/run $(WINDOWS_BUILD)

# `make test` and `make test-windows` again on a fresh Debian 13 that it makes from the machine's package registry,
# in namespaces of its own, and removes when it ends (tools/test-on-debian13); as root, or through sudo.
.PHONY: test-debian13
test-debian13:
	JOBS=$(JOBS) ./tools/test-on-debian13

# Installs what `make build` built, the program stripped, and builds nothing, so `sudo make install` never compiles
# as root. DESTDIR stages the install under another root, as packagers do: `make install PREFIX=/usr DESTDIR=/tmp/root`.
# `make uninstall` with the same PREFIX and DESTDIR takes away what the last install there put in place.
install:
	DESTDIR="$(DESTDIR)" ./tools/install $(BUILD) $(PREFIX)
uninstall:
	DESTDIR="$(DESTDIR)" ./tools/install --uninstall $(BUILD) $(PREFIX)

# The game alone, with Debian's hardening flags and /usr/games, in a build of its own; `make test` checks it too.
package: deps-test
	./tools/package $(BUILD)/package $(JOBS)
	@echo "Debian package: $$(cd $(BUILD)/package && ls -t "$$PWD"/trempal_*.deb | head -n 1)"

# The Debian and the Windows packages built again from a fresh clone of the commit, elsewhere, under another umask,
# time zone, locale and clock, and compared byte for byte with these; in $(BUILD)/reproducible while they differ.
check-reproducible: package windows-package
	JOBS=$(JOBS) ./tools/check-reproducible $(BUILD)/package $(WINDOWS_BUILD) $(WINDOWS_CONFIGURATION)

clean:
	rm -rf $(BUILD) build-sanitize build-fuzz $(WINDOWS_BUILD)
