/*
 * Keeps the built-in models as records in the image's data section, chained by 32-bit addresses
 * from one head word and ended by 0. SetUp must run first, as it writes both the records and the
 * head that the list functions start from. Find searches the copy that Listed makes, while Link
 * and Unlink rewrite the links in place.
 */
#include "GameModels.h"

#include <cctype>
#include <cstring>
#include <string>

#include "standin/image/GameAddresses.h"
#include "standin/image/GameImage.h"

namespace Standin {

namespace GameModels {

namespace {

constexpr const char* kNames[kCount] = {"barrel", "crate", "lamp"};

// A record's address as the game's 32-bit links hold it.
uint32_t AddressOf(const GameModelRecord* model) {
    // The cast keeps the low 32 bits, so a record must lie below 4 GiB for its link to lead back
    // to it.
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(model));
}

}  // namespace

GameModelRecord* At(const GameImage& image, int32_t index) {
    return image.At<GameModelRecord>(kModelPoolAddress) + index;
}

void SetUp(const GameImage& image) {
    for (int32_t i = 0; i < kCount; ++i) {
        GameModelRecord* model = At(image, i);
        std::memset(model, 0, sizeof *model);
        model->tag = kModelTag;
        std::strcpy(model->name, kNames[i]);
        model->references = kGameReferences;
        model->kind = 1;
        // With three records, index 2 gets 0 and so ends the chain.
        model->next = i + 1 < kCount ? AddressOf(At(image, i + 1)) : 0;
    }
    *image.At<uint32_t>(kModelListAddress) = AddressOf(At(image, 0));
}

void Release(const GameImage& image, int32_t index) {
    // Through Model_Release at its address, as the game lets every model go.
    using ReleaseRoutine = int32_t(__attribute__((cdecl))*)(GameModelRecord*);
    GameModelRecord* model = At(image, index);
    // Model_Release only lowers a count above zero; at zero it unlinks and clears the record.
    model->references = 0;
    reinterpret_cast<ReleaseRoutine>(image.Address(kModelReleaseAddress))(model);
}

bool Unlink(const GameImage& image, GameModelRecord* model) {
    const uint32_t self = AddressOf(model);
    auto* link = image.At<uint32_t>(kModelListAddress);
    // link points at the word holding the address, first the head and then a next field, so
    // removing the first record needs no special case.
    while (*link != 0 && *link != self) {
        link = &reinterpret_cast<GameModelRecord*>(static_cast<uintptr_t>(*link))->next;
    }
    if (*link != self) return false;
    *link = model->next;
    return true;
}

void Link(const GameImage& image, GameModelRecord* model) {
    auto* head = image.At<uint32_t>(kModelListAddress);
    model->next = *head;
    *head = AddressOf(model);
}

std::vector<GameModelRecord*> Listed(const GameImage& image) {
    std::vector<GameModelRecord*> models;
    uint32_t at = *image.At<uint32_t>(kModelListAddress);
    // The cap ends the walk even if the links form a loop.
    while (at != 0 && models.size() < 16384) {
        auto* model = reinterpret_cast<GameModelRecord*>(static_cast<uintptr_t>(at));
        models.push_back(model);
        at = model->next;
    }
    return models;
}

GameModelRecord* Find(const GameImage& image, const char* name) {
    const auto key = [](const char* text) {
        std::string out = text;
        for (char& c : out) c = c == '\\' ? '/' : static_cast<char>(std::tolower(c));
        return out;
    };
    const std::string wanted = key(name);
    for (GameModelRecord* model : Listed(image)) {
        // Untagged records are passed over even when their name matches.
        if (model->tag == kModelTag && key(model->name) == wanted) return model;
    }
    return nullptr;
}

}  // namespace GameModels

}  // namespace Standin
