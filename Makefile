# Top-level wrapper around CMake.
#   make build  - the program and the database tool (build/veldrix, build/veldrix-admin)
#   make run    - build, create demo/ with a demo database when missing, start there
#   make test   - sanitizer build of everything (warnings are errors), then
#                 every test through CTest
#   make test-unit - the same build, then only the unit tests (the fast loop)
#   make bench  - storage benchmarks against SQLite, in a Release build of
#                 its own (build/bench-release); SCALE=1000000 runs them on
#                 a million records (100000 by default)
#   make fuzz   - longer random-input runs over the parsers
# The packages this needs are checked first (a package removed but with its
# configuration files left counts as missing); as root on a machine that
# lacks one, it is installed with apt-get, otherwise its name is printed.

JOBS       ?= $(shell n=$$(nproc 2>/dev/null || echo 2); [ $$n -gt 8 ] && n=8; echo $$n)
BUILD      := build
TESTBUILD  := build/test
BENCHBUILD := build/bench-release
SCALE      ?= 100000
TESTCONFIG := -DCMAKE_BUILD_TYPE=Debug -DVX_SANITIZE=ON -DVX_WERROR=ON
PACKAGES   := cmake g++ make libncurses-dev libgtest-dev tmux libsqlite3-dev locales python3 python3-vobject

.PHONY: all build run test test-unit testbuild bench fuzz deps clean install

all: build

deps:
	@missing=""; for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'ok installed$$' \
	    || missing="$$missing $$p"; done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "installing:$$missing"; \
	    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing >/dev/null || exit 1; \
	  else \
	    echo "missing Debian packages:$$missing (install them with apt-get)"; exit 1; \
	  fi; \
	fi

build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target veldrix veldrix-admin

run: build
	@if [ ! -e demo/veldrix.hdr ]; then $(BUILD)/veldrix-admin init --demo demo || exit 1; fi
	@cd demo && ../$(BUILD)/veldrix

testbuild: deps
	@cmake -S . -B $(TESTBUILD) $(TESTCONFIG) >/dev/null
	@cmake --build $(TESTBUILD) -j $(JOBS)

test: testbuild
	@cd $(TESTBUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600

test-unit: testbuild
	@cd $(TESTBUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600 -L unit

bench: deps
	@cmake -S . -B $(BENCHBUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(BENCHBUILD) -j $(JOBS) --target vxbench vxbench-interchange
	@$(BENCHBUILD)/bench/vxbench $(SCALE)
	@$(BENCHBUILD)/bench/vxbench-interchange

fuzz: deps
	@cmake -S . -B $(TESTBUILD) $(TESTCONFIG) >/dev/null
	@cmake --build $(TESTBUILD) -j $(JOBS) --target vxfuzz
	@$(TESTBUILD)/tests/vxfuzz 2000000

install: build
	@cmake --install $(BUILD)

clean:
	rm -rf $(BUILD)
