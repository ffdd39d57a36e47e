// Speed of the file picker on a large directory: one run lists the names,
// opens the pop-up, takes a stream of paging and cursor keys and closes.
// Measured at two directory sizes and two key counts, so that the cost of
// listing and the cost of a key can be read apart: a key redraws at most the
// pop-up's rows, whatever the length of the list.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/screen/key_script.h"
#include "shell/file_picker.h"

namespace orbiteka {
namespace {

// A temporary directory of empty .DAT files, current while it exists.
class BenchDirectory {
 public:
  explicit BenchDirectory(int files) : m_previous(std::filesystem::current_path()) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "orbiteka-picker-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return;
    m_dir = pattern;
    std::filesystem::current_path(m_dir);
    for (int i = 0; i < files; ++i) std::ofstream("MOL" + std::to_string(100000 + i) + ".DAT");
  }
  ~BenchDirectory() {
    std::error_code ignored;
    std::filesystem::current_path(m_previous, ignored);
    if (!m_dir.empty()) std::filesystem::remove_all(m_dir, ignored);
  }
  bool ok() const { return !m_dir.empty(); }

 private:
  std::filesystem::path m_previous;
  std::filesystem::path m_dir;
};

// Half the keys page and step down to the end, half come back up; then Esc.
std::vector<KeyEvent> key_stream(int keys) {
  std::string script;
  for (int i = 0; i < keys / 2; ++i) script += i % 4 == 0 ? "<pgdn>" : "<down>";
  script += "<end>";
  for (int i = 0; i < keys / 2; ++i) script += i % 4 == 0 ? "<pgup>" : "<up>";
  script += "<esc>";
  return parse_key_script(script).keys;
}

void BM_ChooseFile(benchmark::State& state) {
  const BenchDirectory dir(static_cast<int>(state.range(0)));
  if (!dir.ok()) state.SkipWithError("no temporary directory");
  const std::vector<KeyEvent> keys = key_stream(static_cast<int>(state.range(1)));
  for (auto _ : state) {
    ScriptBackend backend(keys);
    Files files;
    Services io(backend, files);
    auto chosen = choose_file(io, "", "*.DAT");
    benchmark::DoNotOptimize(chosen);
  }
}
BENCHMARK(BM_ChooseFile)
    ->Args({1000, 100})
    ->Args({1000, 10000})
    ->Args({10000, 100})
    ->Args({10000, 10000})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orbiteka
