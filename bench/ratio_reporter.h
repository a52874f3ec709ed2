// A console reporter that also keeps each benchmark's real time per
// iteration (the median's, when repetitions give one), so that a benchmark's
// main can print its figures as ratios against a reference run.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median")
                times_[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }

    // The time of the first benchmark whose name starts with `prefix`, in
    // the benchmark's own unit; 0 when none ran.
    double time(const std::string& prefix) const
    {
        for (const auto& [name, t] : times_)
            if (name.rfind(prefix, 0) == 0)
                return t;
        return 0;
    }

    // time(numerator) / time(denominator), each the first benchmark whose
    // name starts so; 0 when either did not run.
    double ratio(const std::string& numerator, const std::string& denominator) const
    {
        const double above = time(numerator), below = time(denominator);
        return above > 0 && below > 0 ? above / below : 0;
    }

private:
    std::map<std::string, double> times_;
};
