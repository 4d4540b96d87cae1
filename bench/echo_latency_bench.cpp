// How fast a key press is echoed: appgen's first answer field and
// litview's menu prompt against `dialog --inputbox` and, as the floor, cat
// on a raw terminal, all running at once on pseudo-terminals of their own. One key at a time is
// written to each program's master in turn, letters and Backspace alternating, and timed until the
// first byte of the echo arrives; the rest of the echo is read before the next key. Counters: each
// program's median and p99 in microseconds, the processor time it took per key (what the echo costs
// the program itself, apart from the pseudo-terminal and the scheduler),
// and both programs' medians and p99s over dialog's. The floor shows how
// much of the time is the pseudo-terminal's and the scheduler's, which no
// program can save.
//
// QOR_APPGEN and QOR_LITVIEW, when set, name other builds to measure.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "spawned_program.h"

namespace {

using namespace std::chrono_literals;
using bench::Percentile;
using bench::Started;

const int kKeys = bench::Quick() ? 10 : 400;
// Long enough for the whole echo of one key to arrive in one piece.
constexpr auto kEchoQuiet = 15ms;
constexpr auto kScreenQuiet = 300ms;

struct Typist {
  const char* name;
  std::vector<std::string> argv;
  // The keys that bring the program from its first picture to the field,
  // each sent once the picture before it has settled.
  std::vector<std::string> keysToTheField;
};

std::vector<Typist> Typists() {
  return {
      // The space leaves the start-up panel, Enter takes the menu's first
      // kind to its first answer field.
      {"appgen", {bench::Binary("QOR_APPGEN", QOR_APPGEN_BINARY)}, {" ", "\r"}},
      {"litview", {bench::Binary("QOR_LITVIEW", QOR_LITVIEW_BINARY)}, {}},
      {"dialog", {"/usr/bin/dialog", "--inputbox", "Your handle:", "8", "60"}, {}},
      // The floor: a program that only reads each byte and writes it back.
      {"raw_cat", {"/bin/sh", "-c", "stty raw -echo; exec cat"}, {}},
  };
}

double ProcessorOf(const Started& program) {
  return bench::ProcessorMilliseconds(program.ProcessId());
}

void KeyEcho(benchmark::State& state) {
  std::vector<Typist> typists = Typists();
  std::vector<std::unique_ptr<Started>> running;
  std::vector<std::vector<double>> micros(typists.size());
  std::vector<double> processorBefore, processorPerKey;
  try {
    for (const Typist& typist : typists) {
      running.push_back(std::make_unique<Started>(typist.argv));
      running.back()->ReadUntil(0, kScreenQuiet);
      for (const std::string& key : typist.keysToTheField) {
        running.back()->MillisecondsToFirstByte(key, kScreenQuiet);
      }
    }
    for (const auto& program : running) processorBefore.push_back(ProcessorOf(*program));
    for (auto _ : state) {
      for (int press = 0; press < kKeys; ++press) {
        // A letter, then the Backspace that takes it away again (DEL, as
        // terminals send it).
        std::string key = press % 2 == 0 ? "k" : "\x7f";
        for (std::size_t index = 0; index < running.size(); ++index) {
          Started& program = *running[index];
          micros[index].push_back(1e3 * program.MillisecondsToFirstByte(key, kEchoQuiet));
          if (key == "k" && program.Answer().find('k') == std::string::npos) {
            throw std::runtime_error(std::string(typists[index].name) + " did not echo the key");
          }
        }
      }
    }
    for (std::size_t index = 0; index < running.size(); ++index) {
      processorPerKey.push_back((ProcessorOf(*running[index]) - processorBefore[index]) * 1e3 /
                                kKeys);
    }
  } catch (const std::exception& error) {
    state.SkipWithError(error.what());
    return;
  }
  const std::size_t dialog = 2;
  for (std::size_t index = 0; index < typists.size(); ++index) {
    std::string name = typists[index].name;
    state.counters[name + "_median_us"] = Percentile(micros[index], 0.5);
    state.counters[name + "_p99_us"] = Percentile(micros[index], 0.99);
    state.counters[name + "_processor_us_per_key"] = processorPerKey[index];
    if (index >= dialog) continue;
    state.counters[name + "_vs_dialog"] =
        Percentile(micros[index], 0.5) / Percentile(micros[dialog], 0.5);
    state.counters[name + "_p99_vs_dialog"] =
        Percentile(micros[index], 0.99) / Percentile(micros[dialog], 0.99);
  }
}
BENCHMARK(KeyEcho)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
