// The runner's --dispatch-profile: the instruction loop's successor counts of a counting
// build, summed over the runs that name the same file, as text lines "key opcode count"
// (see DispatchProfile in core/executor.h; scripts/fit-guesses.sh turns them into guesses).
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Counts by key, then opcode, as in DispatchProfile (on the heap: a megabyte).
using DispatchCounts = std::vector<std::array<std::uint64_t, 256>>;

// Reads the counts of `path` into `counts` (all 0 when the file does not exist). Returns
// false with the reason in `error` when the file cannot be read or a line is not three
// numbers in range.
bool readDispatchCounts(const std::string& path, DispatchCounts& counts, std::string& error);
// Adds this run's counts to `counts` and writes them to `path`, one line per pair seen.
bool writeDispatchCounts(const std::string& path, const DispatchCounts& counts);
