// The runner's --dispatch-profile: the instruction loop's successor counts of a counting
// build, summed over the runs that name the same file, as text lines "key opcode count"
// (see DispatchProfile in core/executor.h; scripts/pgo-build.sh turns them into guesses).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Counts indexed by key * 256 + opcode.
using DispatchCounts = std::vector<std::uint64_t>;

// Reads the counts of `path` into `counts` (all 0 when the file does not exist). Returns
// false with the reason in `error` when the file cannot be read or a line is not three
// numbers in range.
bool readDispatchCounts(const std::string& path, DispatchCounts& counts, std::string& error);
// Adds this run's counts to `counts` and writes them to `path`, one line per pair seen.
bool writeDispatchCounts(const std::string& path, DispatchCounts counts);
