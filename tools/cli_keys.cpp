// The runner's key presses, on the keyboard matrix.
#include "tools/cli_keys.h"
#include "devices/keyboard.h"
#include "tools/cli_options.h"
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

constexpr double holdSeconds = 0.1, gapSeconds = 0.1;

// Matrix rows of the two joysticks.
constexpr int stick0Row = 8, stick1Row = 10;

// Names of the keys at row * 8 + column, MC-10 legends; the Alice's AZERTY legends differ at
// seven places. Empty: no key there.
const std::array<const char*, 56> mc10Names = {
    "@",    "A", "B",     "C",    "D",    "E",     "F",     "G",     // row 0
    "H",    "I", "J",     "K",    "L",    "M",     "N",     "O",     // row 1
    "P",    "Q", "R",     "S",    "T",    "U",     "V",     "W",     // row 2
    "X",    "Y", "Z",     "",     "",     "",      "ENTER", "SPACE", // row 3
    "0",    "1", "2",     "3",    "4",    "5",     "6",     "7",     // row 4
    "8",    "9", ":",     ";",    ",",    "-",     ".",     "/",     // row 5
    "CTRL", "",  "BREAK", "LEFT", "DOWN", "RIGHT", "UP",    "SHIFT", // row 6
};
struct Difference {
    int code;
    const char* name;
};
constexpr std::array<Difference, 7> aliceDifferences = {
    {{1, "Q"}, {13, "/"}, {17, "A"}, {23, "Z"}, {26, "W"}, {43, "M"}, {47, ";"}}};
const std::array<const char*, 5> stickNames = {"UP", "DOWN", "LEFT", "RIGHT", "FIRE"};

// One press: up to two keys held together (a modifier and a key).
struct Press {
    std::vector<int> codes; // row * 8 + column
};

struct Request {
    double seconds;
    std::vector<std::string> names;
};
std::vector<Request> requests;

struct Timed {
    std::uint64_t at; // cycle
    int code;
    bool down;
    bool operator<(const Timed& other) const { return at < other.at; }
};
std::vector<Timed> events; // in time order
std::size_t nextEvent = 0;

std::optional<int> keyCode(const std::string& name, int machineType) {
    const bool alice = machineType % 2 == 1;
    for (int code = 0; code < static_cast<int>(mc10Names.size()); ++code) {
        const char* legend = mc10Names[static_cast<std::size_t>(code)];
        if (alice)
            for (const Difference& difference : aliceDifferences)
                if (difference.code == code) legend = difference.name;
        if (*legend && name == legend) return code;
    }
    for (int stick = 0; stick < 2; ++stick)
        for (int bit = 0; bit < 5; ++bit)
            if (name == "JOY" + std::to_string(stick) + stickNames[static_cast<std::size_t>(bit)])
                return (stick == 0 ? stick0Row : stick1Row) * 8 + bit;
    return std::nullopt;
}

std::optional<Press> pressOf(const std::string& name, int machineType) {
    Press press;
    std::string key = name;
    for (const char* modifier : {"SHIFT+", "CTRL+"}) {
        const std::string prefix = modifier;
        if (key.size() > prefix.size() && key.compare(0, prefix.size(), prefix) == 0) {
            press.codes.push_back(*keyCode(prefix.substr(0, prefix.size() - 1), machineType));
            key = key.substr(prefix.size());
            break;
        }
    }
    const std::optional<int> code = keyCode(key, machineType);
    if (!code) return std::nullopt;
    press.codes.push_back(*code);
    return press;
}

// TIME:KEYS as a request: the emulated second and the key names (checked when the machine
// is known); nothing when TIME is not a number of seconds or the colon is missing.
std::optional<Request> pressRequest(const std::string& text) {
    const std::size_t colon = text.find(':');
    char* end = nullptr;
    const std::string time = text.substr(0, colon);
    const double seconds = std::strtod(time.c_str(), &end);
    if (colon == std::string::npos || time.empty() || *end != '\0' || !(seconds >= 0) ||
        seconds > maxOptionSeconds)
        return std::nullopt;
    Request request{seconds, {}};
    std::string keys = text.substr(colon + 1);
    for (std::size_t at = 0; at <= keys.size();) {
        std::size_t comma = keys.find(',', at);
        if (comma == std::string::npos) comma = keys.size();
        request.names.push_back(keys.substr(at, comma - at));
        at = comma + 1;
    }
    return request;
}

} // namespace

std::string keyNameList() {
    std::string list;
    for (const char* name : mc10Names)
        if (*name) list += std::string(list.empty() ? "" : " ") + name;
    for (int stick = 0; stick < 2; ++stick)
        for (const char* direction : stickNames)
            list += " JOY" + std::to_string(stick) + direction;
    return list + "; SHIFT+key, CTRL+key (on an Alice the letters follow its AZERTY keycaps)";
}

void addKeyOptions(CLI::App& app) {
    addCheckedText(
        app, "--press", "TIME:KEYS",
        "from emulated second TIME, press the keys named in KEYS (separated\n"
        "by commas: A, 1, SPACE, ENTER, BREAK, UP, SHIFT+A, CTRL+C, JOY0FIRE,\n"
        "...) one after the other, each held 0.1 s; may be repeated",
        "", "--press takes TIME:KEYS, TIME in emulated seconds, KEYS key names separated by commas",
        [](const std::string& text) { return pressRequest(text).has_value(); },
        [](const std::string& text) { requests.push_back(*pressRequest(text)); });
}

bool keyPressesGiven() {
    return !requests.empty();
}

bool startKeyPresses(int machineType, int cpuSpeedKHz) {
    events.clear();
    nextEvent = 0;
    auto cycleOf = [&](double seconds) { return static_cast<std::uint64_t>(seconds * cpuSpeedKHz * 1000.0); };
    for (const Request& request : requests) {
        double at = request.seconds;
        for (const std::string& name : request.names) {
            const std::optional<Press> press = pressOf(name, machineType);
            if (!press) {
                std::fprintf(stderr, "quodlin-cli: --press: no key is named \"%s\"; the keys: %s\n",
                             name.c_str(), keyNameList().c_str());
                return false;
            }
            for (int code : press->codes) {
                events.push_back({cycleOf(at), code, true});
                events.push_back({cycleOf(at + holdSeconds), code, false});
            }
            at += holdSeconds + gapSeconds;
        }
    }
    std::stable_sort(events.begin(), events.end());
    return true;
}

void pressKeysDue(std::uint64_t cycle) {
    for (; nextEvent < events.size() && events[nextEvent].at <= cycle; ++nextEvent) {
        const Timed& event = events[nextEvent];
        setMachineKey(event.code, event.down ? KeyAction::press : KeyAction::release);
    }
}
