# Topple: one-finger arcade game and its casual-game framework.
# `make play` and `make test` do every set-up step on a fresh Debian machine.

PACKAGES := cmake ninja-build g++ pkg-config \
            libsdl2-dev libepoxy-dev libegl-dev libgl1-mesa-dri libegl-mesa0 \
            libbullet-dev libglm-dev nlohmann-json3-dev libstb-dev libtweeny-dev \
            fonts-league-spartan libgtest-dev libgmock-dev libbenchmark-dev

SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
JOBS ?= $(shell nproc)

.PHONY: deps play test test-release bench soak bot-scripts build-release build-debug clean fuzz

deps:
	@missing=""; for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  $(SUDO) apt-get update && \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y --no-install-recommends $$missing; \
	fi

build-release: deps
	cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
	cmake --build build/release -j $(JOBS)

build-debug: deps
	cmake -S . -B build/debug -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTOPPLE_SANITIZE=ON -DTOPPLE_WERROR=ON
	cmake --build build/debug -j $(JOBS)

play: build-release
	./build/release/topple

# The sanitizer build, then the release build (freed memory is reused soon there, so stale pointers that the
# sanitizers' quarantine hides show up), then the browser.
test: build-debug
	cd build/debug && ctest --output-on-failure -j $(JOBS)
	@$(MAKE) --no-print-directory test-release
	@$(MAKE) --no-print-directory web-test

# The same tests in the release build (optimised, no development-only parts).
test-release: build-release
	cd build/release && ctest --output-on-failure -j $(JOBS)

bench: build-release
	./build/release/topple-bench

# 200 levels in a row under the sanitizers; a small quarantine keeps resident memory a fair measure.
soak: build-debug
	cd build/debug && TOPPLE_SOAK_LEVELS=200 ASAN_OPTIONS=detect_leaks=1:quarantine_size_mb=16 ./test_soak

# The timing bot plays every level again and records its input into tests/bot/scripts/, which the bot tests
# replay; it prints the rows of the README's table of levels. Run it after changing a level or the game's rules.
bot-scripts: build-debug
	cd build/debug && ./test_bot --gtest_also_run_disabled_tests --gtest_filter=HeldFinger.DISABLED_RecordTheTimingBotsScripts

# Fuzz targets (fuzz/), built with clang and libFuzzer into build/fuzz, each run for FUZZ_SECONDS over its
# seeds in fuzz/corpus/<target>/; what they learn is kept in build/fuzz/corpus/, a crash input in
# build/fuzz/crashes/<target>/ (the run then stops with an error).
FUZZ_PACKAGES := clang libclang-rt-14-dev
FUZZ_TARGETS := content prefs input_script
FUZZ_SECONDS ?= 60
FUZZ_BUILD ?= build/fuzz

fuzz: deps
	@$(MAKE) --no-print-directory deps PACKAGES="$(FUZZ_PACKAGES)"
	CC=clang CXX=clang++ cmake -S fuzz -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	@for t in $(FUZZ_TARGETS); do \
	  mkdir -p $(FUZZ_BUILD)/corpus/$$t $(FUZZ_BUILD)/crashes/$$t; \
	  dict=""; [ -f fuzz/$$t.dict ] && dict="-dict=fuzz/$$t.dict"; \
	  echo "== fuzz_$$t for $(FUZZ_SECONDS) s"; \
	  $(FUZZ_BUILD)/fuzz_$$t $$dict -max_total_time=$(FUZZ_SECONDS) -timeout=20 -rss_limit_mb=3000 -print_final_stats=1 \
	    -artifact_prefix=$(FUZZ_BUILD)/crashes/$$t/ $(FUZZ_BUILD)/corpus/$$t fuzz/corpus/$$t 2>$(FUZZ_BUILD)/$$t.log \
	    || { tail -n 60 $(FUZZ_BUILD)/$$t.log; echo "fuzz_$$t stopped on a crash or a failure to run: see $(FUZZ_BUILD)/crashes/$$t/"; exit 1; }; \
	  grep -E "^stat::(number_of_executed_units|new_units_added)" $(FUZZ_BUILD)/$$t.log; \
	done

clean:
	rm -rf build

include web/web.mk
