// The runner's options declared with CLI11, and CLI11's errors as the runner's messages.
#include "tools/cli_options.h"
#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <utility>

namespace {

// What an option says when misused, beyond what its check returns.
struct OptionTexts {
    std::string badValue;                 // the check's message (CLI::ValidationError)
    std::string missingValue;             // empty: "NAME needs a value"
    std::function<std::string()> refusal; // may be empty
};
// Every option of the helpers has its texts, shared with its action.
std::map<const CLI::Option*, std::shared_ptr<OptionTexts>> optionTexts;

// Throws the refusal's message when it refuses.
void checkRefusal(const OptionTexts& texts) {
    if (!texts.refusal) return;
    if (const std::string problem = texts.refusal(); !problem.empty()) throw UsageProblem(problem);
}

// The decimal whole number that all of `text` spells, as strtol reads it; nothing otherwise.
std::optional<long> wholeNumber(const std::string& text) {
    char* end = nullptr;
    const long number = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0') return std::nullopt;
    return number;
}

std::optional<double> secondsIn(const std::string& text) {
    char* end = nullptr;
    const double number = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !(number >= 0) || number > maxOptionSeconds) return std::nullopt;
    return number;
}

// Each option acts as soon as it is read, in the order of the command line (CLI11 would
// otherwise run the actions after the whole line, in the order of the declarations).
CLI::Option* actingOnParse(CLI::Option* option, std::shared_ptr<OptionTexts> texts) {
    optionTexts[option] = std::move(texts);
    return option->trigger_on_parse();
}

} // namespace

CLI::Option* addSwitch(CLI::App& app, const std::string& name, const std::string& description,
                       std::function<void()> take) {
    auto texts = std::make_shared<OptionTexts>();
    CLI::Option* option = app.add_flag_callback(
        name,
        [take, texts]() {
            checkRefusal(*texts);
            take();
        },
        description);
    return actingOnParse(option, texts);
}

CLI::Option* addText(CLI::App& app, const std::string& name, const std::string& valueName,
                     const std::string& description, std::function<void(const std::string&)> take) {
    auto texts = std::make_shared<OptionTexts>();
    CLI::Option* option = app.add_option_function<std::string>(
        name,
        [take, texts](const std::string& value) {
            checkRefusal(*texts);
            take(value);
        },
        description);
    option->type_name(valueName);
    return actingOnParse(option, texts);
}

CLI::Option* addTextPair(CLI::App& app, const std::string& name, const std::string& valueNames,
                         const std::string& description,
                         std::function<void(const std::string&, const std::string&)> take) {
    auto texts = std::make_shared<OptionTexts>();
    CLI::Option* option = app.add_option_function<std::pair<std::string, std::string>>(
        name,
        [take, texts](const std::pair<std::string, std::string>& values) {
            checkRefusal(*texts);
            take(values.first, values.second);
        },
        description);
    option->type_name(valueNames);
    return actingOnParse(option, texts);
}

CLI::Option* addCheckedText(CLI::App& app, const std::string& name, const std::string& valueName,
                            const std::string& description, const std::string& checkDescription,
                            const std::string& message, std::function<bool(const std::string&)> accepts,
                            std::function<void(const std::string&)> take) {
    CLI::Option* option = addText(app, name, valueName, description, std::move(take));
    optionTexts.at(option)->badValue = message;
    option->check(CLI::Validator(
        [accepts, message](std::string& value) { return accepts(value) ? std::string() : message; },
        checkDescription));
    return option;
}

CLI::Option* addWholeNumber(CLI::App& app, const std::string& name, const std::string& valueName,
                            const std::string& description, long low, long high,
                            std::function<void(long)> take) {
    return addCheckedText(
        app, name, valueName, description, std::to_string(low) + ".." + std::to_string(high),
        name + " needs a whole number from " + std::to_string(low) + " to " + std::to_string(high),
        [low, high](const std::string& value) {
            const std::optional<long> number = wholeNumber(value);
            return number && *number >= low && *number <= high;
        },
        [take](const std::string& value) { take(*wholeNumber(value)); });
}

