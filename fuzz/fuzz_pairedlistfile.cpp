/*
 * Runs LoadChecks::pairedListFile on each libFuzzer input through the shared LoadChecks::fuzz.
 */
#include "loadchecks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using quorvane::fuzz::LoadChecks;
    return LoadChecks::fuzz(&LoadChecks::pairedListFile, data, size);
}
