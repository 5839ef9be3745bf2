// BASIC listings and the BASIC programs of a tape: any bytes as a listing to tokenise
// (--text-to-tape, a listing run) and as a tape to list (--list-basic). A tokenised program
// ends with its two zero bytes; saved as CSAVE saves it, it is found again on the tape whole;
// listed back and tokenised again it gives the same lines, whenever the ROM would take the
// listed lines. Any tape's BASIC programs list as lines that
// begin with their line number.
#include "emulator/basic_listing.h"
#include "emulator/basic_tape.h"
#include "fuzz/fuzz_check.h"
#include <cctype>

namespace {

std::vector<unsigned> lineNumbers(const std::vector<std::uint8_t>& program) {
    std::vector<unsigned> numbers;
    for (std::size_t at = 0; at + 4 <= program.size() && (program[at] | program[at + 1]) != 0;) {
        numbers.push_back(program[at + 2] << 8 | program[at + 3]);
        at += 4;
        while (at < program.size() && program[at] != 0)
            ++at;
        ++at;
    }
    return numbers;
}

void checkBasicListing(const std::uint8_t* data, std::size_t size, FuzzReport& report) {
    const std::vector<std::uint8_t> text(data, data + size);
    const TokenisedListing listing = tokeniseListing(text);
    const std::vector<std::uint8_t>& program = listing.program;
    report.expect(program.size() >= 2 && program[program.size() - 1] == 0 && program[program.size() - 2] == 0,
                  "the program does not end with two zero bytes");
    for (const ListingProblem& problem : listing.problems)
        report.expect(problem.fileLine >= 1 && !problem.reason.empty(),
                      "a problem without its line or reason");

    const std::vector<std::uint8_t> tape = basicTapeBytes("FUZZ", program);
    const std::vector<TapeBasicProgram> found = basicProgramsOnTape(tape.data(), tape.size());
    report.expect(found.size() == 1 && found[0].whole && found[0].bytes == program && found[0].name == "FUZZ",
                  "the saved program is not found again on its tape");

    // Listed and typed again, the same lines come back. (Not always the same bytes: as on the
    // machine, LIST may show "L" and a PRINT token as "LPRINT", which retyped is one token.)
    const std::string listed = listBasicProgram(program.data(), program.size());
    const TokenisedListing again = tokeniseListing(std::vector<std::uint8_t>(listed.begin(), listed.end()));
    if (again.problems.empty())
        report.expect(lineNumbers(again.program) == lineNumbers(program),
                      "the listed program does not give back its lines");

    for (const TapeBasicProgram& onTape : basicProgramsOnTape(data, size)) {
        const std::string lines = listBasicProgram(onTape.bytes.data(), onTape.bytes.size());
        for (std::size_t at = 0; at < lines.size(); at = lines.find('\n', at) + 1) {
            report.expect(std::isdigit(static_cast<unsigned char>(lines[at])) != 0,
                          "a listed line does not begin with its number");
            if (lines.find('\n', at) == std::string::npos) {
                report.expect(false, "a listed line has no line end");
                break;
            }
        }
    }
}

const bool registered = registerFuzzCheck("basic_listing", checkBasicListing);

} // namespace
