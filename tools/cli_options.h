// The runner's options declared with CLI11: each helper declares one option with its check,
// its texts for a misuse and its line of --help, and acts as soon as the option is read, so
// that options take effect (and the first misuse is reported) in the order they are given.
// misuseMessage turns what CLI11 throws back into the runner's own message.
#pragma once
#include <CLI/CLI.hpp>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The width of the options' column in --help.
constexpr std::size_t helpColumnWidth = 32;

// The longest time an option takes, in emulated seconds.
constexpr double maxOptionSeconds = 1000000;

// A misuse that one of the runner's own checks found: `what()` is the message printed after
// "quodlin-cli: ", followed by the usage unless `withUsage` is false.
class UsageProblem : public CLI::ParseError {
  public:
    explicit UsageProblem(const std::string& message, bool withUsage = true)
        : CLI::ParseError("UsageProblem", message, 2), withUsage(withUsage) {}
    bool withUsage;
};

// An option without a value: `take` runs each time it is given.
CLI::Option* addSwitch(CLI::App& app, const std::string& name, const std::string& description,
                       std::function<void()> take);
// An option with one value, any text.
CLI::Option* addText(CLI::App& app, const std::string& name, const std::string& valueName,
                     const std::string& description, std::function<void(const std::string&)> take);
// An option with two values, both taken as they are.
CLI::Option* addTextPair(CLI::App& app, const std::string& name, const std::string& valueNames,
                         const std::string& description,
                         std::function<void(const std::string&, const std::string&)> take);
// An option with one value that `accepts` must take; else `message`. `checkDescription`
// follows the value's name in --help.
CLI::Option* addCheckedText(CLI::App& app, const std::string& name, const std::string& valueName,
                            const std::string& description, const std::string& checkDescription,
                            const std::string& message, std::function<bool(const std::string&)> accepts,
                            std::function<void(const std::string&)> take);
// A decimal whole number from `low` to `high`; else "NAME needs a whole number from LOW to HIGH".
CLI::Option* addWholeNumber(CLI::App& app, const std::string& name, const std::string& valueName,
                            const std::string& description, long low, long high,
                            std::function<void(long)> take);
// A number of seconds from 0 to maxOptionSeconds; else "NAME needs a number of seconds from 0
// to 1000000".
CLI::Option* addSeconds(CLI::App& app, const std::string& name, const std::string& description,
                        std::function<void(double)> take);
// One of `choices`; else "NAME takes A or B".
CLI::Option* addChoice(CLI::App& app, const std::string& name, const std::vector<std::string>& choices,
                       const std::string& description, std::function<void(const std::string&)> take);

// The message when the option's values are missing at the end of the command line, instead
// of "NAME needs a value".
void setMissingValueText(const CLI::Option* option, const std::string& text);
// A refusal checked each time the option is given, before its value is looked at (and when
// the value is missing): a message, or empty when the option may be given.
void setRefusal(const CLI::Option* option, std::function<std::string()> refusal);

// What a misuse prints: the message (after "quodlin-cli: ") and whether the usage follows.
struct Misuse {
    std::string message;
    bool withUsage = true;
};
// What the command line came to.
struct ParseOutcome {
    bool helpAsked = false;       // --help (CLI::CallForHelp thrown by its action)
    std::optional<Misuse> misuse; // the first misuse, in the order of the command line
};
// Reads the command line with `app`, each option acting as it is read, up to the first
// misuse: CLI11's errors are turned back into the options' own messages, and an argument
// that no option takes gets `unknownText(argument)`.
ParseOutcome parseCommandLine(CLI::App& app, int argc, char** argv,
                              const std::function<std::string(const std::string&)>& unknownText);
