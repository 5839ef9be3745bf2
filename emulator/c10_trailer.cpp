// Recognising a .c10 trailer.
#include "emulator/c10_trailer.h"
#include "emulator/frontend.h"
#include "emulator/safe_file.h"
#include "emulator/texts.h"
#include <algorithm>
#include <cctype>
#include <cstring>

TapeTrailer tapeTrailer;

namespace {

std::uint32_t littleEndian32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// The blocks from `at` up to `end` leave nothing over and run past nothing.
bool blocksFill(const std::uint8_t* bytes, std::size_t at, std::size_t end) {
    while (at < end) {
        if (end - at < 5) return false;
        const std::uint32_t size = littleEndian32(bytes + at + 1);
        if (size > end - at - 5) return false;
        at += 5 + size;
    }
    return true;
}

} // namespace

C10Split splitC10Trailer(const std::uint8_t* bytes, std::size_t length) {
    C10Split split;
    split.tapeLength = length;
    constexpr std::size_t markSize = 4;
    if (length < markSize || std::memcmp(bytes + length - markSize, "CUE]", markSize) != 0) return split;
    split.trailer = C10Trailer::damaged;
    if (length < 3 * markSize) return split;
    const std::size_t offsetAt = length - 2 * markSize;
    const std::uint32_t start = littleEndian32(bytes + offsetAt);
    if (start > offsetAt - markSize || std::memcmp(bytes + start, "[CUE", markSize) != 0) return split;
    if (!blocksFill(bytes, start + markSize, offsetAt)) return split;
    split.trailer = C10Trailer::found;
    split.tapeLength = start;
    return split;
}

bool isC10Path(const std::string& path) {
    if (path.size() < 4) return false;
    std::string extension = path.substr(path.size() - 4);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".c10";
}

void takeC10Trailer(const std::string& path, std::vector<std::uint8_t>& image, std::int32_t& length) {
    tapeTrailer = {};
    if (!isC10Path(path)) return;
    const C10Split split = splitC10Trailer(image.data(), static_cast<std::size_t>(length));
    if (split.trailer == C10Trailer::damaged) {
        showNotice(uiText(textRow::warningCaption), uiTextWith(textRow::c10TrailerDamaged, path));
        return;
    }
    if (split.trailer != C10Trailer::found) return;
    const auto start = image.begin() + static_cast<std::ptrdiff_t>(split.tapeLength);
    const auto end = image.begin() + length;
    tapeTrailer = {path, std::vector<std::uint8_t>(start, end)};
    std::fill(start, end, 0); // room for recording, as beyond any image's length
    length = static_cast<std::int32_t>(split.tapeLength);
}

bool writeTapeBytes(const std::string& path, const std::uint8_t* data, std::size_t size) {
    if (tapeTrailer.bytes.empty() || tapeTrailer.path != path) return replaceFileSafely(path, data, size);
    std::vector<std::uint8_t> file(data, data + size);
    file.insert(file.end(), tapeTrailer.bytes.begin(), tapeTrailer.bytes.end());
    return replaceFileSafely(path, file.data(), file.size());
}
