// Speed of the molecule file and of the per-atom lookups on a large molecule.
// Saving and loading are shown next to raw file I/O of the same bytes, so the
// cost of formatting and parsing can be read off directly; the lookup of an
// atom's first matching orbital is measured at two molecule sizes to show
// that it does not grow with the molecule.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/base/files.h"
#include "scene/scene.h"
#include "store/molecule_file.h"
#include "store/molecule_store.h"

namespace orbiteka {
namespace {

constexpr int kLargeMolecule = 10000;

// A carbon-like atom of a big molecule: four sigma-bonded lobes, then the five
// free d orbitals, and a place with the awkward reals a bonded atom gets.
MoleculeStore make_store(int atoms) {
  MoleculeStore store;
  insert_startup_records(store);
  static constexpr const char* kLobes[] = {"sp3'", "sp3`", "sp3^", "sp3~"};
  static constexpr const char* kD[] = {"3d(a)", "3d(b)", "3d(c)", "3d(d)", "3d(e)"};
  for (int n = 1; n <= atoms; ++n) {
    const auto atom = static_cast<Int16>(n);
    for (int i = 0; i < 4; ++i) {
      const auto partner = static_cast<Int16>(n % atoms + 1);
      store.chemical.append_back({atom, "C", {kLobes[i], 1, kSigmaMark, partner}});
    }
    for (const char* d : kD) store.chemical.append_back({atom, "C", {d, 0, kFreeMark, 0}});
    const auto x = static_cast<Int16>(12600 + n % 5000);
    store.atomlocation.append_back(
        {atom, {x, 12138, 13249, 0.691, 0.61867675613, -0.52, 6.2167353693, 4}, 1});
  }
  store.atom_count.replace({static_cast<Int16>(atoms + 1)});
  return store;
}

// A molecule file in the temporary directory, removed afterwards.
class BenchFile {
 public:
  BenchFile()
      : m_path((std::filesystem::temp_directory_path() /
                ("orbiteka-bench-" + std::to_string(::getpid()) + ".DAT"))
                   .string()) {}
  ~BenchFile() {
    std::error_code ignored;
    std::filesystem::remove(m_path, ignored);
  }
  const std::string& path() const { return m_path; }

 private:
  std::string m_path;
};

void BM_SaveStore(benchmark::State& state) {
  const MoleculeStore store = make_store(kLargeMolecule);
  const std::size_t bytes = format_store(store).size();
  Files files;
  BenchFile file;
  for (auto _ : state) {
    if (!save_store(files, file.path(), store)) state.SkipWithError("save failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_SaveStore)->Unit(benchmark::kMillisecond);

void BM_RawWrite(benchmark::State& state) {
  const std::string text = format_store(make_store(kLargeMolecule));
  Files files;
  BenchFile file;
  for (auto _ : state) {
    if (!files.replace_file(file.path(), text)) state.SkipWithError("write failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_RawWrite)->Unit(benchmark::kMillisecond);

void BM_LoadStore(benchmark::State& state) {
  Files files;
  BenchFile file;
  const std::string text = format_store(make_store(kLargeMolecule));
  if (!files.replace_file(file.path(), text)) state.SkipWithError("write failed");
  for (auto _ : state) {
    state.PauseTiming();
    {
      MoleculeStore store;
      state.ResumeTiming();
      if (!load_store(files, file.path(), store)) state.SkipWithError("load failed");
      benchmark::DoNotOptimize(store);
      state.PauseTiming();
    }  // the store is freed outside the timed part
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_LoadStore)->Unit(benchmark::kMillisecond);

void BM_RawRead(benchmark::State& state) {
  Files files;
  BenchFile file;
  const std::string text = format_store(make_store(kLargeMolecule));
  if (!files.replace_file(file.path(), text)) state.SkipWithError("write failed");
  for (auto _ : state) {
    auto bytes = files.read_file(file.path(), kMaxFileBytes);
    if (!bytes) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(bytes);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_RawRead)->Unit(benchmark::kMillisecond);

// The text work alone, without the file.
void BM_FormatStore(benchmark::State& state) {
  const MoleculeStore store = make_store(kLargeMolecule);
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string text = format_store(store);
    bytes = text.size();
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_FormatStore)->Unit(benchmark::kMillisecond);

void BM_ParseStoreText(benchmark::State& state) {
  const std::string text = format_store(make_store(kLargeMolecule));
  for (auto _ : state) {
    state.PauseTiming();
    {
      MoleculeStore store;
      state.ResumeTiming();
      if (!parse_store_text(text, store).ok) state.SkipWithError("parse failed");
      benchmark::DoNotOptimize(store);
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseStoreText)->Unit(benchmark::kMillisecond);

// The same records appended to a fresh store without any text: the part of
// loading that the store's own lists cost.
void BM_AppendRecordsOnly(benchmark::State& state) {
  const MoleculeStore source = make_store(kLargeMolecule);
  for (auto _ : state) {
    state.PauseTiming();
    {
      MoleculeStore store;
      state.ResumeTiming();
      source.for_each_list([&store](const auto& list) {
        store.for_each_list([&list](auto& target) {
          if constexpr (std::is_same_v<decltype(&list), decltype(&std::as_const(target))>)
            for (const auto& record : list) target.append_back(record);
        });
      });
      benchmark::DoNotOptimize(store);
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
}
BENCHMARK(BM_AppendRecordsOnly)->Unit(benchmark::kMillisecond);

// The first free orbital of an atom in the middle of the molecule: what the
// bond and hybrid commands ask for every candidate.
void BM_FirstChemicalOfAtom(benchmark::State& state) {
  const auto atoms = static_cast<int>(state.range(0));
  const MoleculeStore store = make_store(atoms);
  const auto middle = static_cast<Int16>(atoms / 2);
  for (auto _ : state) {
    auto ref = store.chemical.find_first_of_atom(
        middle, [](const Chemical& c) { return c.orbital.mark == kFreeMark; });
    benchmark::DoNotOptimize(ref);
  }
}
BENCHMARK(BM_FirstChemicalOfAtom)->Arg(1000)->Arg(kLargeMolecule);

// The step after every drawing that puts the drawn atoms' place records
// back in their waiting state, on a file that gives one atom of water
// `range(0)` place records: it must stay linear in the records, whatever
// their atoms (each redraw repeats it).
void BM_SettleManyPlacesOfOneAtom(benchmark::State& state) {
  MoleculeStore store;
  insert_startup_records(store);
  for (Int16 n = 1; n <= 3; ++n)
    store.atomlocation.append_back({n, {12600, 12600, 12600, 0.5, 0, 0, 0, 4}, kAtomWaiting});
  for (std::int64_t i = 0; i < state.range(0); ++i)
    store.atomlocation.append_back({1, {12600, 12600, 12600, 0.5, 0, 0, 0, 4}, kAtomWaiting});
  Scene scene;
  scene.kind = Scene::Kind::atoms;
  scene.atoms_collected = true;
  for (auto _ : state) settle_drawn_store(store, scene);
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SettleManyPlacesOfOneAtom)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
}  // namespace orbiteka

BENCHMARK_MAIN();
