// The test programs' printer: GoogleTest's own, except that a message which quotes its skip
// mark, "[  SKIPPED ]" (a child run's log, say), is printed with the mark's spaces closed
// up. CTest takes that mark anywhere in a test's output for a skip, and a skip is never a
// failure; so only a test that really skipped may print it.
#pragma once
#include <gtest/gtest.h>
#include <memory>
#include <string>

class SkipMarkGuard : public testing::TestEventListener {
  public:
    // Puts the guard in place of the default printer.
    static void install() {
        testing::TestEventListeners& listeners = testing::UnitTest::GetInstance()->listeners();
        listeners.Append(new SkipMarkGuard(listeners.Release(listeners.default_result_printer())));
    }

    void OnTestPartResult(const testing::TestPartResult& result) override {
        std::string message = result.message();
        for (std::size_t at = message.find(mark); at != std::string::npos; at = message.find(mark, at))
            message.replace(at, mark.size(), "[SKIPPED]");
        printer->OnTestPartResult(testing::TestPartResult(result.type(), result.file_name(),
                                                          result.line_number(), message.c_str()));
    }

    void OnTestProgramStart(const testing::UnitTest& u) override { printer->OnTestProgramStart(u); }
    void OnTestIterationStart(const testing::UnitTest& u, int i) override {
        printer->OnTestIterationStart(u, i);
    }
    void OnEnvironmentsSetUpStart(const testing::UnitTest& u) override {
        printer->OnEnvironmentsSetUpStart(u);
    }
    void OnEnvironmentsSetUpEnd(const testing::UnitTest& u) override { printer->OnEnvironmentsSetUpEnd(u); }
    void OnTestSuiteStart(const testing::TestSuite& s) override { printer->OnTestSuiteStart(s); }
    void OnTestStart(const testing::TestInfo& t) override { printer->OnTestStart(t); }
    void OnTestDisabled(const testing::TestInfo& t) override { printer->OnTestDisabled(t); }
    void OnTestEnd(const testing::TestInfo& t) override { printer->OnTestEnd(t); }
    void OnTestSuiteEnd(const testing::TestSuite& s) override { printer->OnTestSuiteEnd(s); }
    void OnEnvironmentsTearDownStart(const testing::UnitTest& u) override {
        printer->OnEnvironmentsTearDownStart(u);
    }
    void OnEnvironmentsTearDownEnd(const testing::UnitTest& u) override {
        printer->OnEnvironmentsTearDownEnd(u);
    }
    void OnTestIterationEnd(const testing::UnitTest& u, int i) override { printer->OnTestIterationEnd(u, i); }
    void OnTestProgramEnd(const testing::UnitTest& u) override { printer->OnTestProgramEnd(u); }

  private:
    explicit SkipMarkGuard(testing::TestEventListener* defaultPrinter) : printer(defaultPrinter) {}
    inline static const std::string mark = "[  SKIPPED ]";
    std::unique_ptr<testing::TestEventListener> printer;
};