CLI::Option* addSeconds(CLI::App& app, const std::string& name, const std::string& description,
                        std::function<void(double)> take) {
    const std::string most = std::to_string(static_cast<long>(maxOptionSeconds));
    return addCheckedText(
        app, name, "S", description, "0.." + most, name + " needs a number of seconds from 0 to " + most,
        [](const std::string& value) { return secondsIn(value).has_value(); },
        [take](const std::string& value) { take(*secondsIn(value)); });
}

CLI::Option* addChoice(CLI::App& app, const std::string& name, const std::vector<std::string>& choices,
                       const std::string& description, std::function<void(const std::string&)> take) {
    std::string names, listed;
    for (std::size_t n = 0; n < choices.size(); ++n) {
        names += (n == 0 ? "" : "|") + choices[n];
        listed += (n == 0 ? "" : n + 1 == choices.size() ? " or " : ", ") + choices[n];
    }
    return addCheckedText(
        app, name, names, description, "", name + " takes " + listed,
        [choices](const std::string& value) {
            return std::find(choices.begin(), choices.end(), value) != choices.end();
        },
        std::move(take));
}

void setMissingValueText(const CLI::Option* option, const std::string& text) {
    optionTexts.at(option)->missingValue = text;
}

void setRefusal(const CLI::Option* option, std::function<std::string()> refusal) {
    optionTexts.at(option)->refusal = std::move(refusal);
}

namespace {

// The option that `argument` names exactly, or none.
const CLI::Option* optionNamed(const CLI::App& app, const std::string& argument) {
    for (const CLI::Option* option : app.get_options())
        if (option->check_name(argument)) return option;
    return nullptr;
}

// The runner's message for what CLI11 threw; `cutShort` is the option whose values the end of
// the command line cut off, if any.
std::optional<Misuse> misuseFor(const CLI::App& app, const CLI::ParseError& error,
                                const CLI::Option* cutShort) {
    if (dynamic_cast<const CLI::CallForHelp*>(&error)) return std::nullopt;
    if (const auto* problem = dynamic_cast<const UsageProblem*>(&error))
        return Misuse{problem->what(), problem->withUsage};
    const CLI::Option* option = nullptr;
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error))
        option = cutShort;
    else if (dynamic_cast<const CLI::ValidationError*>(&error) && !app.parse_order().empty())
        option = app.parse_order().back(); // the value just read
    const auto found = optionTexts.find(option);
    if (found == optionTexts.end()) return Misuse{error.what()}; // not one of the helpers' options
    const OptionTexts& texts = *found->second;
    // A refused option is refused before its value is looked at.
    if (texts.refusal)
        if (const std::string problem = texts.refusal(); !problem.empty()) return Misuse{problem};
    if (option != cutShort) return Misuse{texts.badValue};
    return Misuse{texts.missingValue.empty() ? option->get_name() + " needs a value" : texts.missingValue};
}

} // namespace

ParseOutcome parseCommandLine(CLI::App& app, int argc, char** argv,
                              const std::function<std::string(const std::string&)>& unknownText) {
    // The runner takes an option only as its declaration spells it (CLI11 would also take
    // --name=value and grouped short options), each followed by its values whatever they look
    // like. The first argument that is not an option's name where one is due ends the command
    // line: the options before it are read, and if they are all well, it is the misuse.
    int end = 1;
    const CLI::Option* last = nullptr;
    while (end < argc) {
        last = optionNamed(app, argv[end]);
        if (!last) break;
        end += 1 + last->get_items_expected_max();
    }
    const CLI::Option* cutShort = end > argc ? last : nullptr;
    ParseOutcome outcome;
    try {
        app.parse(std::min(end, argc), argv);
    } catch (const CLI::ParseError& error) {
        outcome.misuse = misuseFor(app, error, cutShort);
        outcome.helpAsked = !outcome.misuse;
        return outcome;
    }
    if (end < argc) outcome.misuse = Misuse{unknownText(argv[end])};
    return outcome;
}
