// Recognising a .c10 trailer.
#include "emulator/c10_trailer.h"
#include "emulator/frontend.h"
#include "emulator/safe_file.h"
#include "emulator/texts.h"
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

TapeTrailer tapeTrailer;

namespace {

constexpr std::size_t markSize = 4;

std::uint32_t bigEndian32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | static_cast<std::uint32_t>(p[3]);
}

unsigned bigEndian16(const std::uint8_t* p) {
    return static_cast<unsigned>(p[0]) << 8 | p[1];
}

// The entries from `at` up to `end` leave nothing over and run past nothing.
bool entriesFill(const std::uint8_t* bytes, std::size_t at, std::size_t end) {
    while (at < end) {
        if (end - at < 2) return false;
        const std::size_t size = bytes[at + 1];
        if (size > end - at - 2) return false;
        at += 2 + size;
    }
    return true;
}

} // namespace

C10Split splitC10Trailer(const std::uint8_t* bytes, std::size_t length) {
    C10Split split;
    split.tapeLength = length;
    if (length < markSize || std::memcmp(bytes + length - markSize, "CUE]", markSize) != 0) return split;
    split.trailer = C10Trailer::damaged;
    if (length < 3 * markSize) return split;
    const std::size_t offsetAt = length - 2 * markSize;
    const std::uint32_t start = bigEndian32(bytes + offsetAt);
    if (start > offsetAt - markSize || std::memcmp(bytes + start, "[CUE", markSize) != 0) return split;
    if (!entriesFill(bytes, start + markSize, offsetAt)) return split;
    split.trailer = C10Trailer::found;
    split.tapeLength = start;
    return split;
}

std::vector<C10Entry> c10Entries(const std::uint8_t* trailer, std::size_t length) {
    std::vector<C10Entry> entries;
    if (length < 3 * markSize) return entries;
    const std::size_t end = length - 2 * markSize;
    for (std::size_t at = markSize; at + 2 <= end;) {
        const std::size_t size = std::min<std::size_t>(trailer[at + 1], end - at - 2);
        entries.push_back(
            {trailer[at], std::vector<std::uint8_t>(trailer + at + 2, trailer + at + 2 + size)});
        at += 2 + size;
    }
    return entries;
}

std::string c10EntryText(const C10Entry& entry) {
    char text[64];
    const std::uint8_t* d = entry.data.data();
    if (entry.kind == c10Frequencies && entry.data.size() == 4)
        std::snprintf(text, sizeof text, "FREQUENCIES %u HZ %u HZ", bigEndian16(d), bigEndian16(d + 2));
    else if (entry.kind == c10DataRange && entry.data.size() == 8)
        std::snprintf(text, sizeof text, "DATA %lu TO %lu", static_cast<unsigned long>(bigEndian32(d)),
                      static_cast<unsigned long>(bigEndian32(d + 4)));
    else if (entry.kind == c10Silence && entry.data.size() == 2)
        std::snprintf(text, sizeof text, "SILENCE %u MS", bigEndian16(d));
    else
        std::snprintf(text, sizeof text, "KIND $%02X, %zu BYTES", entry.kind, entry.data.size());
    return text;
}

void setC10TrailerOffset(std::vector<std::uint8_t>& trailer, std::uint32_t tapeLength) {
    if (trailer.size() < 3 * markSize) return;
    std::uint8_t* at = trailer.data() + trailer.size() - 2 * markSize;
    for (int n = 0; n < 4; ++n)
        at[n] = static_cast<std::uint8_t>(tapeLength >> (24 - 8 * n));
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
    std::vector<std::uint8_t> trailer = tapeTrailer.bytes;
    setC10TrailerOffset(trailer, static_cast<std::uint32_t>(size)); // S points at "[CUE" again
    std::vector<std::uint8_t> file(data, data + size);
    file.insert(file.end(), trailer.begin(), trailer.end());
    return replaceFileSafely(path, file.data(), file.size());
}
