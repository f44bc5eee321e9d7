# Topple: one-finger arcade game and its casual-game framework.
# `make play` and `make test` do every set-up step on a fresh Debian machine.

PACKAGES := cmake ninja-build g++ pkg-config \
            libsdl2-dev libepoxy-dev libegl-dev libgl1-mesa-dri libegl-mesa0 \
            libbullet-dev libglm-dev nlohmann-json3-dev libstb-dev libtweeny-dev \
            fonts-league-spartan libgtest-dev libgmock-dev libbenchmark-dev

SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
JOBS ?= $(shell nproc)

.PHONY: deps play test bench build-release build-debug clean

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
	cmake -S . -B build/debug -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTOPPLE_SANITIZE=ON
	cmake --build build/debug -j $(JOBS)

play: build-release
	./build/release/topple

test: build-debug
	cd build/debug && ctest --output-on-failure -j $(JOBS)

bench: build-release
	./build/release/topple-bench

clean:
	rm -rf build
