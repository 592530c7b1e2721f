// The winners' table's share of two events, on the real disk: a game over's read of the level and an OK's
// commit of the pair, with its lock and its flushes.
#include "store/record_store.h"
#include "support/scratch_table.h"

#include <benchmark/benchmark.h>

namespace trempal {
namespace {

using testing::ScratchFolder;

struct Table {
    ScratchFolder scratch;
    RecordStore store{[folder = (scratch.path() / "trempal").string()] { return folder; }};
    Table() { store.store(12, "Вася"); }
};

void gameOverRead(benchmark::State& state)
{
    Table t;
    for (auto _ : state)
        benchmark::DoNotOptimize(t.store.readLevel());
    if (t.store.readLevel() != 12)
        state.SkipWithError("the level read is not the one stored");
}
BENCHMARK(gameOverRead)->Unit(benchmark::kMicrosecond);

void okCommit(benchmark::State& state)
{
    Table t;
    std::int16_t level = 13;
    for (auto _ : state)
        if (t.store.store(static_cast<std::int16_t>(level++ % 1000), "Петя"))
            state.SkipWithError("a store failed");
}
BENCHMARK(okCommit)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace trempal
