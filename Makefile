# The two commands of the README. Everything else is CMake.
PRESET ?= debug
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: play test deps configure build asan bench soak fuzz package package-check clean

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build --preset $(PRESET) -j $(JOBS)

play: PRESET = release
play: build
	@./build/$(PRESET)/src/app/taxigame $(ARGS)

test: build
	@ctest --preset $(PRESET) -j $(JOBS)

asan:
	@$(MAKE) test PRESET=asan

bench:
	@$(MAKE) build PRESET=release
	@for b in build/release/bench/bench_*; do [ "$${b##*/}" = bench_soak ] && continue; echo "== $$b"; $$b --benchmark_min_time=0.2; done

# Hundreds of free-mode jobs in one process (minutes): memory and open files must not grow.
# TG_SOAK_JOBS=N sets the count (default 400).
soak:
	@$(MAKE) build PRESET=release
	@build/release/bench/bench_soak

# Each libFuzzer harness for FUZZ_SECONDS (default 60), all at once (clang; see fuzz/).
FUZZ_SECONDS ?= 60
fuzz:
	@bash scripts/install-deps.sh fuzz
	@JOBS=$(JOBS) bash scripts/fuzz.sh $(FUZZ_SECONDS)

# The Debian package, build/package/taxigame_<version>_<arch>.deb.
package:
	@bash scripts/install-deps.sh package
	@cmake --preset package >/dev/null
	@cmake --build --preset package -j $(JOBS)
	@cd build/package && cpack -G DEB >/dev/null
	@ls -1 build/package/*.deb

# Builds the package and checks it as a distribution would, then plays a level from the unpacked files.
package-check: package
	@bash scripts/check-package.sh build/package

# Every screen of the game as a picture in docs/screens/ (scripts beside them).
screens: build
	@bash scripts/screens.sh build/$(PRESET)/src/app/taxigame

clean:
	@rm -rf build
