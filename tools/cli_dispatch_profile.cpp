// The successor counts file of --dispatch-profile: read before the run, so that a bad file
// stops the runner before it runs, and written with this run's counts added after it.
#include "tools/cli_dispatch_profile.h"
#include "core/executor.h"
#include "emulator/regular_file.h"
#include "emulator/safe_file.h"
#include <cstdint>
#include <sstream>
#include <vector>

namespace {
// Far more than a line for each key and opcode takes.
constexpr std::size_t dispatchFileLimit = 16 * 1024 * 1024;
} // namespace

bool readDispatchCounts(const std::string& path, DispatchCounts& counts, std::string& error) {
    counts.assign(dispatchKeys, {});
    std::vector<std::uint8_t> bytes;
    const FileRead read = readRegularFile(path, dispatchFileLimit, bytes);
    if (read == FileRead::missing) return true;
    if (read != FileRead::read) {
        error = "cannot read " + path + ": it " + fileReadProblemText(read);
        return false;
    }
    std::istringstream file(std::string(bytes.begin(), bytes.end()));
    std::string line;
    for (int number = 1; std::getline(file, line); ++number) {
        std::istringstream fields(line);
        long long key = -1, opcode = -1, count = -1;
        std::string rest;
        if (!(fields >> key >> opcode >> count) || (fields >> rest) || key < 0 || key >= dispatchKeys ||
            opcode < 0 || opcode > 255 || count < 0) {
            error = path + " line " + std::to_string(number) + ": not \"key opcode count\" (key 0-" +
                    std::to_string(dispatchKeys - 1) + ", opcode 0-255)";
            return false;
        }
        counts[static_cast<std::size_t>(key)][static_cast<std::size_t>(opcode)] +=
            static_cast<std::uint64_t>(count);
    }
    return true;
}

bool writeDispatchCounts(const std::string& path, const DispatchCounts& counts) {
    std::string text;
    for (int key = 0; key < dispatchKeys; ++key)
        for (int opcode = 0; opcode < 256; ++opcode) {
            const std::uint64_t count = counts[key][opcode] + dispatchProfile.counts[key][opcode];
            if (count)
                text +=
                    std::to_string(key) + ' ' + std::to_string(opcode) + ' ' + std::to_string(count) + '\n';
        }
    return replaceFileSafely(path, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}
