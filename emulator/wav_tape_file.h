// A WAV recording used as a tape: File > Run... and quodlin FILE mount a .wav file as the
// bytes it decodes to (wav_tape.h), write-protected, since a recording is never written back
// into audio; a hard reset decodes it again.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Whether `path` names a .wav file (by its extension, in any case).
bool isWavPath(const std::string& path);
// The tape bytes of the WAV file at `path`; false when it cannot be read, is no WAV file of a
// supported format, or holds no tape signal.
bool readWavTapeBytes(const std::string& path, std::vector<std::uint8_t>& bytes);
