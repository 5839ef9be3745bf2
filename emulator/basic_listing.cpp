// Tokenising a listing and listing a program.
#include "emulator/basic_listing.h"
#include "cpu/bus.h"
#include "emulator/basic_tokens.h"
#include <cstring>
#include <map>

namespace {

// The input taken when `keyword` stands at text[at], spaces between its characters skipped;
// 0 when it does not.
std::size_t keywordMatch(const std::uint8_t* text, std::size_t length, std::size_t at, const char* keyword) {
    std::size_t n = at;
    for (const char* k = keyword; *k != '\0'; ++k) {
        if (k != keyword)
            while (n < length && text[n] == ' ')
                ++n;
        if (n >= length || text[n] != static_cast<std::uint8_t>(*k)) return 0;
        ++n;
    }
    return n - at;
}

std::string lineText(std::size_t fileLine, const char* what) {
    return "line " + std::to_string(fileLine) + " " + what;
}

} // namespace

std::vector<std::uint8_t> tokeniseBasicText(const std::uint8_t* text, std::size_t length) {
    std::vector<std::uint8_t> out;
    bool inQuotes = false, inRem = false, inData = false;
    for (std::size_t n = 0; n < length;) {
        const std::uint8_t c = text[n];
        if (inRem || inQuotes) {
            out.push_back(c);
            if (c == '"') inQuotes = false;
            ++n;
            continue;
        }
        if (c == '"') {
            out.push_back(c);
            inQuotes = true;
            ++n;
            continue;
        }
        if (inData) {
            out.push_back(c);
            if (c == ':') inData = false;
            ++n;
            continue;
        }
        if (c >= 0x80) {
            out.push_back('!');
            ++n;
            continue;
        }
        if (c == '?') {
            out.push_back(printToken);
            ++n;
            continue;
        }
        std::size_t taken = 0;
        if (c != ' ')
            for (const BasicToken& token : basicTokens) {
                taken = keywordMatch(text, length, n, token.keyword);
                if (taken == 0) continue;
                out.push_back(token.token);
                inRem = token.token == remToken;
                inData = token.token == dataToken;
                break;
            }
        if (taken == 0) {
            out.push_back(c);
            taken = 1;
        }
        n += taken;
    }
    return out;
}

TokenisedListing tokeniseListing(const std::vector<std::uint8_t>& text, std::uint16_t start) {
    TokenisedListing result;
    std::map<unsigned, std::vector<std::uint8_t>> lines;
    std::size_t fileLine = 0;
    for (std::size_t at = 0; at < text.size();) {
        // One line of the file, without its end and the control characters the ROM drops.
        std::vector<std::uint8_t> typed;
        std::size_t n = at;
        for (; n < text.size() && text[n] != '\n' && text[n] != '\r'; ++n)
            if (text[n] >= 0x20) typed.push_back(text[n]);
        if (n < text.size() && text[n] == '\r' && n + 1 < text.size() && text[n + 1] == '\n') ++n;
        at = n + 1;
        ++fileLine;

        std::size_t p = 0;
        while (p < typed.size() && typed[p] == ' ')
            ++p;
        if (p == typed.size()) continue; // blank
        if (typed.size() > maxTypedLineLength) {
            result.problems.push_back(
                {fileLine, lineText(fileLine, "is longer than the 127 characters the ROM takes on a line")});
            continue;
        }
        if (typed[p] < '0' || typed[p] > '9') {
            result.problems.push_back({fileLine, lineText(fileLine, "has no line number")});
            continue;
        }
        unsigned number = 0;
        bool tooLarge = false;
        for (; p < typed.size() && ((typed[p] >= '0' && typed[p] <= '9') || typed[p] == ' '); ++p) {
            if (typed[p] == ' ') continue;
            number = number * 10 + static_cast<unsigned>(typed[p] - '0');
            if (number > maxBasicLineNumber) tooLarge = true;
            if (tooLarge) number = maxBasicLineNumber + 1; // no overflow on long digit runs
        }
        if (tooLarge) {
            result.problems.push_back({fileLine, lineText(fileLine, "has a line number above 63999")});
            continue;
        }
        if (p == typed.size()) {
            lines.erase(number); // a line number alone deletes the line
            continue;
        }
        lines[number] = tokeniseBasicText(typed.data() + p, typed.size() - p);
    }
    std::uint32_t address = start;
    for (const auto& [number, body] : lines) {
        address += static_cast<std::uint32_t>(4 + body.size() + 1);
        result.program.push_back(static_cast<std::uint8_t>(address >> 8));
        result.program.push_back(static_cast<std::uint8_t>(address));
        result.program.push_back(static_cast<std::uint8_t>(number >> 8));
        result.program.push_back(static_cast<std::uint8_t>(number));
        result.program.insert(result.program.end(), body.begin(), body.end());
        result.program.push_back(0);
    }
    result.program.insert(result.program.end(), {0, 0});
    return result;
}

std::string listBasicProgram(const std::uint8_t* program, std::size_t length, ListingStyle style) {
    std::string out;
    for (std::size_t at = 0; at + 4 <= length;) {
        if (program[at] == 0 && program[at + 1] == 0) break; // the end
        const void* zero = std::memchr(program + at + 4, 0, length - at - 4);
        if (zero == nullptr) break; // a line cut short
        const auto end = static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - program);
        out += std::to_string(program[at + 2] << 8 | program[at + 3]);
        out += ' ';
        bool inQuotes = false, inRem = false, inData = false;
        for (std::size_t n = at + 4; n < end; ++n) {
            const std::uint8_t c = program[n];
            const char* keyword = nullptr;
            if (inRem || inQuotes) {
                if (c == '"') inQuotes = false;
            } else if (c == '"') {
                inQuotes = true;
            } else if (inData) {
                if (c == ':') inData = false;
            } else {
                keyword = basicKeyword(c);
                inRem = c == remToken;
                inData = c == dataToken;
            }
            if (keyword != nullptr)
                out += keyword;
            else if ((c >= 0x80 && style.plainAscii) || c < 0x20)
                out += graphicsStandIn; // a control byte (no typed line holds one) would break the line
            else
                out += static_cast<char>(c);
        }
        out += style.machineLineEnds ? '\r' : '\n';
        at = end + 1;
    }
    return out;
}

std::vector<std::uint8_t> basicProgramInMemory() {
    const std::uint8_t* image = memory.memoryImage.data();
    const unsigned start = image[0x93] << 8 | image[0x94];
    const unsigned end = image[0x95] << 8 | image[0x96];
    if (start != basicProgramStart || end <= start || end > static_cast<unsigned>(memoryImageSize)) return {};
    return std::vector<std::uint8_t>(image + start, image + end);
}
