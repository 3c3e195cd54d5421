# Thin wrapper over CMake.  `make run` builds and starts the program in the
# ready data folder; `make test` builds and runs every test.
BUILD ?= build
JOBS  ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all build run test unit e2e bench sanitize fuzz deb deb-test clean test-packages

# What building needs, and what the tests need beyond it (tools/test-packages.txt);
# both are installed when missing (as root) or the command to do so is printed.
BUILD_PACKAGES = cmake g++ ninja-build pkg-config libncurses-dev libgtest-dev

all: build

test-packages:
	@tools/need-packages -f tools/test-packages.txt

$(BUILD)/CMakeCache.txt:
	@tools/need-packages --required $(BUILD_PACKAGES)
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

run: build
	cd $(BUILD)/voca-data && ../voca

test: test-packages build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	@$(MAKE) --no-print-directory web-test

unit: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) -L unit

e2e: build
	cd $(BUILD) && ctest --output-on-failure -L e2e

# The benchmarks need Google Benchmark and SQLite (for comparison), and the
# whole-process runs hyperfine, SQLite's shell and the other dictionaries'
# programs (dictd, dict, sdcv); they are installed when missing.  The
# figures are explained in BENCHMARKS.md.
BENCH_PACKAGES = libbenchmark-dev libsqlite3-dev libncurses-dev ninja-build pkg-config \
  sqlite3 hyperfine dictd dict dictzip sdcv

bench:
	@need=""; for p in $(BENCH_PACKAGES); do dpkg -s $$p >/dev/null 2>&1 || need="$$need $$p"; done; \
	if [ -n "$$need" ]; then \
	  apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q $$need; fi
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVOCA_BENCH=ON
	cmake --build build-bench -j $(JOBS) --target voca_bench voca_data
	./build-bench/bench/voca_bench --benchmark_report_aggregates_only=true \
	  --benchmark_out=build-bench/bench.json --benchmark_out_format=json
	/usr/bin/python3 bench/peers.py build-bench/vocadb build-bench/voca-data build-bench/peers.json
	/usr/bin/python3 bench/summary.py build-bench/bench.json build-bench/peers.json

# The unit and headless tests built with the address and undefined-behaviour
# sanitizers; leaks found at the end of each test process fail it too.  It is
# a Debug build, so it is also the run of the unit tests with the asserts on
# (`make test` builds Release, without them).
SAN_ENV = ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

sanitize: test-packages
	@tools/need-packages --required $(BUILD_PACKAGES)
	cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVOCA_SANITIZE=ON
	cmake --build build-asan -j $(JOBS)
	cd build-asan && $(SAN_ENV) ctest --output-on-failure -j $(JOBS) -L unit

# Each fuzz target for FUZZ_SECONDS from the checked-in seeds (new inputs go
# to build-fuzz/corpus, findings to build-fuzz/artifacts).  Needs clang.  The
# targets keep their asserts on (fuzz/CMakeLists.txt drops NDEBUG).
FUZZ_SECONDS ?= 60
FUZZ_TARGETS = fuzz_table fuzz_index fuzz_viewer fuzz_keys

fuzz:
	@tools/need-packages --required clang libclang-rt-14-dev
	cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_COMPILER=clang++ -DVOCA_FUZZ=ON
	cmake --build build-fuzz -j $(JOBS) --target fuzz_all
	mkdir -p build-fuzz/artifacts
	for t in $(FUZZ_TARGETS); do \
	  mkdir -p build-fuzz/corpus/$$t && \
	  ./build-fuzz/fuzz/$$t -max_total_time=$(FUZZ_SECONDS) -timeout=10 -print_final_stats=1 \
	    -artifact_prefix=build-fuzz/artifacts/$$t- build-fuzz/corpus/$$t fuzz/corpus/$$t \
	    || exit 1; \
	done

# The tree as .clang-format lays it out: `make format` rewrites, `make
# format-check` (run by CI) fails on any file that differs.
FORMAT_FILES = git ls-files '*.cc' '*.h'

.PHONY: format format-check
format:
	$(FORMAT_FILES) | xargs clang-format -i

format-check:
	$(FORMAT_FILES) | xargs clang-format --dry-run --Werror

# The Debian package voca_VERSION_ARCH.deb, built for /usr without the tests.
DEB_PACKAGES = dpkg-dev fakeroot

deb:
	@tools/need-packages --required $(DEB_PACKAGES) $(filter-out libgtest-dev,$(BUILD_PACKAGES))
	cmake -S . -B build-deb -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
	  -DCMAKE_INSTALL_PREFIX=/usr -DVOCA_DEBIAN_DOCS=ON \
	  "-DCMAKE_CXX_FLAGS=-D_FORTIFY_SOURCE=2 -fstack-protector-strong" \
	  "-DCMAKE_EXE_LINKER_FLAGS=-Wl,-z,relro -Wl,-z,now"
	cmake --build build-deb -j $(JOBS)
	cd build-deb && cpack -G DEB
	cp build-deb/voca_*.deb .

# Installs the package and drives the installed program as a new user (root only).
deb-test: deb
	@tools/need-packages --required tmux lintian man-db appstream
	/usr/bin/python3 tests/package/check_deb.py voca_*.deb

clean:
	rm -rf $(BUILD) build-asan build-bench build-fuzz build-deb $(WEB_BUILD)

# The program in a web page, built with Debian's emscripten into build-web/,
# which ends with dist/: exactly the files the page loads, each also
# compressed (.gz, and .br with Debian's brotli), to copy to a static host.
# The dictionary folder comes from the native build.  `make web-serve` serves
# dist/ on localhost; `make web-test` runs the browser tests in headless
# chromium (the test tools come from npm: puppeteer-core, in web/node_modules).
WEB_BUILD ?= build-web
WEB_PORT  ?= 8000
# Debian's emscripten finds its JavaScript parser among Debian's node modules.
WEB_ENV = NODE_PATH=/usr/share/nodejs

.PHONY: web web-serve web-test web-bench
WEB_PACKAGES = emscripten console-data

web: $(BUILD)/CMakeCache.txt
	@tools/need-packages --required $(WEB_PACKAGES)
	@tools/need-packages brotli
	cmake --build $(BUILD) -j $(JOBS) --target voca_data
	$(WEB_ENV) emcmake cmake -S web -B $(WEB_BUILD) -G Ninja -DVOCA_DATA_DIR=$(CURDIR)/$(BUILD)/voca-data
	$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)

web-serve: web
	node web/tools/serve.mjs $(WEB_BUILD)/dist $(WEB_PORT)

# Without emscripten the browser tests are skipped here, and fail in CI.
web-test:
	@tools/need-packages $(WEB_PACKAGES) chromium
	@if ! command -v emcmake >/dev/null 2>&1; then \
	  if [ "$$CI" = true ]; then echo "web-test: emscripten is not installed" >&2; exit 1; fi; \
	  echo "web-test: skipped: emscripten is not installed (Debian package emscripten)"; exit 0; fi; \
	$(MAKE) --no-print-directory web && cd web && npm ci --no-audit --no-fund && \
	  cd ../$(WEB_BUILD) && ctest --output-on-failure

# What the page loads, its first frame on the loopback and over an emulated
# slow link, its processor time while idle (figures, not tests; BENCHMARKS.md).
web-bench: web
	cd web && npm ci --no-audit --no-fund
	node web/bench/measure.mjs
