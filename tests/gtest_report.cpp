// A reader of GoogleTest's XML report: a walk over its tags that skips CDATA sections (where
// GoogleTest puts a failure's text unescaped), comments and declarations, so that no text
// inside a message can pass for an element.
#include "tests/gtest_report.h"
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>

namespace {

std::string unescaped(const std::string& value) {
    static const std::map<std::string, std::string> named = {
        {"quot", "\""}, {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"apos", "'"}};
    std::string text;
    for (std::size_t at = 0; at < value.size(); ++at) {
        const std::size_t end = value[at] == '&' ? value.find(';', at) : std::string::npos;
        if (end == std::string::npos) {
            text += value[at];
            continue;
        }
        const std::string entity = value.substr(at + 1, end - at - 1);
        if (const auto found = named.find(entity); found != named.end())
            text += found->second;
        else if (entity.size() > 1 && entity[0] == '#')
            text += static_cast<char>(
                std::strtol(entity.c_str() + 1 + (entity[1] == 'x'), nullptr, entity[1] == 'x' ? 16 : 10));
        else
            text += value.substr(at, end - at + 1);
        at = end;
    }
    return text;
}

struct Tag {
    std::string name;
    std::map<std::string, std::string> attributes;
    bool closing = false;     // </name>
    bool selfClosing = false; // <name ... />
};

// The tag between `at` (its '<') and the next '>' outside quotes; `at` is left past it.
bool readTag(const std::string& text, std::size_t& at, Tag& tag) {
    std::size_t p = at + 1;
    tag = Tag{};
    if (p < text.size() && text[p] == '/') {
        tag.closing = true;
        ++p;
    }
    while (p < text.size() && !std::isspace(static_cast<unsigned char>(text[p])) && text[p] != '>' &&
           text[p] != '/')
        tag.name += text[p++];
    for (;;) {
        while (p < text.size() && std::isspace(static_cast<unsigned char>(text[p])))
            ++p;
        if (p >= text.size()) return false;
        if (text[p] == '>') break;
        if (text[p] == '/') {
            tag.selfClosing = true;
            ++p;
            continue;
        }
        const std::size_t equals = text.find('=', p);
        if (equals == std::string::npos || equals + 1 >= text.size() || text[equals + 1] != '"') return false;
        const std::size_t close = text.find('"', equals + 2);
        if (close == std::string::npos) return false;
        tag.attributes[text.substr(p, equals - p)] = unescaped(text.substr(equals + 2, close - equals - 2));
        p = close + 1;
    }
    at = p + 1;
    return true;
}

// Moves `at` past the construct that starts there with `open`, up to `close`.
bool skipPast(const std::string& text, std::size_t& at, const char* open, const char* close) {
    if (text.compare(at, std::char_traits<char>::length(open), open) != 0) return false;
    const std::size_t end = text.find(close, at);
    at = end == std::string::npos ? text.size() : end + std::char_traits<char>::length(close);
    return true;
}

} // namespace

bool readTestReport(const std::filesystem::path& file, std::vector<TestOutcome>& outcomes) {
    outcomes.clear();
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    bool report = false;
    constexpr std::size_t none = static_cast<std::size_t>(-1);
    std::size_t open = none; // the <testcase> whose children are being read
    for (std::size_t at = text.find('<'); at != std::string::npos; at = text.find('<', at)) {
        if (skipPast(text, at, "<![CDATA[", "]]>") || skipPast(text, at, "<!--", "-->") ||
            skipPast(text, at, "<?", "?>") || skipPast(text, at, "<!", ">"))
            continue;
        Tag tag;
        if (!readTag(text, at, tag)) return false;
        if (tag.closing) {
            if (tag.name == "testcase") open = none;
            continue;
        }
        if (tag.name == "testsuites") report = true;
        if (tag.name == "testcase") {
            TestOutcome& outcome = outcomes.emplace_back();
            outcome.suite = tag.attributes["classname"];
            outcome.name = tag.attributes["name"];
            outcome.run = tag.attributes["status"] == "run";
            outcome.skipped = tag.attributes["result"] == "skipped";
            open = tag.selfClosing ? none : outcomes.size() - 1;
        } else if (open != none && tag.name == "failure") {
            outcomes[open].failureMessages.push_back(tag.attributes["message"]);
        } else if (open != none && tag.name == "skipped") {
            outcomes[open].skipped = true;
        }
    }
    return report;
}
