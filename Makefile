# ORBITEKA build entry points.
#   make        install missing packages, build build/orbiteka, build/orbiteka-script,
#               build/orbiteka-convert and build/orbiteka-check
#   make run    the same, then start the program
#   make test   install, build the sanitized test configuration, run every test
#   make bench  build and run the benchmarks, the scale table, the cold open, the exports and
#               the import (bench/README.md)
#   make examples  write the example molecules and the exercises' answers anew from their
#               key scripts
#   make corpus the G2/97 set built by the importer, compared with its reference
#               (docs/g2-corpus.md)
#   make fuzz   build the libFuzzer targets with clang, run each for FUZZ_SECONDS and
#               minimize what they grew (make fuzz-keep keeps it as the seed corpora)
#   make fuzz-coverage  run every kept fuzz input once through the targets built with
#               source coverage and report what no input reaches (tests/README.md)
#   make soak   play SOAK_KEYS random keys into the program in seeded runs
#   make web    the program as a web page: build-web/index.html, its script and the
#               chemistry library its import loads
#   make web-test  the same, then drive the page in headless Chromium

BUILD      := build
TEST_BUILD := build-test
BENCH_BUILD := build-bench
FUZZ_BUILD := build-fuzz
FUZZ_COVERAGE_BUILD := build-fuzz-coverage
SOAK_BUILD := build-soak
FUZZ_SECONDS ?= 1800
SOAK_KEYS  ?= 1000000
SOAK_SEEDS ?= 100
WEB_BUILD  := build-web
# The native build whose font embedder the web build runs.
HOST_BUILD ?= $(BUILD)
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all deps run test bench fuzz fuzz-keep fuzz-coverage soak examples corpus web web-test web-test-if-tools format clean

all: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(BUILD) -j $(JOBS) --target orbiteka orbiteka-script orbiteka-convert orbiteka-check

