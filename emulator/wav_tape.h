// Tapes as audio: a tape's byte stream as the sound a real MC-10 or Alice loads, and the
// byte stream back from a recording of a real tape.
//
// The machines' encoding: each bit is one cycle of a tone, 1200 Hz for a 0 and 2400 Hz for
// a 1, high half first, least significant bit first. The encoder writes the bytes as they
// stand (leaders included), with silence before and after and a pause after each name
// block, where the ROM stops and starts the recorder. WAV files are RIFF "WAVE" with a
// "fmt " chunk (PCM, 8-bit unsigned or 16-bit signed little-endian, mono) and a "data" chunk.
//
// The decoder follows the signal's level and centre, finds its crossings with hysteresis,
// and tells a 0 from a 1 by the length of each cycle against a threshold that follows the
// two lengths it sees (so a tape played up to 10 % off speed reads alike). Bytes are framed
// on the $55 $3C that opens each block; the leader bytes before it are counted back from it,
// and a stretch of signal without one is taken for noise and left out.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Audio to write: 22050 or 44100 samples a second, 8 or 16 bits a sample.
struct WavFormat {
    int sampleRate = 22050;
    int bitsPerSample = 8;
};
bool validWavFormat(const WavFormat& format);

// The samples of the tape's bytes, -1..1, at `sampleRate`.
std::vector<float> encodeTapeSignal(const std::uint8_t* bytes, std::size_t length, int sampleRate);
// A whole WAV file of the tape's bytes.
std::vector<std::uint8_t> encodeTapeWav(const std::uint8_t* bytes, std::size_t length, WavFormat format);
// A whole WAV file of `samples` (-1..1, clipped), mono.
std::vector<std::uint8_t> wavFileOf(const std::vector<float>& samples, WavFormat format);
// Writes the WAV file of the tape's bytes to `path` as the sound is made, through a temporary
// file that replaces `path` only when complete; nothing is written, and `path` stays as it
// was, for a file that would be longer than maxWavExportSize or that cannot be written.
enum class WavExport { written, tooLarge, cannotWrite };
constexpr std::uint64_t maxWavExportSize = std::uint64_t{1} << 30; // 1 GiB
WavExport writeTapeWav(const std::string& path, const std::uint8_t* bytes, std::size_t length,
                       WavFormat format);

// A WAV file's sound, as the one channel that carries the most signal, -1..1.
struct WavAudio {
    int sampleRate = 0;
    int channels = 0;
    int bitsPerSample = 0;
    std::vector<float> samples;
    bool truncated = false; // the data chunk claims more than the file holds; the rest was read
};
enum class WavProblem { none, cannotOpen, notWav, unsupportedFormat, tooLarge };
// Largest WAV file read (512 MiB: over 1 h 30 of 44100 Hz 16-bit stereo).
constexpr std::uintmax_t maxWavFileSize = 512u * 1024 * 1024;
WavProblem parseWav(const std::uint8_t* data, std::size_t size, WavAudio& audio);
WavProblem readWavFile(const std::string& path, WavAudio& audio);
const char* wavProblemText(WavProblem problem);

// A block whose checksum is wrong, or that the recording cuts short.
struct DecodedBlockProblem {
    std::size_t position; // of the block's $55 $3C in the decoded bytes
    double seconds;       // where the block starts in the recording
    bool cutShort;
};
struct DecodedTape {
    std::vector<std::uint8_t> bytes;
    std::size_t blocks = 0; // blocks found
    std::vector<DecodedBlockProblem> problems;
    bool signalFound() const { return !bytes.empty(); }
};
DecodedTape decodeTapeSignal(const std::vector<float>& samples, double sampleRate);

// The File menu's commands for the mounted tape. Export writes its whole image as a
// 44100 Hz 16-bit WAV file; import decodes a WAV file and records its bytes at the tape's
// position, as the ROM's saving would, then writes the tape back. Both tell the user the
// outcome with a notice.
void exportTapeWav(const std::string& path);
void importTapeWav(const std::string& path);
