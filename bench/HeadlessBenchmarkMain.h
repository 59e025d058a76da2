#pragma once

#include <QApplication>

#include <benchmark/benchmark.h>

// Runs the benchmarks of a program that needs widgets: headless unless a platform is
// named, so the figures can be taken on a machine without a display.
inline int runHeadlessBenchmarks(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
