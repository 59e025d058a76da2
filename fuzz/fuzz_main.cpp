// One libFuzzer executable per target; KARIMOA_FUZZ_TARGET names it.

#include "FuzzTargets.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {
// Set in LLVMFuzzerInitialize, which libFuzzer calls before the first input, so the runs need no
// null check.
const FuzzTargets::Target* target = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    target = FuzzTargets::find(KARIMOA_FUZZ_TARGET);
    if (!target)
        std::abort();
    FuzzTargets::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // fromRawData() copies nothing: the bytes remain libFuzzer's and are valid only during this
    // call.
    target->run(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)));
    return 0;
}
