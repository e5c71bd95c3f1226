// The fast path's decoding loops, one source built twice: InflateFast.cpp includes it inside
// namespace InflateFast::Generic for the build's baseline, InflateFastBmi2.cpp inside
// InflateFast::Bmi2 under the BMI2 target. It includes nothing, so that no header's inline
// function is built for BMI2 by being first seen here; its includers include what it uses.
// Invariant: every check of the canonical decoder (declared size, distance, refused symbols,
// unmatched bit patterns, the input's end) happens before a symbol's bytes are written, so
// both decoders stop at the same symbol with the same output.

namespace {

enum class Stop {
    EndOfBlock,  // the end-of-block code was read
    Malformed,   // the block is refused
    InputLow,    // too little input is left for word refills; the reader is exact here
    OutputLow,   // too little room is left for a round without bounds checks; exact too
};

// One round writes at most the longest copy, whose wide stores may run 32 bytes further
// (see Copy and CopyFar), or three literals.
constexpr uint32_t kRoomPerRound = 258 + 32;
// Between two checks of the input the far loop refills at most four times on 32-bit (its
// opening refill, then a round's three: 3 + 3 + 3 bytes advanced, then a 4-byte load) and
// three times on 64-bit (7 + 7 bytes advanced, then an 8-byte load).
constexpr uint32_t kInputMargin = 24;

// Copies length bytes from distance back. Overlapping copies repeat the last distance
// bytes, as the format requires. Wide stores run up to 15 bytes past the copy; those bytes
// are overwritten later. kNearEnd: room may be short, so wide stores are checked first.
template <bool kNearEnd>
inline void Copy(uint8_t* dst, uint32_t distance, uint32_t length, const uint8_t* end) {
    const uint8_t* src = dst - distance;
    if (!kNearEnd || static_cast<size_t>(end - dst) - length >= 16) {
        uint8_t* const stop = dst + length;
        if (distance >= 16) {
            do {
                std::memcpy(dst, src, 16);
                dst += 16;
                src += 16;
            } while (dst < stop);
            return;
        }
        if (distance >= 8) {
            do {
                std::memcpy(dst, src, 8);
                dst += 8;
                src += 8;
            } while (dst < stop);
            return;
        }
        if (distance == 1) {
            std::memset(dst, *src, length);
            return;
        }
    }
    for (uint32_t i = 0; i < length; ++i) dst[i] = src[i];
}

// The copy far from the output's end, where wide stores may run past it: copies of up to
// 32 bytes, the commonest, go without a loop, and longer ones overrun by at most 15.
inline void CopyFar(uint8_t* dst, uint32_t distance, uint32_t length) {
    const uint8_t* src = dst - distance;
    uint8_t* const end = dst + length;
    if (distance >= 16) {
        std::memcpy(dst, src, 16);
        std::memcpy(dst + 16, src + 16, 16);
        for (dst += 32, src += 32; dst < end; dst += 16, src += 16) std::memcpy(dst, src, 16);
        return;
    }
    if (distance >= 8) {
        for (int i = 0; i < 4; ++i, dst += 8, src += 8) std::memcpy(dst, src, 8);
        for (; dst < end; dst += 8, src += 8) std::memcpy(dst, src, 8);
        return;
    }
    if (distance == 1) {
        const Word pattern = *src * (~Word{0} / 0xFF);
        for (; dst < end; dst += sizeof pattern) std::memcpy(dst, &pattern, sizeof pattern);
        return;
    }
    // Distances of 2 to 7 repeat with the smallest multiple of the distance that is 8 or
    // more too; once that much is written byte by byte, 8-byte words can follow.
    constexpr uint8_t kPeriod[8] = {0, 8, 8, 9, 8, 10, 12, 14};
    const uint32_t period = kPeriod[distance];
    if (length <= period) {
        for (; dst < end; ++dst, ++src) *dst = *src;
        return;
    }
    for (uint8_t* const words = dst + period; dst < words; ++dst, ++src) *dst = *src;
    for (src = dst - period; dst < end; dst += 8, src += 8) std::memcpy(dst, src, 8);
}

// Far from both ends, where one check per round bounds every read and write. The next
// literal/length entry is looked up before the copy, which keeps the chain of dependent
// bit-buffer operations short. After a word refill every bit of the buffer is input (the
// bits above count are the next bytes'), which is what the lookups rely on, while count
// promises only kRefilledBits; so no round consumes more than that between refills.
// 64-bit: a length (through a subtable: 10 + 5 + 5 bits) and its distance (15 + 13) take
// 48 bits, and looking up the next entry 10 more; up to two literals before a length
// take 20 more, so that path refills before the distance; three literals and the next
// lookup take 40. 32-bit: a length takes 20 bits, and after a refill the distance 8 + 13
// plus 10 looked up, or through a subtable 8 and after another refill 7 + 13 + 10 <= 32.
static_assert(kWide ? 15 + 5 + 15 + 13 <= kRefilledBits && 15 + 5 + 15 + 13 + kLiteralRootBits <= 64 &&
                          2 * kLiteralRootBits + 15 + 5 <= kRefilledBits && 4 * kLiteralRootBits <= 64
                    : 15 + 5 <= kRefilledBits && 8 + 13 + kLiteralRootBits <= 32 && 7 + 13 + kLiteralRootBits <= 32,
              "a round's bits must fit the buffer");
[[gnu::noinline]] Stop DecodeFar(Reader& reader, const Tables& tables, uint8_t* const out, uint32_t& produced,
                                 uint32_t room) {
    const uint8_t* const input = reader.input;
    const uint8_t* next = input + reader.position;
    const uint8_t* const inputLimit = input + reader.length - kInputMargin;
    Word buffer = reader.buffer;
    uint32_t count = reader.count;
    uint8_t* at = out + produced;
    uint8_t* const outputLimit = out + room - kRoomPerRound;
    const uint32_t* const literals = tables.literal;
    const uint32_t* const distances = tables.distance;
    // Only the low byte of count is kept exact (it is below 64): subtracting a whole entry
    // and shifting by it saves taking its low byte apart on every symbol. The shifts use
    // only the low bits of their count, as the hardware does.
    constexpr uint32_t kShift = kWordBits - 1;
    const auto refill = [&] {
        Word word;
        std::memcpy(&word, next, sizeof word);
        buffer |= word << (count & kShift);
        next += (~count & kShift) >> 3;
        count |= kRefilledBits;
    };
    const auto drop = [&](uint32_t entry) {
        buffer >>= entry & kShift;
        count -= entry;
    };
    // For length and distance entries, whose bits 12-15 are clear.
    const auto extra = [](Word saved, uint32_t entry) {
        return static_cast<uint32_t>((saved & Mask(TotalBits(entry))) >> ((entry >> 8) & kShift));
    };
    const auto lookup = [&] { return literals[buffer & Mask(kLiteralRootBits)]; };

    refill();
    uint32_t entry = lookup();
    Stop stop = Stop::OutputLow;
    do {
        // Prefetching never faults, so the address may lie past the output.
        __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(at) + kGrowthStep), 1);
        Word saved = buffer;
        drop(entry);  // a subtable pointer's root bits, too
        if (entry & kLiteral) {
            *at++ = static_cast<uint8_t>(ValueOf(entry));
            entry = lookup();
            if (!kWide) {
                refill();
                continue;
            }
            // Two more entries are taken before looking at them; a literal among them
            // is written, anything else goes on below as though it had come first.
            saved = buffer;
            drop(entry);
            if (entry & kLiteral) {
                *at++ = static_cast<uint8_t>(ValueOf(entry));
                entry = lookup();
                saved = buffer;
                drop(entry);
                if (entry & kLiteral) {
                    *at++ = static_cast<uint8_t>(ValueOf(entry));
                    entry = lookup();
                    refill();
                    continue;
                }
            }
            // Up to two literals and this entry's bits are gone: its distance needs a refill.
            refill();
        }
        if (entry & kExceptional) {
            if (entry & kSubtable) {
                entry = literals[ValueOf(entry) + (buffer & Mask(CodeBits(entry)))];
                saved = buffer;
                drop(entry);
                if (entry & kLiteral) {
                    *at++ = static_cast<uint8_t>(ValueOf(entry));
                    entry = lookup();
                    refill();
                    continue;
                }
            }
            if (entry & kExceptional) {
                stop = entry & kEndOfBlock ? Stop::EndOfBlock : Stop::Malformed;
                break;
            }
        }
        const uint32_t length = ValueOf(entry) + extra(saved, entry);

