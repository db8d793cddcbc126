# make run:  install what is missing, build, run `qor STATUS` on this machine
# make test: install what is missing, build, run every test
PACKAGES := g++ cmake make libgtest-dev libgmock-dev libncurses-dev python3-dbfread gnumeric libdbd-xbase-perl strace python3-fusepy
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
BUILD ?= build
ASAN_BUILD ?= build-asan
PREFIX ?= /usr/local

# make install [PREFIX=/usr/local] [DESTDIR=...]: the binary, manual page, docs and completion
# make deb: the Debian package qor_<version>_<arch>.deb in this directory
# make package-check: the package's files, a DESTDIR install, and (CI as root) dpkg -i / -r
# The manual page test reads the page with man; the package needs dpkg-shlibdeps and file.
PACKAGES += man-db dpkg-dev file
# The walk benchmarks run bfs beside find and take peak memory from /usr/bin/time.
PACKAGES += bfs time
.PHONY: install deb package-check
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 30

.PHONY: deps build run test test-sanitize bench clean fuzz fuzz-smoke

deps:
	@missing=$$(for p in $(PACKAGES); do dpkg -s $$p >/dev/null 2>&1 || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "installing:" $$missing; \
	  if [ "$$(id -u)" = 0 ]; then SUDO=; else SUDO=sudo; fi; \
	  $$SUDO apt-get update -qq && DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y -qq $$missing; \
	fi

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/qor STATUS

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-sanitize: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DQOR_SANITIZE=ON >/dev/null
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

deb: build
	rm -rf $(BUILD)/package qor_*.deb
	cd $(BUILD) && cpack -G DEB
	cp $(BUILD)/package/qor_*.deb .

package-check: deb
	tools/check-package qor_*.deb

bench: build
	@for b in $(BUILD)/bench_*; do [ -x $$b ] && $$b; done

# make fuzz: the libFuzzer targets of fuzz/ (needs clang); make fuzz-smoke: each for
# FUZZ_SECONDS on its seed corpus, new inputs kept in $(FUZZ_BUILD)/corpus only.
fuzz: deps
	CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQOR_FUZZ=ON >/dev/null
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz

fuzz-smoke: fuzz
	@for t in $(FUZZ_BUILD)/fuzz_*; do \
	  [ -x $$t ] || continue; n=$${t##*/fuzz_}; mkdir -p $(FUZZ_BUILD)/corpus/$$n; \
	  echo "fuzz $$n: $(FUZZ_SECONDS) s"; \
	  $$t -max_total_time=$(FUZZ_SECONDS) -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
	      -artifact_prefix=$(FUZZ_BUILD)/$$n- $(FUZZ_BUILD)/corpus/$$n fuzz/corpus/$$n >/dev/null 2>$(FUZZ_BUILD)/$$n.log \
	    || { tail -40 $(FUZZ_BUILD)/$$n.log; exit 1; }; \
	  grep -a -E "^stat::number_of_executed_units|^Done" $(FUZZ_BUILD)/$$n.log; \
	done

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
