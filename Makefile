# The two commands a newcomer needs: `make run` and `make test`. Both install what is missing first.
BUILD ?= build
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local

.PHONY: all deps build run test bench install package clean

all: build

deps:
	@./tools/install-deps

build: deps
	cmake -S . -B $(BUILD)
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/window/trempal

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# Start-up, memory and idle cost against a bare Qt window on a private Xvfb, then the Google Benchmark rows.
bench: build
	./bench/run $(BUILD)

# The Windows game: trempal.exe cross-built with MinGW-w64, and its tests under Wine in a prefix of the build's own.
WINDOWS_BUILD ?= build-windows
.PHONY: windows test-windows
windows:
	@./tools/install-deps windows
	cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=MinSizeRel
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)

test-windows: windows
	JOBS=$(JOBS) ./tests/windows/run $(WINDOWS_BUILD)

# Installs what `make build` built and builds nothing, so `sudo make install` never compiles as root.
# DESTDIR stages the install under another root, as packagers do: `make install PREFIX=/usr DESTDIR=/tmp/root`.
install:
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix $(PREFIX)

package: build
	cd $(BUILD) && cpack
	@echo "Debian package: $$(cd $(BUILD) && ls -t "$$PWD"/trempal_*.deb | head -n 1)"

clean:
	rm -rf $(BUILD)
