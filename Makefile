# Everything a fresh Debian machine needs: `make run`, `make litview`,
# `make install`, `make deb`, `make test`.
RELEASE  := build/release
SANITIZE := build/sanitize
FUZZ     := build/fuzz
PROGRAMS := build/programs
DEB_DIR  := build/deb
DIST_DIR := build/dist
PACKAGE  := qor-textmode
VERSION  := $(shell grep -o 'qor_textmode VERSION [0-9.]*' CMakeLists.txt | cut -d ' ' -f 3)
DIST_TARBALL := $(DIST_DIR)/$(PACKAGE)-$(VERSION).tar.xz

# Debian packages, in lists.
# BUILD_PACKAGES: what building the two programs needs (`make run`,
# `make litview`, `make install`, `make deb`): the tool chain and every
# library the programs themselves link. A library added to the programs'
# link goes here, with its -dev package (libncurses-dev: the terminfo
# library's header and link file). make is plain cmake's generator, Ninja
# the presets'.
BUILD_PACKAGES := cmake ninja-build make g++ libncurses-dev
# DEB_PACKAGES: what `make deb` needs beyond the build packages: the
# tools of a Debian source package, and what the build-time tests use
# (debian/control's Build-Depends are the build packages, debhelper and,
# unless nocheck, those; build-essential is implied): their libraries, the
# terminfo entries of ncurses-term, and the PC font that the pixel
# renderer's tests read, which python3-fonttools converts.
DEB_PACKAGES   := build-essential debhelper dpkg-dev git xz-utils \
                  libgtest-dev libgmock-dev libvterm-dev libpng-dev ncurses-term fonts-pc python3-fonttools socat
# TEST_PACKAGES: what only the tests, the test tools and the benchmarks need
# (`make test`, `make bench`, `make screens`), the package check's tools
# included (devscripts for hardening-check; the check builds the Debian
# packages too, hence DEB_PACKAGES among them; socat runs the README's
# door example).
TEST_PACKAGES  := clang libclang-rt-14-dev libgtest-dev libgmock-dev libbenchmark-dev libvterm-dev \
                  ncurses-term dialog ansilove libpng-dev \
                  lintian devscripts mandoc groff-base file man-db binutils fonts-pc python3 python3-fonttools python3-pil \
                  socat $(DEB_PACKAGES)
