// Running the command-line runner as a user does, from the tests: its exit status and what
// it printed on standard output and standard error (through a file in the current folder,
// which the test's TempFolder holds).
#pragma once
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>

struct CliRun {
    int status;
    std::string out, err;
};

// Runs `quodlin-cli arguments` through the shell; `prefix` goes before the runner's path.
inline CliRun runCli(const std::string& arguments, const std::string& prefix = "") {
    const std::string command = prefix + QUODLIN_CLI_PATH + " " + arguments + " 2>err.txt";
    CliRun run{};
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        run.out.append(buffer, n);
    const int raw = pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream err("err.txt");
    run.err.assign(std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>());
    std::error_code error;
    std::filesystem::remove("err.txt", error);
    return run;
}
