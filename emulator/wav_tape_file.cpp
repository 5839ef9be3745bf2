// A WAV recording read as tape bytes.
#include "emulator/wav_tape_file.h"
#include "emulator/wav_tape.h"
#include <algorithm>
#include <cctype>
#include <filesystem>

bool isWavPath(const std::string& path) {
    std::string extension = std::filesystem::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".wav";
}

bool readWavTapeBytes(const std::string& path, std::vector<std::uint8_t>& bytes) {
    WavAudio audio;
    if (readWavFile(path, audio) != WavProblem::none) return false;
    DecodedTape tape = decodeTapeSignal(audio.samples, audio.sampleRate);
    if (!tape.signalFound()) return false;
    bytes = std::move(tape.bytes);
    return true;
}