# PIUPARTS_PACKAGES: `make piuparts`, which fetches a Debian 12 base system
# from the mirror apt uses.
PIUPARTS_PACKAGES := piuparts mmdebstrap
# AUTOPKGTEST_PACKAGES: `make autopkgtest` (a Debian 12 root from the mirror).
AUTOPKGTEST_PACKAGES := autopkgtest mmdebstrap
# The Debian mirror apt uses here, for the roots that mmdebstrap makes.
MIRROR ?= $(shell sed -n 's/^URIs: *\([^ ]*\).*/\1/p' /etc/apt/sources.list.d/*.sources 2>/dev/null | head -n 1)
# WEB_PACKAGES: the page (`make web`): Emscripten, whose emcc needs acorn
# from node-acorn, and the PC ROM font its picture is drawn with (fonts-pc),
# which python3-fonttools turns into a console font (also for the pixel
# renderer's tests). The page's tests drive the system's chromium and
# firefox-esr; npm (where node came without it) installs playwright-core and
# puppeteer-core from web/test/package-lock.json.
WEB_PACKAGES   := emscripten node-acorn fonts-pc python3-fonttools
WEB_TEST_PACKAGES := chromium firefox-esr
WEB      := build/web
# WINDOWS_PACKAGES: both programs for Windows (`make windows`, `make
# windows-zip`) and their tests (`make test`): mingw-w64's C++ compiler
# with the posix thread model, GoogleTest's sources to build for it
# (googletest), wine (and wine64, which runs the 64-bit programs) for the
# tests, python3 for the archive.
WINDOWS_PACKAGES := g++-mingw-w64-x86-64-posix googletest wine wine64 python3
WINDOWS  := build/windows

PREFIX   ?= /usr/local
DESTDIR  ?=
JOBS     ?= $(shell nproc 2>/dev/null || echo 2)
CTEST    := ctest --output-on-failure --timeout 300 -j $(JOBS)

.PHONY: all deps build-deps test-deps deb-deps build programs run litview install dist deb piuparts ports trixie autopkgtest \
        test test-release test-sanitize test-fuzz fuzz bench screens clean \
        web web-deps web-test-deps web-picture test-clang windows windows-deps windows-zip test-windows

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

web-deps:
	$(call install_packages,$(WEB_PACKAGES))

windows-deps:
	$(call install_packages,$(WINDOWS_PACKAGES))

web-test-deps:
	$(call install_packages,$(WEB_TEST_PACKAGES))
	@command -v npm >/dev/null || $(MAKE) --no-print-directory NPM_PACKAGE=npm npm-deb
	cd web/test && npm ci --no-audit --no-fund --loglevel=error

.PHONY: npm-deb
npm-deb:
	$(call install_packages,$(NPM_PACKAGE))

# The page: build/web/index.html and qor.js (the wasm inside), both
# programs; open index.html from disk or serve the folder.
web: web-deps
	@NODE_PATH=/usr/share/nodejs cmake --preset web >/dev/null
	@NODE_PATH=/usr/share/nodejs cmake --build --preset web
	@ls $(WEB)

# Both programs for 64-bit Windows, cross-built with mingw-w64, and the
# pure tests for Windows beside them: build/windows/appgen/appgen.exe,
# build/windows/litview/litview.exe.
windows: build-deps windows-deps
	@cmake --preset windows >/dev/null
	@cmake --build --preset windows
	@ls $(WINDOWS)/appgen/appgen.exe $(WINDOWS)/litview/litview.exe

# The release archive: build/windows/qor-textmode-<version>-win64.zip.
windows-zip: windows
	@cmake --build --preset windows --target windows-zip
	@ls $(WINDOWS)/*-win64.zip

# The whole tree, tests included (the release preset).
build: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release

# The two programs alone (BUILD_TESTING off): only the build packages.
programs: build-deps
	@cmake --preset programs >/dev/null
	@cmake --build --preset programs

# The program's own exit status (litview's 255 after a break, appgen's 1
# after a file error it has shown) is its answer, not a failure of make's;
# a failed build still stops make before this.
run: programs
	@$(PROGRAMS)/appgen/appgen || true

litview: programs
	@$(PROGRAMS)/litview/litview || true

# PREFIX (default /usr/local) and DESTDIR as usual: `make install
# PREFIX=/usr DESTDIR=/tmp/stage` stages a tree without touching the system.
install: programs
	DESTDIR="$(DESTDIR)" cmake --install $(PROGRAMS) --prefix "$(PREFIX)"

# The upstream release: build/dist/qor-textmode-<version>.tar.xz, the
# committed tree (HEAD; what is not committed is not in it) under
# qor-textmode-<version>/, every member dated by the commit and owned by
# root, names in sorted order, xz on one thread: the same commit gives the
# same bytes. .gitattributes keeps debian/ out (the Debian revision adds it).
dist:
	@git rev-parse --verify -q HEAD >/dev/null || { echo "make dist: needs a git checkout with a commit"; exit 1; }
	@git status --porcelain --untracked-files=no | grep -q . && \
	  echo "make dist: uncommitted changes are left out of $(DIST_TARBALL)" || true
	mkdir -p $(DIST_DIR)
	git archive --format=tar --prefix=$(PACKAGE)-$(VERSION)/ HEAD | xz -T1 -6 -c >$(DIST_TARBALL).part
	mv $(DIST_TARBALL).part $(DIST_TARBALL)

# The Debian packages of that release: the tarball as
# build/deb/qor-textmode_<version>.orig.tar.xz, unpacked, with this tree's
# debian/ (the files git knows or would add) beside it; dpkg-buildpackage
# makes the source package and the binary ones (with the build-time tests
# unless DEB_BUILD_OPTIONS=nocheck) in build/deb/, nothing outside it.
deb: build-deps deb-deps dist
	rm -rf $(DEB_DIR)
	mkdir -p $(DEB_DIR)
	cp $(DIST_TARBALL) $(DEB_DIR)/$(PACKAGE)_$(VERSION).orig.tar.xz
	tar -xf $(DEB_DIR)/$(PACKAGE)_$(VERSION).orig.tar.xz -C $(DEB_DIR)
	git ls-files -z --cached --others --exclude-standard -- debian | \
	  xargs -0 sh -c 'for f; do [ -e "$$f" ] && printf "%s\0" "$$f"; done' sh | \
	  tar --null -T - -c | tar -x -C $(DEB_DIR)/$(PACKAGE)-$(VERSION)
	cd $(DEB_DIR)/$(PACKAGE)-$(VERSION) && dpkg-buildpackage -us -uc -J$(JOBS)
	@ls $(DEB_DIR)/*.deb $(DEB_DIR)/*.dsc

# The package installed, upgraded and purged in a fresh Debian 12 system by
# piuparts (several minutes; needs Debian's mirror).
piuparts: deb
	$(call install_packages,$(PIUPARTS_PACKAGES))
	mirror=$${PIUPARTS_MIRROR:-$$(sed -n 's/^URIs: *\([^ ]*\).*/\1/p' /etc/apt/sources.list.d/*.sources 2>/dev/null | head -n 1)}; \
	piuparts --distribution=bookworm $${mirror:+--mirror="$$mirror"} \
	  $(DEB_DIR)/qor-textmode_*_$$(dpkg --print-architecture).deb

# The package and the test suite on arm64, i386 and s390x (big-endian):
# see cmake/debian/ports.sh. It changes the machine (dpkg architectures,
# cross compilers, qemu-user with binfmt_misc); the s390x root is cached in
# build/ports/.
PORTS ?= arm64 i386 s390x
ports: deb
	bash cmake/debian/ports.sh $$(ls $(DEB_DIR)/*.dsc) build/ports $(PORTS)

# The package and the whole test suite on Debian 13 with g++ 14 and clang,
# in a root made by mmdebstrap (cached in build/trixie/): see
# cmake/debian/trixie.sh.
trixie: deb
	$(call install_packages,mmdebstrap)
	MIRROR="$(MIRROR)" bash cmake/debian/trixie.sh $$(ls $(DEB_DIR)/*.dsc) build/trixie

# The tests of the installed package (debian/tests/) run by autopkgtest in
# a fresh Debian 12 root each time, unpacked from a tarball that mmdebstrap
# makes once from the mirror apt uses (cached in build/autopkgtest/; -U
# brings its package lists up to date). As root.
AUTOPKGTEST_DIR := build/autopkgtest
autopkgtest: deb
	$(call install_packages,$(AUTOPKGTEST_PACKAGES))
	mkdir -p $(AUTOPKGTEST_DIR)
	[ -f $(AUTOPKGTEST_DIR)/bookworm.tar ] || { \
	  mmdebstrap --variant=apt bookworm $(AUTOPKGTEST_DIR)/bookworm.part.tar $(MIRROR) && \
	  mv $(AUTOPKGTEST_DIR)/bookworm.part.tar $(AUTOPKGTEST_DIR)/bookworm.tar; }
	# autopkgtest's unshare runner maps root's subordinate ids.
	grep -q '^root:' /etc/subuid 2>/dev/null || usermod --add-subuids 1000000-1065535 root
	grep -q '^root:' /etc/subgid 2>/dev/null || usermod --add-subgids 1000000-1065535 root
	rm -rf $(AUTOPKGTEST_DIR)/results
	autopkgtest -U --output-dir $(AUTOPKGTEST_DIR)/results $$(ls $(DEB_DIR)/*.changes) -- \
	  unshare --release bookworm --tarball $(abspath $(AUTOPKGTEST_DIR))/bookworm.tar

# test-windows comes before test-release, whose wine tests run the Windows
# programs it built.
test: deps web web-test-deps test-windows test-release test-sanitize test-fuzz test-clang
# The page and its browser are there: the page test must run, not skip.
test: export QOR_WEB_REQUIRED = 1

# The Windows build's pure tests, under wine (a prefix in build/windows).
test-windows: windows
	cd $(WINDOWS) && $(CTEST)

test-release:
	cmake --preset release
	cmake --build --preset release
	cd $(RELEASE) && $(CTEST)

test-sanitize:
	cmake --preset sanitize
	cmake --build --preset sanitize
	cd $(SANITIZE) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 $(CTEST) -LE 'web|wine'

# The fuzz targets run for a short while each; their build holds only them.
test-fuzz:
	cmake --preset fuzz
	cmake --build --preset fuzz --target fuzz_targets
	cd $(FUZZ) && $(CTEST) -L fuzz

# Every fuzz target at once for FUZZ_SECONDS on FUZZ_JOBS cores (all of
# them), then a table of each one's executions, rate and coverage. Not part
# of `make test`, whose test-fuzz runs each target briefly.
FUZZ_SECONDS ?= 60
FUZZ_JOBS    ?= $(JOBS)
fuzz:
	cmake --preset fuzz
	cmake --build --preset fuzz --target fuzz_targets
	bash cmake/run_fuzzers.sh $(FUZZ) $(FUZZ_SECONDS) $(FUZZ_JOBS)

# The whole tree built with clang as well, so that it stays buildable by
# the page's compiler (built, not run: the release run covers the tests).
test-clang:
	cmake --preset clang
	cmake --build --preset clang

# Every benchmark, ending with one table of our figures against their
# anchors; the benchmarks' own tables go to $(BENCH_RAW). The packaged
# (shared-linked) programs are measured beside the release build's; the
# page when `make web` has built it.
BENCH_RAW := $(RELEASE)/bench/raw-tables.txt
bench: build programs
	@python3 bench/run_benchmarks.py $(RELEASE) $(BENCH_RAW) $(abspath $(PROGRAMS)) $(WEB)

screens: build
	cmake --build --preset release --target screens

# The README's picture of the page, docs/web_page.png: appgen's title
# screen in headless Chromium, the same on every run.
web-picture: web web-test-deps
	node web/test/page_picture.js $(WEB) docs/web_page.png

clean:
	rm -rf build
