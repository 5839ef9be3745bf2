// Reads the XML report that GoogleTest writes with --gtest_output=xml:FILE, for the tests
// that run other tests in a child process: each test's outcome comes from the report's
// elements and attributes, never from the text of a message or a log.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

struct TestOutcome {
    std::string suite, name;
    bool run = false;                         // status="run"
    bool skipped = false;                     // result="skipped", or a <skipped> element
    std::vector<std::string> failureMessages; // one per <failure> element
};

// The outcomes in the order of the report; false when the file cannot be read or holds no
// <testsuites> element.
bool readTestReport(const std::filesystem::path& file, std::vector<TestOutcome>& outcomes);
