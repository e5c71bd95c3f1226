// The signature rows the stand-in holds only as bytes: each row of the loader's table that no
// running routine provides, at its expected address, so that a boot finds every row where
// the table expects it. The table is the loader's data; its text is read with the stand-in's
// own PatternText, never with the loader's parser.
#include <algorithm>

#include "SignatureRoutines.h"
#include "PatternText.h"
#include "src/core/game/SignatureTable.h"

namespace Standin {

namespace {

// Wildcards hold bytes that are never 0, so a search that compared them as literal zeros
// would miss the row.
Fill WildcardBytes(const PatternText::Run& run) {
    std::vector<uint8_t> bytes(run.length);
    for (uint32_t i = 0; i < run.length; ++i) {
        bytes[i] = static_cast<uint8_t>(0x40 + ((run.offset + i) * 13) % 0x40);
    }
    return Fill::Raw(std::move(bytes));
}

}  // namespace

std::vector<Routine> SignatureRoutines(const std::vector<Routine>& provided) {
    std::vector<Routine> routines;
    for (const Signature& row : SignatureTable::kRows) {
        const bool taken = std::any_of(provided.begin(), provided.end(),
                                       [&](const Routine& r) { return r.name == row.name; });
        if (taken) continue;
        Routine routine;
        routine.name = row.name;
        routine.address = row.expectedAddress;
        routine.pattern = row.pattern;
        PatternText text;
        std::string reason;
        // A row the stand-in cannot read stays without fills; placing it reports the reason.
        if (PatternText::Parse(routine.pattern, text, reason)) {
            for (const PatternText::Run& run : text.WildcardRuns()) {
                routine.fills.push_back(WildcardBytes(run));
            }
        }
        routines.push_back(std::move(routine));
    }
    return routines;
}

}  // namespace Standin
