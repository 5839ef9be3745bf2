// The successor counts file of --dispatch-profile: read before the run, so that a bad file
// stops the runner before it runs, and written with this run's counts added after it.
#include "tools/cli_dispatch_profile.h"
#include "core/executor.h"
#include "emulator/safe_file.h"
#include <filesystem>
#include <fstream>
#include <sstream>

bool readDispatchCounts(const std::string& path, DispatchCounts& counts, std::string& error) {
    counts.assign(dispatchKeys, {});
    std::error_code code;
    if (!std::filesystem::exists(path, code)) return true;
    std::ifstream file(path);
    if (!file) {
        error = "cannot read " + path;
        return false;
    }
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
