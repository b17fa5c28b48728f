#pragma once

// A console reporter that keeps each benchmark's repetition times, so that a benchmark can print
// its result as a ratio against (or its excess over) the baseline measured in the same run once
// the table is done.
// Repetition i of a benchmark is set against repetition i of its baseline (bench.sh interleaves
// them, so the two saw the same load); a row gives the median of those ratios with their minimum
// and maximum, and the goal is met when the median meets it. A single run stands for itself.
//
// Each ratio comes out as one tab-separated line starting "ROW" (path, ours, baseline, ratio with
// its spread, goal, met); bench.sh gathers these lines of every benchmark into one table.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Plain text: the rows are picked out of the output line by line.
    RatioReporter() : benchmark::ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const std::string& name = run.run_name.function_name;
            m_units[name] = benchmark::GetTimeUnitString(run.time_unit);
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                m_times[name].push_back(run.GetAdjustedRealTime());
                for (const auto& [counter, value] : run.counters)
                    m_counters[name][counter].push_back(value.value);
            }
        }
    }

    // The median time of a benchmark in its own unit; 0 when it did not run.
    double Time(const std::string& name) const {
        const auto it = m_times.find(name);
        return it == m_times.end() ? 0.0 : Median(it->second);
    }

    // time(ours) / time(theirs); goal is an upper bound.
    void PrintRatio(const std::string& path, const std::string& ours, const std::string& theirs,
                    double goal) const {
        PrintPaired(
            path, ours, theirs, Quotient, "<= " + Fixed(goal) + "x",
            [goal](double r) { return r <= goal; }, "x");
    }

    // The ratio time(ours) / time(theirs) with the share of a period that one run of ours
    // takes (ours timed in milliseconds) beside it; the goal is an upper bound of that share.
    void PrintRatioOfPeriod(const std::string& path, const std::string& ours,
                            const std::string& theirs, double maxShare, double periodMs) const {
        char period[32];
        std::snprintf(period, sizeof period, " of %.0f ms", periodMs);
        const std::vector<double> shares = Shares(ours, periodMs);
        const std::string suffix =
            "x, " + (shares.empty() ? std::string("?") : Fixed(Median(shares))) + period;
        PrintPaired(
            path, ours, theirs, Quotient, "<= " + Fixed(maxShare) + period,
            [this, &ours, periodMs, maxShare](double) {
                const std::vector<double> s = Shares(ours, periodMs);
                return !s.empty() && Median(s) <= maxShare;
            },
            suffix);
    }

    // rate(ours) / rate(theirs) = time(theirs) / time(ours); goal is a lower bound.
    void PrintRate(const std::string& path, const std::string& ours, const std::string& theirs,
                   double goal) const {
        PrintPaired(
            path, ours, theirs,
            [](double a, double b) { return a > 0 ? std::optional(b / a) : std::nullopt; },
            ">= " + Fixed(goal) + " of the rate", [goal](double r) { return r >= goal; }, "");
    }

    // time(ours) against a fixed bound in ours' own unit, the baseline shown beside it.
    void PrintWithin(const std::string& path, const std::string& ours, const std::string& theirs,
                     double bound) const {
        const auto unit = m_units.find(ours);
        PrintPaired(
            path, ours, theirs, Quotient,
            "<= " + Fixed(bound) + " " + (unit == m_units.end() ? "" : unit->second),
            [this, &ours, bound](double) { return Time(ours) <= bound; }, "x");
    }

    // What ours costs beside its baseline, (time(ours) - time(theirs)) / parts, both timed in
    // one unit: the fixed cost of each of parts windows that a step moves besides reading their
    // frames. bound is an upper bound in that unit; a difference may come out below zero.
    void PrintExcess(const std::string& path, const std::string& ours, const std::string& theirs,
                     int parts, double bound) const {
        const auto unit = m_units.find(ours);
        const auto theirUnit = m_units.find(theirs);
        const std::string name = unit == m_units.end() ? "" : unit->second;
        const bool sameUnit = theirUnit != m_units.end() && theirUnit->second == name;
        PrintPaired(
            path, ours, theirs,
            [parts, sameUnit](double a, double b) {
                return sameUnit && a > 0 && b > 0 && parts > 0 ? std::optional((a - b) / parts)
                                                               : std::nullopt;
            },
            "<= " + Fixed(bound) + " " + name, [bound](double d) { return d <= bound; },
            " " + name + (parts > 1 ? " each" : ""));
    }

    // A counter the benchmark measured against the quantity it is a share of (the frames due,
    // a frame period: 1 each), the median of its repetitions with their minimum and maximum.
    // goal is a lower bound when atLeast, else an upper bound.
    void PrintCounter(const std::string& path, const std::string& ours, const std::string& counter,
                      double goal, bool atLeast) const {
        const auto it = m_counters.find(ours);
        if (it == m_counters.end() || it->second.find(counter) == it->second.end() ||
            it->second.at(counter).empty())
            return PrintMissing(path, ours, counter);
        const std::vector<double>& v = it->second.at(counter);
        const double median = Median(v);
        const auto [low, high] = std::minmax_element(v.begin(), v.end());
        const bool met = atLeast ? median >= goal : median <= goal;
        std::printf("ROW\t%s\t%.3f %s\t1 (%s)\t%.2fx [%.2f-%.2f, n=%zu]\t%s %s\t%s\n", path.c_str(),
                    median, counter.c_str(), ours.c_str(), median, *low, *high, v.size(),
                    atLeast ? ">=" : "<=", Fixed(goal).c_str(), met ? "met" : "NOT MET");
        std::fflush(stdout);
    }

