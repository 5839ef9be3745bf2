// The user's data folder: $XDG_DATA_HOME/quodlin when that is an absolute path, else
// ~/.local/share/quodlin; created with its roms/ folder when missing.
#include "emulator/data_folder.h"
#include "tests/temp_folder.h"
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace fs = std::filesystem;

namespace {

// Sets or unsets (nullptr) an environment variable for the lifetime of the object.
class ScopedVariable {
  public:
    ScopedVariable(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) saved_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedVariable() {
        if (saved_)
            setenv(name_, saved_->c_str(), 1);
        else
            unsetenv(name_);
    }

  private:
    const char* name_;
    std::optional<std::string> saved_;
};

} // namespace

TEST(DataFolder, FollowsXdgDataHomeOrHome) {
    struct Case {
        const char* xdg;
        const char* home;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"/data", "/home/me", "/data/quodlin/"},
        {nullptr, "/home/me", "/home/me/.local/share/quodlin/"},
        {"", "/home/me", "/home/me/.local/share/quodlin/"},
        {"relative/data", "/home/me", "/home/me/.local/share/quodlin/"},
        {nullptr, nullptr, std::nullopt},
    };
    for (const Case& c : cases) {
        const ScopedVariable xdg("XDG_DATA_HOME", c.xdg);
        const ScopedVariable home("HOME", c.home);
        EXPECT_EQ(userDataFolder(), c.expected) << (c.xdg ? c.xdg : "(unset)");
    }
}

TEST(DataFolder, IsCreatedWithItsRomsFolder) {
    TempFolder folder;
    const ScopedVariable xdg("XDG_DATA_HOME", nullptr);
    const ScopedVariable home("HOME", folder.path().c_str());
    std::string problem;
    const std::optional<std::string> made = prepareUserDataFolder(problem);
    ASSERT_TRUE(made) << problem;
    EXPECT_EQ(*made, (folder.path() / ".local/share/quodlin/").string());
    EXPECT_TRUE(fs::is_directory(folder.path() / ".local/share/quodlin/roms"));
    EXPECT_EQ(prepareUserDataFolder(problem), made); // already there: kept as it is

    // A file where the folder should be: refused, naming it.
    const ScopedVariable blocked("HOME", (folder.path() / "file").c_str());
    writeBytes("file", {1});
    EXPECT_FALSE(prepareUserDataFolder(problem));
    EXPECT_NE(problem.find("roms"), std::string::npos) << problem;
}
