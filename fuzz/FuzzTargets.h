#pragma once

#include <QByteArray>

#include <span>

// The readers of outside input as fuzzing entry points. Each takes one input's bytes, runs
// the reader over them and checks what must hold whatever the bytes are (a round trip
// that reads back the same, a length within its bound); a broken check aborts, as a
// sanitizer report does, so that libFuzzer records the input. The same functions replay
// the kept corpora in the ordinary test run (fuzz/replay.cpp).
namespace FuzzTargets {

struct Target
{
    const char* name;
    void (*run)(const QByteArray& bytes);
};

// Every target, by the name of its corpus folder fuzz/corpus/<name>/.
std::span<const Target> all();
const Target* find(const char* name);

// What the targets need before the first input: an application object for the picture
// plug-ins, the offscreen platform.
void initialize(int* argc, char*** argv);

} // namespace FuzzTargets
