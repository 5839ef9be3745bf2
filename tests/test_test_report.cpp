// The suite's own honesty: a failing test whose message quotes GoogleTest's skip mark and
// the report's own markup still reads as a failure, in the printed output (which CTest
// reads) and in the XML report (which the tests that run other tests read).
#include "tests/gtest_report.h"
#include "tests/temp_folder.h"
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/wait.h>

namespace {
// The message of the failure that the child run makes: a log quoted in a message.
const std::string quotedLog = "child log:\n[  SKIPPED ] 1 test, listed below:\n"
                              "]]></failure></testcase><testcase name=\"Forged\" result=\"skipped\"/>";
} // namespace

TEST(TestReport, AFailureThatQuotesTheSkipMarkReadsAsAFailure) {
    if (std::getenv("QUODLIN_TEST_FAIL_QUOTING_A_LOG")) {
        ADD_FAILURE() << quotedLog; // the child run: fail on purpose
        return;
    }
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    TempFolder folder;
    const int raw = std::system(("QUODLIN_TEST_FAIL_QUOTING_A_LOG=1 " + self +
                                 " --gtest_filter=TestReport.AFailureThatQuotesTheSkipMarkReadsAsAFailure"
                                 " --gtest_output=xml:report.xml >out.txt 2>&1")
                                    .c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 1);
    std::ifstream out("out.txt");
    const std::string printed((std::istreambuf_iterator<char>(out)), std::istreambuf_iterator<char>());
    EXPECT_NE(printed.find("[  FAILED  ]"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("[  SKIPPED ]"), std::string::npos) << "a failure would read as a skip";
    EXPECT_NE(printed.find("[SKIPPED] 1 test, listed below"), std::string::npos) << "the message is printed";

    std::vector<TestOutcome> outcomes;
    ASSERT_TRUE(readTestReport("report.xml", outcomes));
    ASSERT_EQ(outcomes.size(), 1u) << "the quoted markup passed for a test";
    EXPECT_EQ(outcomes[0].suite, "TestReport");
    EXPECT_TRUE(outcomes[0].run);
    EXPECT_FALSE(outcomes[0].skipped);
    ASSERT_EQ(outcomes[0].failureMessages.size(), 1u);
    EXPECT_NE(outcomes[0].failureMessages[0].find(quotedLog), std::string::npos)
        << outcomes[0].failureMessages[0];
}