        if (!kWide) refill();
        entry = distances[buffer & Mask(kDistanceRootBits)];
        saved = buffer;
        drop(entry);
        if (entry & kExceptional) {
            if (!(entry & kSubtable)) {
                stop = Stop::Malformed;
                break;
            }
            if (!kWide) refill();
            entry = distances[ValueOf(entry) + (buffer & Mask(CodeBits(entry)))];
            saved = buffer;
            drop(entry);
            if (entry & kExceptional) {
                stop = Stop::Malformed;
                break;
            }
        }
        const uint32_t span = ValueOf(entry) + extra(saved, entry);
        if (span > static_cast<uint32_t>(at - out)) {
            stop = Stop::Malformed;
            break;
        }
        entry = lookup();
        refill();
        CopyFar(at, span, length);
        at += length;
    } while (next <= inputLimit && at <= outputLimit);
    reader.position = static_cast<uint32_t>(next - input);
    reader.buffer = buffer;
    reader.count = count & 0xFF;
    produced = static_cast<uint32_t>(at - out);
    return stop;
}

// The loop near either end, one symbol a round, with the far loop's bit budget. kInputEnd:
// refills go byte by byte and every symbol is checked for padding. kOutputEnd (room is the
// declared size): every write is checked against it.
template <bool kInputEnd, bool kOutputEnd>
[[gnu::noinline]] Stop Decode(Reader& reader, const Tables& tables, uint8_t* const out, uint32_t& produced,
                              uint32_t room, uint32_t declaredSize) {
    Reader in = reader;  // a local copy, which stays in registers
    uint8_t* at = out + produced;
    uint8_t* const outputEnd = out + declaredSize;
    uint8_t* const outputLimit = out + (kOutputEnd ? room : room - kRoomPerRound);
    const uint32_t* const literals = tables.literal;
    const uint32_t* const distances = tables.distance;
    const auto refill = [&in] {
        if (kInputEnd) {
            in.RefillBytes();
        } else {
            in.RefillWord();
        }
    };
    const auto overran = [&in] { return kInputEnd && in.Overran(); };
    const auto extra = [](Word saved, uint32_t entry) {
        return static_cast<uint32_t>((saved & Mask(TotalBits(entry))) >> CodeBits(entry));
    };

    Stop stop;
    for (;;) {
        if (!kInputEnd && in.length - in.position < kInputMargin) {
            stop = Stop::InputLow;
            break;
        }
        if (!kOutputEnd && at > outputLimit) {
            stop = Stop::OutputLow;
            break;
        }
        refill();
        uint32_t entry = literals[in.buffer & Mask(kLiteralRootBits)];
        if (entry & kSubtable) {
            in.Drop(kLiteralRootBits);
            entry = literals[ValueOf(entry) + (in.buffer & Mask(CodeBits(entry)))];
        }
        Word saved = in.buffer;
        in.Drop(TotalBits(entry));
        if (entry & kLiteral) {
            if (overran() || (kOutputEnd && at == outputEnd)) {
                stop = Stop::Malformed;
                break;
            }
            *at++ = static_cast<uint8_t>(ValueOf(entry));
            continue;
        }
        if (entry & kExceptional) {
            stop = (entry & kEndOfBlock) && !overran() ? Stop::EndOfBlock : Stop::Malformed;
            break;
        }
        const uint32_t length = ValueOf(entry) + extra(saved, entry);

        if (!kWide) refill();
        entry = distances[in.buffer & Mask(kDistanceRootBits)];
        if (entry & kSubtable) {
            in.Drop(kDistanceRootBits);
            if (!kWide) refill();
            entry = distances[ValueOf(entry) + (in.buffer & Mask(CodeBits(entry)))];
        }
        saved = in.buffer;
        in.Drop(TotalBits(entry));
        const uint32_t span = ValueOf(entry) + extra(saved, entry);
        if ((entry & kExceptional) || overran() || span > static_cast<uint32_t>(at - out) ||
            (kOutputEnd && length > static_cast<uint32_t>(outputEnd - at))) {
            stop = Stop::Malformed;
            break;
        }
        Copy<kOutputEnd>(at, span, length, outputLimit);
        at += length;
    }
    reader = in;
    produced = static_cast<uint32_t>(at - out);
    return stop;
}

}  // namespace

