# The two set-up commands (make demo, make test) and the other entry points.
# Each configures its own build folder with CMake and builds what it needs.
# SPDX-License-Identifier: MIT

BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
# More for ctest, e.g. CTEST_ARGS="-LE slow" to leave out the slow tests.
CTEST_ARGS ?=

.PHONY: all build demo test test-sanitize bench fuzz pictures install clean web web-serve test-web lint \
	windows test-windows

all: build

build:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

# Build and run the tour in this terminal; leaving it with Ctrl-C (status
# 130) is no failure of make's.
demo: build
	./$(BUILD)/tesseline-demo || [ $$? -eq 130 ]

# Build and run every test.
test: build
	ctest --test-dir $(BUILD) --output-on-failure --no-tests=error -j $(JOBS) $(CTEST_ARGS)

# Every test again, built with clang under AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize:
	CC=clang CXX=clang++ cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DTESSELINE_SANITIZE=ON
	cmake --build build-sanitize -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		ctest --test-dir build-sanitize --output-on-failure --no-tests=error -j $(JOBS) $(CTEST_ARGS)

# clang-tidy 14 over every file the build compiles (compile_commands.json in
# $(BUILD)), with the checks in .clang-tidy; any finding fails.  It takes about
# ten minutes with 4 jobs, so it is no part of make test or CI: run it before a
# change of any size.  make lint LINT_FILES="host/ tools/" checks only the files
# whose paths hold one of those.
RUN_CLANG_TIDY ?= $(shell command -v run-clang-tidy-14 || command -v run-clang-tidy)
LINT_FILES ?=
lint: build
	$(RUN_CLANG_TIDY) -p $(BUILD) -j $(JOBS) -quiet $(LINT_FILES)

# Build the benchmarks in release mode and run them all, or one: make bench BENCH=win.
# The scripts bench/*_bench.sh run among them (headers: each public header's compile cost).
BENCH ?= *
# make bench BENCH=web is the web page in headless Chromium (bench/web_bench.mjs),
# against the native build; it needs the browser tests' tools and is not among all.
ifeq ($(BENCH),web)
bench: build web
	@[ -d build-web/npm/node_modules/puppeteer-core ] || \
		npm ci --no-audit --no-fund --loglevel=error --prefix build-web/npm
	BUILD=$(BUILD) WEB_BUILD=build-web node bench/web_bench.mjs
else
bench:
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DTESSELINE_BENCH=ON -DTESSELINE_TESTS=OFF
	cmake --build build-bench -j $(JOBS)
	@ran=; for b in build-bench/bench/$(BENCH)_bench bench/$(BENCH)_bench.sh; do \
		[ -e "$$b" ] || continue; ran=1; echo "== $$b"; \
		case $$b in *.sh) bash $$b ;; *) $$b ;; esac || exit 1; done; \
		[ -n "$$ran" ] || { echo "no benchmark $(BENCH)" >&2; exit 1; }
endif

# Remake every picture in docs/pictures/ from the tour's and the tutorial's own
# runs (tesseline-shot needs FreeType, libpng, giflib and fonts-pc).
pictures: build
	bash tools/shot/pictures.sh $(BUILD) docs/pictures

# Build the fuzzers (clang, libFuzzer, ASan + UBSan) and run each for
# FUZZ_SECONDS, or one: make fuzz FUZZ=decoder.  Each starts from its seeds in
# fuzz/corpus/NAME and keeps what it finds in build-fuzz/corpus/NAME; a
# failing input is written to build-fuzz/artifacts/.
FUZZ ?= api decoder options present shot
FUZZ_SECONDS ?= 60
FUZZ_FLAGS ?=
fuzz:
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSELINE_FUZZ=ON \
		-DTESSELINE_TESTS=OFF
	cmake --build build-fuzz -j $(JOBS) --target $(addsuffix _fuzz,$(FUZZ))
	@mkdir -p build-fuzz/artifacts
	@for f in $(FUZZ); do \
		echo "== $$f: $(FUZZ_SECONDS) s"; mkdir -p build-fuzz/corpus/$$f; \
		ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		build-fuzz/fuzz/$${f}_fuzz -max_total_time=$(FUZZ_SECONDS) -timeout=20 -print_final_stats=1 \
			-artifact_prefix=$(CURDIR)/build-fuzz/artifacts/$$f- $(FUZZ_FLAGS) \
			$(CURDIR)/build-fuzz/corpus/$$f $(CURDIR)/fuzz/corpus/$$f \
			2>build-fuzz/$$f.log || { tail -60 build-fuzz/$$f.log; exit 1; }; \
		grep -E '^stat::number_of_executed_units|^Done' build-fuzz/$$f.log; \
	done