# Installs every package of packages.txt that dpkg does not know as installed.
deps:
	@missing=$$(grep -v '^\s*#' packages.txt | grep -v '^\s*$$' | while read -r p; do \
	    dpkg-query -W -f='$${Status}' "$$p" 2>/dev/null | grep -q 'install ok installed' || echo "$$p"; \
	  done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing:" $$missing; \
	  if [ "$$(id -u)" = 0 ]; then SUDO=; else SUDO=sudo; fi; \
	  $$SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -qq && \
	  $$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $$missing; \
	fi

run: all
	./$(BUILD)/orbiteka

test: deps
	cmake -S . -B $(TEST_BUILD) -DCMAKE_BUILD_TYPE=Debug -DORBITEKA_SANITIZE=ON >/dev/null
	cmake --build $(TEST_BUILD) -j $(JOBS)
	cd $(TEST_BUILD) && ctest --output-on-failure -j $(JOBS)
	@$(MAKE) --no-print-directory web-test-if-tools HOST_BUILD=$(TEST_BUILD)

bench: deps
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target orbiteka-bench orbiteka-scale-bench \
	  orbiteka-cold-bench orbiteka-script orbiteka-export-bench orbiteka-convert \
	  orbiteka-import-bench
	./$(BENCH_BUILD)/bench/orbiteka-bench
	./$(BENCH_BUILD)/bench/orbiteka-scale-bench
	./$(BENCH_BUILD)/bench/orbiteka-cold-bench ./$(BENCH_BUILD)/orbiteka-script \
	  ./$(BENCH_BUILD)/bench/orbiteka-scale-bench
	./$(BENCH_BUILD)/bench/orbiteka-export-bench ./$(BENCH_BUILD)/orbiteka-convert \
	  ./$(BENCH_BUILD)/bench/orbiteka-scale-bench
	./$(BENCH_BUILD)/bench/orbiteka-import-bench ./$(BENCH_BUILD)/orbiteka-convert

# Each target starts from its seed corpus in tests/hardening/corpus and keeps
# what it learns in $(FUZZ_BUILD)/corpus; an input that crashes, hangs or
# breaks a check is written to $(FUZZ_BUILD)/findings and stops the run.
# The timeout is generous because a busy machine slows single inputs down;
# a real hang still stops the run. Key inputs are up to 256 keys long from
# the start. After the runs each grown corpus is minimized (-merge=1) into
# $(FUZZ_BUILD)/merged; `make fuzz-keep` makes those the seed corpora that
# `make test` replays. The seeds made from other corpora (made) are made
# afresh each time and left out of the minimized corpus.
FUZZ_ENTRIES := molecule_file program_file keys file_keys convert
# The file-then-keys target's seeds besides its own: each kept keys input
# with an example molecule read first, each kept molecule file input with
# kept keys after it (tests/hardening/file_keys_seeds.py).
define file_keys_seeds
	rm -rf $(1)/seeds/file_keys
	/usr/bin/python3 tests/hardening/file_keys_seeds.py $(1)/seeds/file_keys \
	  tests/hardening/corpus/keys tests/hardening/corpus/molecule_file molecules
endef
fuzz: deps
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DORBITEKA_FUZZ=ON >/dev/null
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $(foreach e,$(FUZZ_ENTRIES),orbiteka-fuzz-$(subst _,-,$(e)))
	$(call file_keys_seeds,$(FUZZ_BUILD))
	@for entry in $(FUZZ_ENTRIES); do \
	  target=./$(FUZZ_BUILD)/orbiteka-fuzz-$$(echo $$entry | tr _ -); \
	  mkdir -p $(FUZZ_BUILD)/corpus/$$entry $(FUZZ_BUILD)/findings/$$entry || exit 1; \
	  echo "fuzzing $$entry for $(FUZZ_SECONDS) s"; \
	  extra="-dict=tests/hardening/molecule_file.dict"; seeds=tests/hardening/corpus/$$entry; made=; \
	  [ $$entry = keys ] && extra="-max_len=256 -len_control=0 -entropic=0 -dict=tests/hardening/keys.dict"; \
	  [ $$entry = file_keys ] && { cat tests/hardening/keys.dict tests/hardening/molecule_file.dict \
	    > $(FUZZ_BUILD)/file_keys.dict; made=$(FUZZ_BUILD)/seeds/file_keys; \
	    extra="-max_len=4096 -len_control=0 -entropic=0 -dict=$(FUZZ_BUILD)/file_keys.dict"; }; \
	  [ $$entry = program_file ] && seeds="$$seeds tests/hardening/corpus/molecule_file"; \
	  nice -n 19 $$target $$extra \
	    -max_total_time=$(FUZZ_SECONDS) -timeout=60 -print_final_stats=1 \
	    -artifact_prefix=$(CURDIR)/$(FUZZ_BUILD)/findings/$$entry/ \
	    $(FUZZ_BUILD)/corpus/$$entry $$seeds $$made || exit 1; \
	  rm -rf $(FUZZ_BUILD)/merged/$$entry && mkdir -p $(FUZZ_BUILD)/merged/$$entry || exit 1; \
	  nice -n 19 $$target $$extra -merge=1 $(FUZZ_BUILD)/merged/$$entry \
	    $$seeds $(FUZZ_BUILD)/corpus/$$entry || exit 1; \
	done

# Each target's seed corpora (with the molecule file inputs for the program
# file, the paired seeds for the file-then-keys target), its kept regression
# inputs and, after a make fuzz, its minimized corpus, each input run once
# through the target built with source coverage; tests/hardening/fuzz_coverage.py
# writes $(FUZZ_COVERAGE_BUILD)/report. Not part of make test.
fuzz_coverage_dirs = tests/hardening/corpus/$(1),tests/hardening/regressions/$(1),$(FUZZ_BUILD)/merged/$(1)$(2)
fuzz-coverage: deps
	cmake -S . -B $(FUZZ_COVERAGE_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DORBITEKA_FUZZ_COVERAGE=ON >/dev/null
	cmake --build $(FUZZ_COVERAGE_BUILD) -j $(JOBS) --target $(foreach e,$(FUZZ_ENTRIES),orbiteka-fuzz-$(subst _,-,$(e)))
	$(call file_keys_seeds,$(FUZZ_COVERAGE_BUILD))
	/usr/bin/python3 tests/hardening/fuzz_coverage.py $(FUZZ_COVERAGE_BUILD) \
	  molecule_file:$(call fuzz_coverage_dirs,molecule_file) \
	  program_file:$(call fuzz_coverage_dirs,program_file,$(COMMA)tests/hardening/corpus/molecule_file) \
	  keys:$(call fuzz_coverage_dirs,keys) \
	  file_keys:$(call fuzz_coverage_dirs,file_keys,$(COMMA)$(FUZZ_COVERAGE_BUILD)/seeds/file_keys) \
	  convert:$(call fuzz_coverage_dirs,convert)
COMMA := ,

# Replaces the seed corpora by the minimized corpora of the last make fuzz.
fuzz-keep:
	@for entry in $(FUZZ_ENTRIES); do \
	  [ -d $(FUZZ_BUILD)/merged/$$entry ] || { echo "no merged corpus for $$entry: run make fuzz"; exit 1; }; \
	  rm -f tests/hardening/corpus/$$entry/* && cp $(FUZZ_BUILD)/merged/$$entry/* tests/hardening/corpus/$$entry/ || exit 1; \
	  echo "$$entry: $$(ls tests/hardening/corpus/$$entry | wc -l) inputs kept"; \
	done

# The long soak, in an optimized build: SOAK_KEYS keys over SOAK_SEEDS seeds.
soak: deps
	cmake -S . -B $(SOAK_BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build $(SOAK_BUILD) -j $(JOBS) --target orbiteka-soak
	nice -n 19 ./$(SOAK_BUILD)/orbiteka-soak --seeds 0 $(SOAK_SEEDS) --total $(SOAK_KEYS)

# Each molecules/NAME.keys builds its molecule and writes NAME.DAT there;
# each exercises/NAME.keys the answer of an exercise.
examples: all
	cd molecules && for keys in *.keys; do ../$(BUILD)/orbiteka-script --keys-file $$keys >/dev/null || exit 1; done
	cd exercises && for keys in *.keys; do ../$(BUILD)/orbiteka-script --keys-file $$keys >/dev/null || exit 1; done

# Every molecule of the G2/97 set (python3-ase's g2.json) imported and built,
# compared with its reference; the table is docs/g2-corpus.md.
corpus: all
	/usr/bin/python3 tools/g2_corpus.py $(BUILD)/orbiteka-convert docs/g2-corpus.md

# Debian's emcc runs its JavaScript optimizer on node with Debian's acorn.
WEB_ENV := NODE_PATH=/usr/share/nodejs$${NODE_PATH:+:$$NODE_PATH}
# The tools the page and its test need, beyond those of the native build.
WEB_TOOLS := emcc emcmake node npm chromium

# The web page, built with emscripten: build-web/index.html and
# build-web/orbiteka.js, which holds the WebAssembly (gzipped), the help files and the
# example molecules. The VGA fonts are embedded by the native font embedder.
web: deps web/node_modules/.installed
	cmake -S . -B $(HOST_BUILD) >/dev/null
	cmake --build $(HOST_BUILD) --target orbiteka-font-embed
	$(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
	  -DORBITEKA_FONT_EMBED=$(abspath $(HOST_BUILD))/platform/orbiteka-font-embed >/dev/null
	$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)
	@if [ -f web/node_modules/openchemlib/dist/openchemlib.js ]; then \
	  cp web/node_modules/openchemlib/dist/openchemlib.js $(WEB_BUILD)/openchemlib.js; \
	else \
	  echo "make web: no OpenChemLib (npm ci in web/ failed): the page's import will say so"; \
	fi

# Drives the page in headless Chromium: tests/web/page_test.mjs, comparing
# the canvas with orbiteka-script's picture of the same keys and the saved
# picture with orbiteka-convert's.
web-test: web tests/web/node_modules/.installed
	cmake --build $(HOST_BUILD) --target orbiteka-script orbiteka-convert orbiteka-scale-bench
	node tests/web/page_test.mjs $(WEB_BUILD) $(HOST_BUILD)/orbiteka-script $(HOST_BUILD)/orbiteka-convert \
	  $(HOST_BUILD)/bench/orbiteka-scale-bench
	node tests/web/lesson_panel_test.mjs $(WEB_BUILD) $(HOST_BUILD)/orbiteka-script

# The chemistry library the page loads when a student imports a molecule
# (OpenChemLib), as web/package-lock.json has it.
# Without the network the page is built all the same, without the library.
web/node_modules/.installed: web/package.json web/package-lock.json
	@if cd web && npm ci --no-audit --no-fund --loglevel=error; then touch node_modules/.installed; \
	else echo "make web: npm ci in web/ failed: the page is built without OpenChemLib"; fi

# The test's npm packages, as package-lock.json has them.
tests/web/node_modules/.installed: tests/web/package.json tests/web/package-lock.json
	cd tests/web && npm ci --no-audit --no-fund --loglevel=error
	touch $@

web-test-if-tools:
	@missing=; for tool in $(WEB_TOOLS); do command -v $$tool >/dev/null || missing="$$missing $$tool"; done; \
	if [ -n "$$missing" ]; then \
	  echo "SKIPPED the web page test: missing$$missing (packages.txt installs them)"; \
	else \
	  $(MAKE) --no-print-directory web-test HOST_BUILD=$(HOST_BUILD); \
	fi

format:
	find store platform geometry chemistry shell exchange app tests bench -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(TEST_BUILD) $(BENCH_BUILD) $(FUZZ_BUILD) $(FUZZ_COVERAGE_BUILD) $(SOAK_BUILD) $(WEB_BUILD) \
	  tests/web/node_modules web/node_modules
