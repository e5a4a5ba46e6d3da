// The benchmarks' loops share one team, and their large blocks are kept for the next iteration, as
// those of an exported call are for the next call.
#include <benchmark/benchmark.h>

#include "base/buffer.h"
#include "base/parallel.h"

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const rq::BlockReuse reuse;
  const rq::Team team;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