private:
    static std::string Fixed(double v) {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", v);
        return text;
    }

    static std::optional<double> Quotient(double a, double b) {
        return b > 0 ? std::optional(a / b) : std::nullopt;
    }

    static double Median(std::vector<double> values) {
        if (values.empty())
            return 0.0;
        std::sort(values.begin(), values.end());
        const size_t mid = values.size() / 2;
        return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
    }

    std::vector<double> Shares(const std::string& ours, double periodMs) const {
        std::vector<double> shares;
        if (const auto it = m_times.find(ours); it != m_times.end()) {
            for (const double t : it->second)
                shares.push_back(t / periodMs);
        }
        return shares;
    }

    // One row from the ratios of paired repetitions: their median, minimum and maximum.
    void PrintPaired(const std::string& path, const std::string& ours, const std::string& theirs,
                     const std::function<std::optional<double>(double, double)>& ratioOf,
                     const std::string& goal, const std::function<bool(double)>& meets,
                     const std::string& suffix) const {
        const auto x = m_times.find(ours);
        const auto y = m_times.find(theirs);
        if (x == m_times.end() || y == m_times.end())
            return PrintMissing(path, ours, theirs);
        std::vector<double> ratios;
        for (size_t i = 0; i < std::min(x->second.size(), y->second.size()); ++i) {
            const std::optional<double> ratio = ratioOf(x->second[i], y->second[i]);
            if (!ratio)
                return PrintMissing(path, ours, theirs);
            ratios.push_back(*ratio);
        }
        if (ratios.empty())
            return PrintMissing(path, ours, theirs);
        const double median = Median(ratios);
        const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
        std::printf("ROW\t%s\t%.1f %s\t%.1f %s (%s)\t%.2f%s [%.2f-%.2f, n=%zu]\t%s\t%s\n",
                    path.c_str(), Median(x->second), m_units.at(ours).c_str(), Median(y->second),
                    m_units.at(theirs).c_str(), theirs.c_str(), median, suffix.c_str(), *low, *high,
                    ratios.size(), goal.c_str(), meets(median) ? "met" : "NOT MET");
        std::fflush(stdout);
    }

    static void PrintMissing(const std::string& path, const std::string& ours,
                             const std::string& theirs) {
        std::printf("ROW\t%s\t%s?\t%s?\t-\t-\tNOT MEASURED\n", path.c_str(), ours.c_str(),
                    theirs.c_str());
        std::fflush(stdout);
    }

    std::map<std::string, std::vector<double>> m_times;
    std::map<std::string, std::map<std::string, std::vector<double>>> m_counters;
    std::map<std::string, std::string> m_units;
};