// Decodes word by word until the input runs low, then byte by byte; the output grows in
// steps until it reaches the declared size, whose last bytes are written with checks.
bool Codes(InflateBits& bits, const Tables& tables, InflateBlocks::Output& output) {
    Reader in(bits);
    bool inputEnd = false;
    for (;;) {
        uint8_t* out = output.Room(output.length);
        const uint32_t room = output.Made();
        const uint32_t declaredSize = output.declaredSize;
        const bool outputEnd = room - output.length < kRoomPerRound;
        inputEnd = inputEnd || in.length - in.position < kInputMargin;
        if (outputEnd && room != declaredSize) {
            output.Room(std::min(declaredSize, output.length + kRoomPerRound));
            continue;
        }
        Stop stop;
        if (inputEnd) {
            stop = outputEnd ? Decode<true, true>(in, tables, out, output.length, room, declaredSize)
                             : Decode<true, false>(in, tables, out, output.length, room, declaredSize);
        } else {
            stop = outputEnd ? Decode<false, true>(in, tables, out, output.length, room, declaredSize)
                             : DecodeFar(in, tables, out, output.length, room);
        }
        switch (stop) {
            case Stop::EndOfBlock:
                in.HandBack(bits);
                return true;
            case Stop::Malformed:
                return false;
            case Stop::InputLow:
                inputEnd = true;
                break;
            case Stop::OutputLow:
                break;
        }
    }
}

