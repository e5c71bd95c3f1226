// The table's operations. Each one checks the handle and clears its last error first; a
// texture argument that does not resolve fails the operation with no error code (only Save
// sets codes, and those that give the mod a texture once its unload has begun).
#include "TexturesCapability.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "GameTextureCalls.h"
#include "GameTextureList.h"
#include "LoadOrFindTextureHook.h"
#include "PixelBackups.h"
#include "TexturePixels.h"
#include "TextureSave.h"
#include "TextureSnapshot.h"
#include "TextureStandIns.h"
#include "core/log/Log.h"
#include "core/mods/ModApi.h"
#include "core/mods/Operation.h"
#include "core/mods/SizedRecord.h"
#include "core/text/ModText.h"

namespace TexturesCapability {

namespace {

constexpr size_t kMaxName = 4096;

::TexturesInterface table{};

// What a mod loaded (one entry per successful Load) and made (one per Create).
struct OwnedTexture {
    ModHandle* owner;
    GameTexture* texture;
};
// Loading the same file twice gives two entries with the same texture, and each stands for one
// release still owed to the game.
std::vector<OwnedTexture> loaded;
// Release searches only the loaded list, so a texture from Create stays here until its mod
// unloads.
std::vector<OwnedTexture> made;

// A text from a mod with at least one character.
bool ReadName(const char* text, std::string_view& out) {
    return ModText::Read(text, kMaxName, out) == ModText::Status::Read && !out.empty();
}

// The record's name up to its zero, never past the field.
std::string_view FileNameOf(const GameTexture* texture) {
    // A name that fills the whole field has no zero to stop at, so the length is bounded by the
    // field.
    return std::string_view(texture->fileName,
                            strnlen(texture->fileName, sizeof texture->fileName));
}

// Result is deduced from failure as well as named by the return type. Callers that answer a
// texture therefore cast their null to GameTexture*; a bare nullptr would make Result
// std::nullptr_t.
template <typename Result, typename Body>
Result Run(const char* what, ModHandle* handle, Result failure, Body&& body) {
    return Operation::Run(what, handle, failure, LastError::Clear, std::forward<Body>(body));
}

// What gives the mod a texture of its own to be given back at its unload.
template <typename Result, typename Body>
Result Register(const char* what, ModHandle* handle, Result failure, Body&& body) {
    return Operation::Register(what, handle, failure, LastError::Clear,
                               std::forward<Body>(body));
}

int OXEL_CALL Count(ModHandle* handle) {
    return Run("a mod's call of Count in the textures interface", handle, 0, [&] {
        int count = 0;
        GameTextureList::Walk([&](GameTexture*, size_t) {
            ++count;
            return true;
        });
        return count;
    });
}

// An index is a position in the list at this moment. Create links new textures in front, so the
// one at 3 is at 4 afterwards, and a mod should keep the pointer instead of the index. Each call
// walks from the start, so going through all textures this way takes quadratic time.
GameTexture* OXEL_CALL GetAt(ModHandle* handle, int index) {
    return Run("a mod's call of GetAt in the textures interface", handle,
               static_cast<GameTexture*>(nullptr), [&]() -> GameTexture* {
                   GameTexture* found = nullptr;
                   // A negative index is refused before the cast below, which would turn -1 into a
                   // huge position and walk the whole list for nothing.
                   if (index < 0) return nullptr;
                   GameTextureList::Walk([&](GameTexture* texture, size_t at) {
                       if (at == static_cast<size_t>(index)) found = texture;
                       return found == nullptr;
                   });
                   return found;
               });
}

GameTexture* OXEL_CALL Find(ModHandle* handle, const char* name) {
    return Run("a mod's call of Find in the textures interface", handle,
               static_cast<GameTexture*>(nullptr), [&]() -> GameTexture* {
                   std::string_view text;
                   if (!ReadName(name, text)) return nullptr;
                   const std::string wanted = TextureStandIns::NormalisedName(text);
                   GameTexture* found = nullptr;
                   GameTextureList::Walk([&](GameTexture* texture, size_t) {
                       // This also leaves out a texture read from a file once SetPixels has
                       // changed it, since that sets madeFromPixels. It can be found by name again
                       // after its backup is put back.
                       if (texture->madeFromPixels == 0 &&
                           TextureStandIns::NormalisedName(FileNameOf(texture)) == wanted) {
                           found = texture;
                       }
                       return found == nullptr;
                   });
                   return found;
               });
}

int OXEL_CALL GetInfo(ModHandle* handle, GameTexture* texture, TextureInfo* info) {
    return Run("a mod's call of GetInfo in the textures interface", handle, 0, [&] {
        GameTexture* resolved = TextureSnapshot::Resolve(texture);
        if (resolved == nullptr || info == nullptr) return 0;
        // The record is filled in full here and then handed to CopyOut together with its size, so
        // the mod's memory is written in one place only.
        TextureInfo own{};
        own.size = sizeof own;
        // The name points into the game's own record and is not a copy, so it is good only as long
        // as that record. A texture whose pixels a mod has set reports an empty name.
        own.fileName = resolved->madeFromPixels != 0 ? "" : resolved->fileName;
        own.width = resolved->width;
        own.height = resolved->height;
        own.creationFlag = resolved->creationFlag != 0 ? 1 : 0;
        own.keepAlpha = resolved->keepAlpha != 0 ? 1 : 0;
        own.madeFromPixels = resolved->madeFromPixels != 0 ? 1 : 0;
        own.references = resolved->references;
        return SizedRecords::CopyOut(info, &own, sizeof own) != 0 ? 1 : 0;
    });
}

int OXEL_CALL IsValid(ModHandle* handle, GameTexture* texture) {
    return Run("a mod's call of IsValid in the textures interface", handle, 0,
               [&] { return TextureSnapshot::Resolve(texture) != nullptr ? 1 : 0; });
}

GameTexture* OXEL_CALL Load(ModHandle* handle, const char* path, uint32_t a, uint32_t b) {
    return Register("a mod's call of Load in the textures interface", handle,
                    static_cast<GameTexture*>(nullptr), [&]() -> GameTexture* {
                        std::string_view text;
                        if (!ReadName(path, text)) return nullptr;
                        // LoadOrFind takes a C string, and a view need not end in a zero.
                        const std::string name(text);
                        // Room is made before the game is asked. If memory ran out only at the
                        // push_back, the texture would be loaded with no entry, and neither
                        // Release nor the unload would give it back.
                        loaded.reserve(loaded.size() + 1);
                        GameTexture* texture = GameTextureCalls::LoadOrFind(name.c_str(), a, b);
                        if (!GameTextureList::IsTextureRecord(texture)) return nullptr;
                        loaded.push_back(OwnedTexture{handle, texture});
                        return texture;
                    });
}

int OXEL_CALL Release(ModHandle* handle, GameTexture* texture) {
    return Run("a mod's call of Release in the textures interface", handle, 0, [&] {
        GameTexture* resolved = TextureSnapshot::Resolve(texture);
        if (resolved == nullptr) return 0;
        for (auto it = loaded.begin(); it != loaded.end(); ++it) {
            // A mod can give back only what it loaded itself, one entry per call. After two Loads
            // and one Release of a texture, one entry is left for a second Release or for DropMod.
            if (it->owner != handle || it->texture != resolved) continue;
            // The entry goes before the game is called, so the same load cannot be given back
            // again at unload.
            loaded.erase(it);
            GameTextureCalls::ReleaseIfListed(resolved);
            return 1;
        }
        return 0;
    });
}

GameTexture* OXEL_CALL Create(ModHandle* handle, int width, int height, const uint8_t* rgba,
                              int flag, int keepAlpha) {
    return Register("a mod's call of Create in the textures interface", handle,
                    static_cast<GameTexture*>(nullptr), [&]() -> GameTexture* {
                        // As in Load, the room comes first, so that a texture already linked into
                        // the game's list cannot miss its entry.
                        made.reserve(made.size() + 1);
                        GameTexture* texture = TexturePixels::Create(width, height, rgba,
                                                                     flag != 0, keepAlpha != 0);
                        if (texture != nullptr) made.push_back(OwnedTexture{handle, texture});
                        return texture;
                    });
}

int OXEL_CALL SetPixels(ModHandle* handle, GameTexture* texture, int width, int height,
                        const uint8_t* rgba) {
    return Run("a mod's call of SetPixels in the textures interface", handle, 0, [&] {
        // TexturePixels reads and writes the record without checking it, so only a resolved
        // texture may be passed on.
        GameTexture* resolved = TextureSnapshot::Resolve(texture);
        if (resolved == nullptr) return 0;
        return TexturePixels::SetPixels(handle, resolved, width, height, rgba) ? 1 : 0;
    });
}

int OXEL_CALL StandIn(ModHandle* handle, const char* path, GameTexture* texture) {
    return Register("a mod's call of StandIn in the textures interface", handle, 0, [&] {
        std::string_view text;
        GameTexture* resolved = TextureSnapshot::Resolve(texture);
        if (resolved == nullptr || !ReadName(path, text) ||
            !LoadOrFindTextureHook::Installed()) {
            return 0;
        }
        TextureStandIns::Set(handle, TextureStandIns::NormalisedName(text),
                             resolved);
        return 1;
    });
}

int OXEL_CALL StopStandIn(ModHandle* handle, const char* path) {
    return Run("a mod's call of StopStandIn in the textures interface", handle, 0, [&] {
        std::string_view text;
        if (!ReadName(path, text)) return 0;
        return TextureStandIns::Stop(handle,
                                     TextureStandIns::NormalisedName(text))
                   ? 1
                   : 0;
    });
}

int OXEL_CALL GetPixels(ModHandle* handle, GameTexture* texture, void* buffer, int length) {
    return Run("a mod's call of GetPixels in the textures interface", handle, 0, [&] {
        GameTexture* resolved = TextureSnapshot::Resolve(texture);
        return resolved != nullptr ? TexturePixels::GetPixels(resolved, buffer, length) : 0;
    });
}

GameTexture* OXEL_CALL Resolve(ModHandle* handle, GameTexture* texture) {
    return Run("a mod's call of Resolve in the textures interface", handle,
               static_cast<GameTexture*>(nullptr),
               [&] { return TextureSnapshot::Resolve(texture); });
}

int OXEL_CALL Save(ModHandle* handle, GameTexture* texture, const char* path) {
    return Run("a mod's call of Save in the textures interface", handle, 0, [&] {
        // A texture that does not resolve is passed on as null without an early return, so that
        // TextureSave can set the error code for it.
        return TextureSave::Save(handle, TextureSnapshot::Resolve(texture), path);
    });
}

// Takes owner's entries out of a list, answering their textures in list order.
std::vector<GameTexture*> TakeEntries(std::vector<OwnedTexture>& list, const ModHandle* owner) {
    std::vector<GameTexture*> taken;
    // The index stays put after an erase, because the next entry has moved into its place. With
    // owners A, B, A and A asked for, index 0 is taken, B moves to 0 and is passed, and the last A
    // is taken at 1, leaving B.
    for (size_t i = 0; i < list.size();) {
        if (list[i].owner == owner) {
            taken.push_back(list[i].texture);
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    return taken;
}

}  // namespace

bool Install() {
    // Nothing has been changed yet at this point, so a refusal needs no cleaning up.
    if (GameTextureList::Manager() == nullptr) return false;
    // Starting from an empty table keeps StandIn and StopStandIn null when the hook cannot be
    // installed, even if an earlier install had set them.
    table = ::TexturesInterface{};
    table.size = sizeof table;
    table.Count = &Count;
    table.GetAt = &GetAt;
    table.Find = &Find;
    table.GetInfo = &GetInfo;
    table.IsValid = &IsValid;
    table.Load = &Load;
    table.Release = &Release;
    table.Create = &Create;
    table.SetPixels = &SetPixels;
    table.GetPixels = &GetPixels;
    table.Resolve = &Resolve;
    // Both entries of the table lead to the same function, so a change to Resolve changes both.
    table.Resolve2 = &Resolve;
    table.Save = &Save;
    std::string reason;
    if (LoadOrFindTextureHook::Install(reason)) {
        table.StandIn = &StandIn;
        table.StopStandIn = &StopStandIn;
    } else {
        Log::Write(LogLevel::Warn,
                   "LoadOrFindTexture is not hooked, so a texture cannot stand in for a file: %s",
                   reason.c_str());
    }
    // The address is handed out last, so a mod that finds the table finds it filled. The table has
    // static storage, so the pointer itself stays good after Uninstall.
    ModApi::SetTable(offsetof(OxelHost, textures), &table);
    return true;
}

void Uninstall() {
    LoadOrFindTextureHook::Uninstall();
    TextureSnapshot::Clear();
    TextureStandIns::Clear();
    PixelBackups::Clear();
    loaded.clear();
    made.clear();
    // A holder of the table's address sees null entries from now on and no longer the old
    // functions.
    table = ::TexturesInterface{};
}

const ::TexturesInterface& Table() { return table; }

void DropMod(ModHandle* handle) {
    TextureStandIns::DropMod(handle);
    PixelBackups::DropMod(handle);
    // A texture the mod loaded twice appears twice in this list, so both loads are given back. The
    // entries are already out of the shared lists when the releases begin.
    std::vector<GameTexture*> given = TakeEntries(loaded, handle);
    const std::vector<GameTexture*> ownMade = TakeEntries(made, handle);
    given.insert(given.end(), ownMade.begin(), ownMade.end());
    for (GameTexture* texture : given) GameTextureCalls::ReleaseIfListed(texture);
}

}  // namespace TexturesCapability
