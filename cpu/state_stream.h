// The bytes of a machine state: each record streams its own fields through one StateStream,
// which either appends them (saving) or takes them back in the same order (restoring), so
// that a record's save and restore are one function and cannot disagree.
//
//   StateStream out = savingStateTo(bytes);   streamTimerState(out);
//   StateStream in = restoringStateFrom(data, size);   streamTimerState(in);  // in.shortOfBytes?
//
// Every value is stored little-endian in exactly sizeof its type; a bool is one byte 0 or 1.
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

struct StateStream {
    std::vector<std::uint8_t>* out; // saving: the bytes are appended here; null when restoring
    const std::uint8_t* in;         // restoring: the bytes taken back
    std::size_t size;               // restoring: the bytes at `in`
    std::size_t at;                 // bytes streamed so far
    bool shortOfBytes;              // restoring ran past `size`; the fields past it kept their values
};

inline StateStream savingStateTo(std::vector<std::uint8_t>& bytes) {
    return StateStream{.out = &bytes, .in = nullptr, .size = 0, .at = 0, .shortOfBytes = false};
}
inline StateStream restoringStateFrom(const std::uint8_t* bytes, std::size_t size) {
    return StateStream{.out = nullptr, .in = bytes, .size = size, .at = 0, .shortOfBytes = false};
}
inline bool restoring(const StateStream& stream) {
    return stream.out == nullptr;
}

// Saves or restores `count` plain bytes.
inline void streamBytes(StateStream& stream, std::uint8_t* data, std::size_t count) {
    if (stream.out) {
        stream.out->insert(stream.out->end(), data, data + count);
    } else if (stream.size - stream.at < count || stream.at > stream.size) {
        stream.shortOfBytes = true;
        stream.at = stream.size;
        return;
    } else {
        for (std::size_t n = 0; n < count; ++n)
            data[n] = stream.in[stream.at + n];
    }
    stream.at += count;
}

// Saves or restores one integer or bool.
template <typename T> void streamValue(StateStream& stream, T& value) {
    static_assert(std::is_integral_v<T>, "a state holds integers and flags");
    if constexpr (std::is_same_v<T, bool>) {
        std::uint8_t byte = value ? 1 : 0;
        streamBytes(stream, &byte, 1);
        if (restoring(stream) && !stream.shortOfBytes) value = byte != 0;
    } else {
        using Bits = std::make_unsigned_t<T>;
        std::uint8_t bytes[sizeof(T)];
        const auto bits = static_cast<Bits>(value);
        for (std::size_t n = 0; n < sizeof(T); ++n)
            bytes[n] = static_cast<std::uint8_t>(bits >> (8 * n));
        streamBytes(stream, bytes, sizeof(T));
        if (!restoring(stream) || stream.shortOfBytes) return;
        Bits restored = 0;
        for (std::size_t n = sizeof(T); n > 0; --n)
            restored = static_cast<Bits>(restored << 8 | bytes[n - 1]);
        value = static_cast<T>(restored);
    }
}
