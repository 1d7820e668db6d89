// Throughput of this library's modf beside the host C library's and beside a
// floor that only stores its argument and returns it, on classes of inputs.
// Prints, after Google Benchmark's own output, the median ns per call of each
// and the ratios ours/host, whole and beyond the floor.
#include "input_classes.h"

#include <compat_modf.h>

#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

extern "C" double call_floor(double value, double *iptr);

namespace {

using namespace modf_bench;
using modf_function = double (*)(double, double *);

// One class's inputs and the arrays for both results, in one block that all
// routines share, so that every routine sees the same addresses and the same
// cache and store-to-load aliasing behaviour.
struct class_data {
    explicit class_data(const input_class &c) : block(3 * values_per_class + 2 * stagger)
    {
        const std::vector<double> drawn = draw_values(c);
        std::copy(drawn.begin(), drawn.end(), values());
    }
    double *values() { return block.data(); }
    double *fractional() { return block.data() + values_per_class + stagger; }
    double *integral() { return block.data() + 2 * (values_per_class + stagger); }

    static constexpr std::size_t stagger = 40;  // keeps the arrays off each other's 4 KiB alias
    std::vector<double> block;
};

void split_all(benchmark::State &state, modf_function function, class_data *data)
{
    const double *values = data->values();
    double *fractional = data->fractional();
    double *integral = data->integral();
    benchmark::DoNotOptimize(function);  // every routine is called the same way: through a pointer
    for (auto _ : state) {
        for (std::size_t i = 0; i < values_per_class; ++i) fractional[i] = function(values[i], &integral[i]);
        benchmark::ClobberMemory();
    }
    state.counters["ns_per_call"] = benchmark::Counter(
        static_cast<double>(state.iterations() * values_per_class) * 1e-9,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Google Benchmark's console output, then a table of the medians (of the
// single runs when there are no repetitions).
class ratio_reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            const std::string &name = run.run_name.function_name;
            const auto slash = name.rfind('/');
            const auto counter = run.counters.find("ns_per_call");
            if ((median || single) && slash != std::string::npos && counter != run.counters.end())
                ns_per_call_[name.substr(0, slash)][name.substr(slash + 1)] = counter->second.value;
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\n%-24s %8s %8s %8s %10s %10s\n", "class (ns per call)", "ours", "host", "floor",
                    "ours/host", "beyond the floor, ours/host");
        for (const input_class &c : input_classes) {
            auto &row = ns_per_call_[c.name];
            std::printf("%-24s %8.3f %8.3f %8.3f %10.3f %10.3f\n", c.name, row["ours"], row["host"], row["floor"],
                        row["ours"] / row["host"], (row["ours"] - row["floor"]) / (row["host"] - row["floor"]));
        }
    }

private:
    std::map<std::string, std::map<std::string, double>> ns_per_call_;
};

}  // namespace

int main(int argc, char **argv)
{
    void *host_math = dlopen("libm.so.6", RTLD_NOW | RTLD_LOCAL);
    const auto host_modf = host_math ? reinterpret_cast<modf_function>(dlsym(host_math, "modf")) : nullptr;
    if (!host_modf) {
        std::fprintf(stderr, "%s: cannot find the host C library's modf: %s\n", argv[0], dlerror());
        return 1;
    }

    const std::pair<const char *, modf_function> routines[] = {
        {"ours", &modf}, {"host", host_modf}, {"floor", &call_floor}};
    std::vector<class_data> data(std::begin(input_classes), std::end(input_classes));
    for (std::size_t n = 0; n < data.size(); ++n) {
        for (const auto &[routine, function] : routines) {
            benchmark::RegisterBenchmark((std::string(input_classes[n].name) + "/" + routine).c_str(), split_all,
                                         function, &data[n]);
        }
    }

    // Defaults, which flags on the command line override: medians of
    // repetitions run in random interleaved order.
    std::vector<char *> arguments(argv, argv + argc);
    char repetitions[] = "--benchmark_repetitions=101";
    char interleaving[] = "--benchmark_enable_random_interleaving=true";
    char aggregates[] = "--benchmark_report_aggregates_only=true";
    char min_time[] = "--benchmark_min_time=0.002";
    arguments.insert(arguments.begin() + 1, {repetitions, interleaving, aggregates, min_time});
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());

    ratio_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    dlclose(host_math);
    return 0;
}
