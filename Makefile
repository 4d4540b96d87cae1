# Everything a fresh Debian machine needs: `make run`, `make litview`, `make test`.
RELEASE  := build/release
SANITIZE := build/sanitize
FUZZ     := build/fuzz
PACKAGES := cmake ninja-build g++ clang libclang-rt-14-dev libgtest-dev libgmock-dev \
            libbenchmark-dev libvterm-dev libncurses-dev ncurses-term dialog \
            ansilove libpng-dev
JOBS     ?= $(shell nproc 2>/dev/null || echo 2)
CTEST    := ctest --output-on-failure --timeout 300 -j $(JOBS)

.PHONY: all deps build run litview test test-release test-sanitize test-fuzz bench screens clean

all: build

# Installs the Debian packages the build and the tests need (as root), or
# names them when it cannot.
deps:
	@missing=""; for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "Installing:$$missing"; \
	    DEBIAN_FRONTEND=noninteractive apt-get update -q && \
	    DEBIAN_FRONTEND=noninteractive apt-get install -y -q $$missing; \
	  else \
	    echo "Missing Debian packages:$$missing"; \
	    echo "Install them with: sudo apt-get install$$missing"; exit 1; \
	  fi; \
	fi

build: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release

run: build
	@$(RELEASE)/appgen/appgen

litview: build
	@$(RELEASE)/litview/litview

test: deps test-release test-sanitize test-fuzz

test-release:
	cmake --preset release
	cmake --build --preset release
	cd $(RELEASE) && $(CTEST)

test-sanitize:
	cmake --preset sanitize
	cmake --build --preset sanitize
	cd $(SANITIZE) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 $(CTEST)

# The fuzz targets run for a short while each; their build holds only them.
test-fuzz:
	cmake --preset fuzz
	cmake --build --preset fuzz --target fuzz_targets
	cd $(FUZZ) && $(CTEST) -L fuzz

bench: build
	@for b in $(RELEASE)/bench/*_bench; do $$b; done

screens: build
	cmake --build --preset release --target screens

clean:
	rm -rf build
