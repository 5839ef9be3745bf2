// Sets the locale variables that pick the first-run language (LC_ALL, LC_MESSAGES, LANG)
// for the lifetime of the object and puts the previous values back at the end, so that a
// test does not depend on the locale it happens to be run in.
#pragma once
#include <array>
#include <cstdlib>
#include <optional>
#include <string>

class ScopedLocale {
  public:
    // nullptr leaves a variable unset.
    ScopedLocale(const char* lcAll, const char* lcMessages, const char* lang) {
        const std::array<const char*, 3> values = {lcAll, lcMessages, lang};
        for (std::size_t n = 0; n < names_.size(); ++n) {
            if (const char* old = std::getenv(names_[n])) saved_[n] = old;
            if (values[n])
                setenv(names_[n], values[n], 1);
            else
                unsetenv(names_[n]);
        }
    }
    // Only LANG set.
    explicit ScopedLocale(const char* lang) : ScopedLocale(nullptr, nullptr, lang) {}
    ~ScopedLocale() {
        for (std::size_t n = 0; n < names_.size(); ++n) {
            if (saved_[n])
                setenv(names_[n], saved_[n]->c_str(), 1);
            else
                unsetenv(names_[n]);
        }
    }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

  private:
    static constexpr std::array<const char*, 3> names_ = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::array<std::optional<std::string>, 3> saved_;
};
