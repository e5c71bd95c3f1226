// The game's font list and text routines. The list and its count are the game's: both are
// read afresh on every call, since the game may grow the list while it runs.
#include "SpriteFontGame.h"

#include <cstring>

#include "core/Api.h"
#include "core/GameRoutine.h"
#include "core/HostModule.h"

namespace SpriteFontGame {

namespace {

using DrawRoutine = void(__attribute__((fastcall))*)(const FontData* font, uint32_t zero,
                                                     const char* text, const float* position,
                                                     const float* size, const float* colour,
                                                     uint32_t, uint32_t);
using MeasureRoutine = void(__attribute__((fastcall))*)(const FontData* font, uint32_t zero,
                                                        const char* text, float* width,
                                                        uint32_t);

// Translates an address at the preferred base to the running game's, then copies the bytes once
// they are known to be committed. value is untouched on failure, so callers set their fallback
// beforehand.
template <typename T>
bool ReadGlobal(uintptr_t preferred, T& value) {
    const auto* address = reinterpret_cast<const T*>(HostModule::GameAddress(preferred));
    if (!Api::IsCommitted(address, sizeof(T))) return false;
    std::memcpy(&value, address, sizeof(T));
    return true;
}

// Takes the count from the caller instead of reading it again, so the number of records checked is
// the same one that bounds the caller's index or loop, even if the game changes its count in
// between.
GameFont* Records(int32_t count) {
    GameFont* list = nullptr;
    if (count <= 0 || !ReadGlobal(kFontListAddress, list)) return nullptr;
    return Api::IsCommittedArray(list, count, sizeof(GameFont)) ? list : nullptr;
}

}  // namespace

bool RoutinesThere() {
    return GameRoutineAt<DrawRoutine>(kFontDrawAddress) != nullptr &&
           GameRoutineAt<MeasureRoutine>(kFontMeasureAddress) != nullptr;
}

// An unreadable, zero or negative count comes out as 0, which Records turns into a null list.
int32_t Count() {
    int32_t count = 0;
    return ReadGlobal(kFontCountAddress, count) && count > 0 ? count : 0;
}

// The pointer leads into the game's own list, not to a copy.
GameFont* At(int32_t index) {
    const int32_t count = Count();
    GameFont* list = Records(count);
    return list != nullptr && index >= 0 && index < count ? &list[index] : nullptr;
}

GameFont* Find(const char* name) {
    if (name == nullptr) return nullptr;
    const size_t length = std::strlen(name);
    // A name of 64 characters or more cannot fit the field with its zero. Refusing it also keeps
    // the comparison inside the field: at most 63 characters plus the zero.
    if (length >= sizeof(GameFont::name)) return nullptr;
    const int32_t count = Count();
    GameFont* list = Records(count);
    for (int32_t i = 0; list != nullptr && i < count; ++i) {
        // Comparing the zero as well makes the match exact, so "menu" does not find "menu2". The
        // record's name needs no zero of its own for this to stay in bounds.
        if (std::memcmp(list[i].name, name, length + 1) == 0) return &list[i];
    }
    return nullptr;
}

// Works out the address without reading anything there.
FontData* DefaultFont() {
    return reinterpret_cast<FontData*>(HostModule::GameAddress(kDefaultFontAddress));
}

bool Draw(const FontData* font, const char* text, const float position[2],
          const float size[2], const float colour[4]) {
    const auto routine = GameRoutineAt<DrawRoutine>(kFontDrawAddress);
    if (routine == nullptr) return false;
    // Under fastcall the first two arguments travel in registers, so the 0 has to stay second for
    // the text and the rest to land on the stack.
    routine(font, 0, text, position, size, colour, 0, 0);
    return true;
}

bool Measure(const FontData* font, const char* text, float& width) {
    const auto routine = GameRoutineAt<MeasureRoutine>(kFontMeasureAddress);
    if (routine == nullptr) return false;
    // Cleared only once the routine is found, so a false result leaves the caller's width as it
    // was.
    width = 0;
    routine(font, 0, text, &width, 0);
    return true;
}

}  // namespace SpriteFontGame
