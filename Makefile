# Everything a fresh Debian machine needs: `make run`, `make litview`,
# `make install`, `make deb`, `make test`.
RELEASE  := build/release
SANITIZE := build/sanitize
FUZZ     := build/fuzz
PROGRAMS := build/programs

# Debian packages, in two lists.
# BUILD_PACKAGES: what building the two programs needs (`make run`,
# `make litview`, `make install`, `make deb`): the tool chain and every
# library the programs themselves link. A library added to the programs'
# link goes here, with its -dev package (libncurses-dev: the terminfo
# library's header and link file).
BUILD_PACKAGES := cmake ninja-build g++ libncurses-dev
# TEST_PACKAGES: what only the tests, the test tools and the benchmarks need
# (`make test`, `make bench`, `make screens`), the package check's tools
# included (dpkg-dev's dpkg-shlibdeps also serves `make deb`).
TEST_PACKAGES  := clang libclang-rt-14-dev libgtest-dev libgmock-dev libbenchmark-dev libvterm-dev \
                  ncurses-term dialog ansilove libpng-dev \
                  dpkg-dev lintian mandoc groff-base file man-db binutils
# `make deb` computes the package's dependencies with dpkg-shlibdeps.
DEB_PACKAGES   := dpkg-dev

PREFIX   ?= /usr/local
DESTDIR  ?=
JOBS     ?= $(shell nproc 2>/dev/null || echo 2)
CTEST    := ctest --output-on-failure --timeout 300 -j $(JOBS)

.PHONY: all deps build-deps test-deps deb-deps build programs run litview install deb \
        test test-release test-sanitize test-fuzz bench screens clean

all: build

# Installs the named Debian packages (as root), or names them when it cannot.
define install_packages
	@missing=""; for p in $(1); do \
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
endef

deps: build-deps test-deps

build-deps:
	$(call install_packages,$(BUILD_PACKAGES))

test-deps:
	$(call install_packages,$(TEST_PACKAGES))

deb-deps:
	$(call install_packages,$(DEB_PACKAGES))

# The whole tree, tests included (the release preset).
build: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release

# The two programs alone (BUILD_TESTING off): only the build packages.
programs: build-deps
	@cmake --preset programs >/dev/null
	@cmake --build --preset programs

run: programs
	@$(PROGRAMS)/appgen/appgen

litview: programs
	@$(PROGRAMS)/litview/litview

# PREFIX (default /usr/local) and DESTDIR as usual: `make install
# PREFIX=/usr DESTDIR=/tmp/stage` stages a tree without touching the system.
install: programs
	DESTDIR="$(DESTDIR)" cmake --install $(PROGRAMS) --prefix "$(PREFIX)"

# The Debian package, into build/programs/.
deb: programs deb-deps
	cd $(PROGRAMS) && cpack --config CPackConfig.cmake
	@ls $(PROGRAMS)/*.deb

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
	@for b in console_bench appgen_bench ncurses_compare; do $(RELEASE)/bench/$$b || exit 1; done

screens: build
	cmake --build --preset release --target screens

clean:
	rm -rf build
