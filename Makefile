# Top-level wrapper around CMake.
#   make build  - the program and the database tool (build/veldrix, build/veldrix-admin)
#   make run    - build, create demo/ with a demo database when missing, start there
#   make test   - sanitizer build of everything (warnings are errors), then
#                 every test through CTest
#   make test-unit - the same build, then only the unit tests (the fast loop)
#   make bench  - storage benchmarks against SQLite, in a Release build of
#                 its own (build/bench-release); SCALE=1000000 runs them on
#                 a million records (100000 by default)
#   make fuzz   - longer random-input runs over the parsers, then each
#                 libFuzzer target (clang, build/fuzz) for FUZZTIME seconds
#   make crashtest - the crash tests with 1000 kills, the power-cut tests with 300
#                 cuts (the database layer and imports alike)
# The packages this needs are checked first (a package removed but with its
# configuration files left counts as missing); as root on a machine that
# lacks one, it is installed with apt-get, otherwise its name is printed.

JOBS       ?= $(shell n=$$(nproc 2>/dev/null || echo 2); [ $$n -gt 8 ] && n=8; echo $$n)
BUILD      := build
TESTBUILD  := build/test
BENCHBUILD := build/bench-release
SCALE      ?= 100000
TESTCONFIG := -DCMAKE_BUILD_TYPE=Debug -DVX_SANITIZE=ON -DVX_WERROR=ON
PACKAGES   := cmake g++ make libncurses-dev libgtest-dev tmux libsqlite3-dev locales python3 python3-vobject \
              python3-icalendar calcurse faketime time khard vdirsyncer radicale abook

FUZZTIME  ?= 60
FUZZBUILD := build/fuzz
FUZZTARGETS := dbimage settings helpfile dates csvimport template

.PHONY: all build run test test-unit testbuild bench fuzz crashtest deps clean install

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
	@cmake --build $(BENCHBUILD) -j $(JOBS) --target vxbench vxbench-interchange vxbench-terminal vxbench-search veldrix-admin
	@$(BENCHBUILD)/bench/vxbench $(SCALE)
	@$(BENCHBUILD)/bench/vxbench-interchange
	@$(BENCHBUILD)/bench/vxbench-terminal $(SCALE)
	@$(BENCHBUILD)/bench/vxbench-search $(SCALE)

fuzz: deps
	@cmake -S . -B $(TESTBUILD) $(TESTCONFIG) >/dev/null
	@cmake --build $(TESTBUILD) -j $(JOBS) --target vxfuzz
	@$(TESTBUILD)/tests/vxfuzz 2000000
	@cmake -S . -B $(FUZZBUILD) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ -DVX_LIBFUZZER=ON \
	  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined" >/dev/null
	@cmake --build $(FUZZBUILD) -j $(JOBS) --target $(addprefix fuzz_,$(FUZZTARGETS))
	@failed=""; for t in $(FUZZTARGETS); do \
	  mkdir -p $(FUZZBUILD)/corpus/$$t && cp tests/fuzz/corpus/$$t/* $(FUZZBUILD)/corpus/$$t/ && \
	  echo "fuzz_$$t: $(FUZZTIME) s" && \
	  ASAN_OPTIONS=detect_leaks=0 $(FUZZBUILD)/tests/fuzz_$$t -max_total_time=$(FUZZTIME) -print_final_stats=1 \
	    -artifact_prefix=$(FUZZBUILD)/fuzz_$$t- $(FUZZBUILD)/corpus/$$t 2>$(FUZZBUILD)/fuzz_$$t.log; \
	  status=$$?; grep -E '^(stat::number_of_executed_units|==|SUMMARY)' $(FUZZBUILD)/fuzz_$$t.log; \
	  [ $$status -eq 0 ] || { echo "fuzz_$$t found a fault: $(FUZZBUILD)/fuzz_$$t.log"; failed="$$failed $$t"; }; \
	done; [ -z "$$failed" ] || { echo "faults found by:$$failed"; exit 1; }

crashtest: deps
	@cmake -S . -B $(TESTBUILD) $(TESTCONFIG) >/dev/null
	@cmake --build $(TESTBUILD) -j $(JOBS) --target tests_tools
	@cd $(TESTBUILD) && VX_CRASH_KILLS=1000 VX_POWER_CUTS=300 ASAN_OPTIONS=detect_leaks=0 ./tests_tools --gtest_filter='*Crash*:*PowerCut*'

install: build
	@cmake --install $(BUILD)

clean:
	rm -rf $(BUILD)
