# ORBITEKA build entry points.
#   make        install missing packages, build build/orbiteka, build/orbiteka-script and
#               build/orbiteka-convert
#   make run    the same, then start the program
#   make test   install, build the sanitized test configuration, run every test
#   make bench  build and run the benchmarks, then the scale table (bench/README.md)
#   make examples  write the example molecules anew from their key scripts

BUILD      := build
TEST_BUILD := build-test
BENCH_BUILD := build-bench
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all deps run test bench examples format clean

all: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(BUILD) -j $(JOBS) --target orbiteka orbiteka-script orbiteka-convert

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

bench: deps
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target orbiteka-bench orbiteka-scale-bench
	./$(BENCH_BUILD)/bench/orbiteka-bench
	./$(BENCH_BUILD)/bench/orbiteka-scale-bench

# Each molecules/NAME.keys builds its molecule and writes NAME.DAT there.
examples: all
	cd molecules && for keys in *.keys; do ../$(BUILD)/orbiteka-script --keys-file $$keys >/dev/null || exit 1; done

format:
	find store platform geometry chemistry shell exchange app tests bench -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(TEST_BUILD) $(BENCH_BUILD)