# Install the library, its programs and documentation: into CMake's prefix
# (/usr/local unless configured otherwise), or PREFIX when given, e.g.
# make install PREFIX=$HOME/.local
PREFIX ?=
install: build
	cmake --install $(BUILD) $(if $(PREFIX),--prefix "$(PREFIX)")

# The tour and the examples as web pages (Debian's emscripten), in build-web/web.
# Built for size (a page is loaded over the network); emscripten finds its own
# tools only with Debian's node modules on the path.  The browser tests' own
# packages (puppeteer-core, from the lockfile) go beside xterm.js in
# build-web/npm, so that make test-web needs nothing more.
WEB_ENV = NODE_PATH=/usr/share/nodejs
web:
	$(WEB_ENV) emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=MinSizeRel
	$(WEB_ENV) cmake --build build-web -j $(JOBS)
	@[ -d build-web/npm/node_modules/puppeteer-core ] || \
		npm ci --no-audit --no-fund --loglevel=error --prefix build-web/npm

# Serve them on this machine alone: http://127.0.0.1:8037/
web-serve: web
	node web/serve.mjs build-web/web 8037

# The browser tests: the tour in headless Chromium against the native build's
# records (puppeteer-core from the lockfile, beside xterm.js in build-web/npm).
test-web: build web
	@[ -d build-web/npm/node_modules/puppeteer-core ] || \
		npm ci --no-audit --no-fund --loglevel=error --prefix build-web/npm
	BUILD=$(BUILD) WEB_BUILD=build-web node --test tests/web/

# The library, the tour, the examples and the tests built for Windows with
# mingw-w64, as static .exe files, in build-windows/.
windows:
	cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release
	cmake --build build-windows -j $(JOBS)

# Their tests under Wine (Debian's wine64), beside the Linux build that the
# tour's records are compared with.  Wine's prefix is the build folder's own,
# made here once (its first start takes seconds, and wineboot goes on in
# the background after it returns, hence the wait) rather than by every test.
# One wine server serves the whole run: left to itself it ends a few seconds
# after its last program, and a program started just then fails to start.
# Its services are started at once, with no output of ctest's to hold open.
# A test that fails under Wine is run once more: Wine's own start fails now
# and then, and the first failure's output stays in the log.
WINE ?= $(shell command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)
WINESERVER ?= $(shell command -v wineserver64 || command -v wineserver || echo /usr/lib/wine/wineserver64)
WINE_ENV = WINEPREFIX=$(CURDIR)/build-windows/wine-prefix WINEDEBUG=-all
test-windows: build windows
	@[ -d build-windows/wine-prefix ] || { $(WINE_ENV) $(WINE) wineboot --init && $(WINE_ENV) $(WINESERVER) -w; }
	$(WINE_ENV) $(WINESERVER) -p && $(WINE_ENV) $(WINE) wineboot </dev/null >/dev/null 2>&1
	$(WINE_ENV) TESSELINE_LINUX_BUILD=$(BUILD) ctest --test-dir build-windows --output-on-failure --no-tests=error \
		--repeat until-pass:2 -j $(JOBS) $(CTEST_ARGS); status=$$?; $(WINE_ENV) $(WINESERVER) -k; exit $$status

clean:
	rm -rf build build-sanitize build-bench build-fuzz build-web build-windows
