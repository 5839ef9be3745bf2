// Writing a whole file so that the previous one is never lost: the bytes go to a temporary
// file beside it, which replaces the old file only once it is complete and on the disk.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// False, leaving `path` as it was, when any step fails.
bool replaceFileSafely(const std::string& path, const std::uint8_t* data, std::size_t size);
