# The browser build (included by the Makefile). `make web` builds the page into build/web, `make serve`
# serves it, `make web-test` drives it in headless Chromium, `make bench-web` times its frames against native.

WEB_PACKAGES := emscripten dpkg-dev
WEB_TEST_PACKAGES := chromium
WEB_BUILD := build/web-cmake
WEB_OUT := build/web
WEB_ENV := NODE_PATH=/usr/share/nodejs
PORT ?= 8080

.PHONY: web serve web-test web-test-deps bench-web

web: deps
	@$(MAKE) --no-print-directory deps PACKAGES="$(WEB_PACKAGES)"
	@command -v npm >/dev/null || $(MAKE) --no-print-directory deps PACKAGES=npm
	JOBS=$(JOBS) $(WEB_ENV) web/build-deps.sh build/web-deps
	$(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DTOPPLE_BUILD_TESTS=OFF -DTOPPLE_BUILD_BENCH=OFF >/dev/null
	$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS) --target topple-web
	node web/package.mjs $(WEB_OUT)

serve: web
	node web/serve.mjs $(WEB_OUT) $(PORT)

# puppeteer-core at the version the committed lockfile names, kept under build/.
web-test-deps: web
	@$(MAKE) --no-print-directory deps PACKAGES="$(WEB_TEST_PACKAGES)"
	@mkdir -p build/web-test
	@cp web/test/package.json web/test/package-lock.json build/web-test/
	@cd build/web-test && { [ -d node_modules/puppeteer-core ] && cmp -s package-lock.json node_modules/.package-lock.json.copy || \
	  { npm ci --no-audit --no-fund --loglevel=error && cp package-lock.json node_modules/.package-lock.json.copy; }; }

web-test: web-test-deps
	node web/test/browser-test.mjs $(WEB_OUT) build/web-test/node_modules build/web-shots

bench-web: web-test-deps build-release
	cmake --build build/release -j $(JOBS) --target topple-stress-frames
	$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS) --target topple-stress-frames
	node web/bench/run.mjs build/release/topple-stress-frames build/web-bench build/web-test/node_modules
