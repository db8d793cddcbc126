# make run:  install what is missing, build, run `qor STATUS` on this machine
# make test: install what is missing, build, run every test
# Debian packages: BUILD_PACKAGES build and package qor (make build, run, install, deb);
# TEST_PACKAGES are what the tests need besides (make test, test-sanitize, fuzz);
# CHECK_PACKAGES what make package-check needs besides. PACKAGES is every package the tests
# need: add a test's package there.
BUILD_PACKAGES := g++ cmake make libncurses-dev dpkg-dev file
TEST_PACKAGES := libgtest-dev libgmock-dev python3-dbfread gnumeric libdbd-xbase-perl strace python3-fusepy
# The manual page test reads the page with man.
TEST_PACKAGES += man-db
CHECK_PACKAGES := lintian man-db
# LINT_PACKAGES the static checks need (make tidy, make format-check).
LINT_PACKAGES := clang-tidy clang-format
PACKAGES = $(BUILD_PACKAGES) $(TEST_PACKAGES)
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
BUILD ?= build
ASAN_BUILD ?= build-asan
PREFIX ?= /usr/local

# make install [PREFIX=/usr/local] [DESTDIR=...]: the binary, manual page, docs, completion,
#   the systemd units (/lib/systemd/system) and the sample /etc/qor/QOR.INI
# make deb [QOR_MAINTAINER="Name <address>"]: the Debian package qor_<version>_<arch>.deb here
# make package-check: the package's files, lintian, a DESTDIR install, and (CI as root) dpkg -i / -r
.PHONY: install deb package-check build-deps check-deps
# The host's PCI names (libpci); the host device tests and bench_host compare with these listers.
BUILD_PACKAGES += libpci-dev pkg-config
# JSON Lines output: nlohmann-json builds it, jq reads it back in the tests.
BUILD_PACKAGES += nlohmann-json3-dev
TEST_PACKAGES += jq
TEST_PACKAGES += pciutils usbutils lshw
# The SQLite output (libsqlite3); its tests read the files back with the sqlite3 shell.
BUILD_PACKAGES += libsqlite3-dev
TEST_PACKAGES += sqlite3
# The walk benchmarks run bfs beside find and take peak memory from /usr/bin/time.
TEST_PACKAGES += bfs time
# The PostgreSQL writer (libpq) and the real server its tests start and read with psql.
BUILD_PACKAGES += libpq-dev
TEST_PACKAGES += postgresql postgresql-client
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 30

.PHONY: deps build run test test-sanitize bench clean fuzz fuzz-smoke lint-deps tidy format-check

# Installs the missing ones of the packages given (as root, or through sudo).
install-missing = missing=$$(for p in $(1); do dpkg -s $$p >/dev/null 2>&1 || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "installing:" $$missing; \
	  if [ "$$(id -u)" = 0 ]; then SUDO=; else SUDO=sudo; fi; \
	  $$SUDO apt-get update -qq && DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y -qq $$missing; \
	fi

build-deps:
	@$(call install-missing,$(BUILD_PACKAGES))

deps:
	@$(call install-missing,$(PACKAGES))

check-deps:
	@$(call install-missing,$(CHECK_PACKAGES))

lint-deps:
	@$(call install-missing,$(LINT_PACKAGES))

MAINTAINER_FLAG = $(if $(QOR_MAINTAINER),-DQOR_MAINTAINER="$(QOR_MAINTAINER)")

build: build-deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(MAINTAINER_FLAG) >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/qor STATUS

test: deps build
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

package-check: check-deps deb
	tools/check-package qor_*.deb

# make tidy: clang-tidy over src/ with .clang-tidy (tools/check-tidy), from the compile
# commands of $(BUILD); make format-check: clang-format would change no file (tools/check-format).
tidy: lint-deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(MAINTAINER_FLAG) >/dev/null
	QOR_TIDY_BUILD=$(BUILD) QOR_TIDY_JOBS=$(JOBS) tools/check-tidy

format-check: lint-deps
	tools/check-format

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
