// The texture manager's routines. Each starts with bytes of the game's kind and hands the
// rest to C++ here; LoadOrFindTexture starts with its signature bytes, run for real: they
// keep the manager, test the path through the call at +0x0B and load the two pass-through
// words into EBX and EBP before our code takes over.
#include "TextureRoutines.h"

#include <cstring>

#include "standin/memory/Allocator.h"
#include "standin/direct3d/Direct3D.h"
#include "standin/image/GameAddresses.h"
#include "standin/image/GameImage.h"
#include "PackageImages.h"
#include "standin/files/GameNames.h"
#include "standin/textures/TexturesArea.h"

namespace Standin {

namespace {

using X86::Reg;
namespace Device8 = D3d8Interface::Device8;
namespace Texture8 = D3d8Interface::Texture8;

// The source tag of the manager's allocations.
constexpr const char* kTexManagerSource = "TexManager";
constexpr uint32_t kRecordLine = 392;
constexpr int32_t kMaxSide = 4096;

// Injected failures and the upload count sit beside the device, so Reset clears them all with one
// assignment.
struct State {
    void* device = nullptr;
    uint32_t failUploads = 0;
    uint32_t faultIn = 0;
    uint32_t uploads = 0;
};

State& TheState() {
    static State state;
    return state;
}

// The result points into the static list from Own, so it stays valid for the whole run.
const Textures::File* FindFile(const std::string& name) {
    const std::string wanted = CanonicalName(name);
    for (const Textures::File& file : Textures::Own()) {
        if (CanonicalName(file.name) == wanted) return &file;
    }
    return nullptr;
}

// The device texture for width x height R, G, B, A pixels; its alpha is always opaque, as
// the game's upload keeps no alpha of its own.
void* MakeDeviceTexture(const uint8_t* pixels, int32_t width, int32_t height) {
    return Direct3D::MakeTexture(
        TheState().device, static_cast<uint32_t>(width), static_cast<uint32_t>(height),
        [&](uint32_t x, uint32_t y, uint8_t* texel) {
            const uint8_t* from = pixels + (static_cast<size_t>(y) * width + x) * 4;
            // The source is R, G, B, A and the texel B, G, R, A, hence the swap of the first and
            // third bytes.
            texel[0] = from[2];
            texel[1] = from[1];
            texel[2] = from[0];
            texel[3] = 0xFF;
        });
}

// Answers 1 with deviceTexture set, or 0 with deviceTexture untouched. It is called from generated
// code, which promises only four-byte stack alignment, so the attribute realigns the stack on
// entry.
__attribute__((cdecl, force_align_arg_pointer)) uint32_t Upload(GameTexture* texture) {
    State& state = TheState();
    // Counted ahead of every exit, so faulted and refused uploads show in Uploads too.
    ++state.uploads;
    // With faultIn at 2, the first call lowers it to 1 and carries on, the second lowers it to 0
    // and faults; at 0 the countdown is off. The volatile keeps the compiler from dropping the
    // read.
    if (state.faultIn != 0 && --state.faultIn == 0) {
        return *reinterpret_cast<volatile uint32_t*>(static_cast<uintptr_t>(0x10));
    }
    // Tested after the fault, so an upload that faults does not use up one of the requested
    // failures.
    if (state.failUploads != 0) {
        --state.failUploads;
        return 0;
    }
    if (texture == nullptr || state.device == nullptr) return 0;
    // Declared out here because pixels may point into it until the device texture has been made.
    std::vector<uint8_t> filePixels;
    const uint8_t* pixels = texture->pixels;
    if (pixels == nullptr) {
        // A record made from pixels has no file to read again, so without its pixels there is
        // nothing to upload.
        if (texture->madeFromPixels != 0) return 0;
        const Textures::File* file = FindFile(texture->fileName);
        const PackageImages::Image* read = PackageImages::Find(texture->fileName);
        // The game's own files win over a package picture of the same name. Either source also
        // sets the record's width and height, which the size check below then tests.
        if (file != nullptr) {
            filePixels = Textures::FilePixels(file->name);
            texture->width = file->width;
            texture->height = file->height;
        } else if (read != nullptr) {
            filePixels = read->pixels;
            texture->width = read->width;
            texture->height = read->height;
        } else {
            return 0;
        }
        pixels = filePixels.data();
    }
    // Also keeps zero and negative sizes from reaching the unsigned casts in MakeDeviceTexture.
    if (texture->width < 1 || texture->width > kMaxSide || texture->height < 1 ||
        texture->height > kMaxSide) {
        return 0;
    }
    void* made = MakeDeviceTexture(pixels, texture->width, texture->height);
    if (made == nullptr) return 0;
    texture->deviceTexture = made;
    return 1;
}

// Leaves the tag zero, so ReleaseTexture ignores the record until FindOrLoad has set it.
__attribute__((cdecl, force_align_arg_pointer)) void Construct(GameTexture* texture) {
    if (texture == nullptr) return;
    std::memset(texture, 0, sizeof *texture);
    texture->references = 1;
}

// The bool comes back in AL, which the signature bytes test: a null or empty path makes them
// return 0 themselves, so FindOrLoad is reached only with a usable path.
__attribute__((cdecl, force_align_arg_pointer)) bool UsablePath(const char* path) {
    return path != nullptr && path[0] != '\0';
}

// Returns a reference to the manager's first word, so assigning to the result changes the list
// head in the image.
GameTexture*& HeadOf(void* manager) { return *static_cast<GameTexture**>(manager); }

// Looks through the list first, then makes, uploads and links a new record. The caller gets one
// reference either way: a hit raises the count, a new record starts at 1.
__attribute__((cdecl, force_align_arg_pointer)) GameTexture* FindOrLoad(void* manager,
                                                                        const char* path,
                                                                        uint32_t a, uint32_t b) {
    const std::string wanted = CanonicalName(path);
    for (GameTexture* texture = HeadOf(manager); texture != nullptr; texture = texture->next) {
        // Records made from pixels are passed over even if their name matches. A hit leaves the
        // flags from the first load in place, whatever a and b are this time.
        if (texture->madeFromPixels == 0 && CanonicalName(texture->fileName) == wanted) {
            ++texture->references;
            return texture;
        }
    }
    // A file the game does not hold itself is asked of its package routine.
    if (FindFile(path) == nullptr && !PackageImages::Load(manager, path)) return nullptr;
    // The raw block is larger than the record by the tracking header, while CompleteAlloc is told
    // the record's size alone.
    auto* texture = static_cast<GameTexture*>(Allocator::CompleteAlloc(
        Allocator::RawAlloc(sizeof(GameTexture) + sizeof(TrackedBlockHeader)),
        sizeof(GameTexture), kTexManagerSource, kRecordLine));
    if (texture == nullptr) return nullptr;
    Construct(texture);
    texture->tag = kGameTextureTag;
    // Copies at most 258 characters; the last byte is still zero from Construct and ends the
    // string.
    std::strncpy(texture->fileName, path, sizeof texture->fileName - 1);
    texture->creationFlag = a != 0 ? 1 : 0;
    texture->keepAlpha = b != 0 ? 1 : 0;
    // Upload finds the file through fileName, so the name must be set by now. The record is not
    // linked yet, so a failure only has to free it.
    if (Upload(texture) == 0) {
        Allocator::Release(texture);
        return nullptr;
    }
    GameTexture*& head = HeadOf(manager);
    // New records go in front. Their previous pointer stays null from Construct, which is how
    // ReleaseTexture recognises a possible head.
    texture->next = head;
    if (head != nullptr) head->previous = texture;
    head = texture;
    return texture;
}

// The last reference unlinks the record and frees it with its pixels and device texture.
__attribute__((cdecl, force_align_arg_pointer)) void ReleaseTexture(void* manager,
                                                                    GameTexture* texture) {
    if (texture == nullptr || texture->tag != kGameTextureTag) return;
    if (--texture->references > 0) return;
    // A record without a predecessor moves the head only if it really is the head; one that was
    // never linked leaves the list alone.
    if (texture->previous != nullptr) {
        texture->previous->next = texture->next;
    } else if (HeadOf(manager) == texture) {
        HeadOf(manager) = texture->next;
    }
    if (texture->next != nullptr) texture->next->previous = texture->previous;
    // The device texture and pixels go first, since their pointers live in the record freed last.
    if (texture->deviceTexture != nullptr) {
        Direct3D::Invoke<uint32_t>(texture->deviceTexture, Texture8::Release);
    }
    if (texture->pixels != nullptr) Allocator::Release(texture->pixels);
    Allocator::Release(texture);
}

// (path, a, b) -> texture or 0; the manager in ECX, the callee removes 12 bytes.
Routine LoadOrFindTexture() {
    Routine routine;
    routine.name = "LoadOrFindTexture";
    routine.address = kLoadOrFindTextureAddress;
    routine.pattern =
        "51 57 8B 7C 24 0C 57 89 4C 24 08 E8 ?? ?? ?? ?? 83 C4 04 84 C0 75 07 33 C0 5F 59 C2 0C "
        "00 53 8B 5C 24 14 55 8B 6C 24 1C";
    // Fills the pattern's one CALL, whose four operand bytes are wildcards.
    routine.fills = {Fill::CallTo(&UsablePath)};
    routine.continuation = [](CodeWriter& code, const GameImage&) {
        // [ESP] EBP, EBX, EDI, the manager, return, path, a, b; EDI the path, EBX a, EBP b.
        code.Push(Reg::Ebp);
        code.Push(Reg::Ebx);
        code.Push(Reg::Edi);
        // FindOrLoad's arguments are pushed from last to first, so the manager goes last. Its slot
        // was at ESP+0x0C and the three pushes above moved it to 0x18; another push before this
        // one would shift it again.
        code.PushStackSlot(0x18);  // the manager
        code.Call(reinterpret_cast<const void*>(&FindOrLoad));
        // Takes off the four arguments, then the pops restore EBP, EBX and EDI in the reverse of
        // the order the signature bytes saved them. The pop into ECX only drops the manager's
        // slot, and EAX keeps the result.
        code.AddEsp(0x10);
        code.Pop(Reg::Ebp);
        code.Pop(Reg::Ebx);
        code.Pop(Reg::Edi);
        code.Pop(Reg::Ecx);
        code.Ret(0x0C);
    };
    return routine;
}

// A routine that hands its arguments to C++ as the pattern pushes them, then takes the
// pushed words off and returns, removing its caller's argumentBytes.
template <typename Function>
Routine HandOver(const char* name, uint32_t address, const char* pattern, Function* target,
                 uint8_t pushedBytes, uint16_t argumentBytes) {
    Routine routine;
    routine.name = name;
    routine.address = address;
    routine.pattern = pattern;
    routine.fills = {Fill::CallTo(target)};
    // The two counts are captured by value because the continuation leaves this function inside
    // the returned routine. Texture_Release shows the difference between them: it pushes 8 bytes,
    // the texture and the manager, but its caller passed only 4 on the stack. EAX is left alone,
    // so the target's answer reaches the caller.
    routine.continuation = [pushedBytes, argumentBytes](CodeWriter& code, const GameImage&) {
        code.AddEsp(pushedBytes);
        if (argumentBytes == 0) {
            code.Ret();
        } else {
            code.Ret(argumentBytes);
        }
    };
    return routine;
}

}  // namespace

// The target's first parameter is whatever the pattern pushes last, so in Texture_Release pushing
// ECX after the texture makes the manager the first argument.
std::vector<Routine> TextureRoutines() {
    return {
        LoadOrFindTexture(),
        // thiscall, the record in ECX: PUSH ECX / CALL Construct.
        HandOver("Texture_Construct", kTextureConstructAddress, "51 E8 ?? ?? ?? ??", &Construct,
                 0x04, 0),
        // stdcall (record) -> nonzero on success: PUSH [ESP+4] / CALL Upload.
        HandOver("Texture_Upload", kTextureUploadAddress, "FF 74 24 04 E8 ?? ?? ?? ??", &Upload,
                 0x04, 0x04),
        // (texture), the manager in ECX: PUSH [ESP+4] / PUSH ECX / CALL ReleaseTexture.
        HandOver("Texture_Release", kTextureReleaseAddress, "FF 74 24 04 51 E8 ?? ?? ?? ??",
                 &ReleaseTexture, 0x08, 0x04),
    };
}

namespace Textures {

const std::vector<File>& Own() {
    static const std::vector<File> files = {
        {"textures/wall.tex", 4, 4},
        {"textures/floor.tex", 8, 8},
        {"textures/sky.tex", 2, 2},
        {"textures/lightmap.tex", 4, 4},
    };
    return files;
}

// The pixels are computed from the name and position alone, so repeated calls agree and a test can
// compare them with an upload.
std::vector<uint8_t> FilePixels(const std::string& name) {
    const File* file = FindFile(name);
    if (file == nullptr) return {};
    uint32_t seed = 0;
    // Hashes the listed spelling, not the caller's, so slashes and case do not alter the pixels.
    // The unsigned arithmetic wraps.
    for (const char* c = file->name; *c != '\0'; ++c) seed = seed * 31 + static_cast<uint8_t>(*c);
    std::vector<uint8_t> pixels;
    for (int32_t y = 0; y < file->height; ++y) {
        for (int32_t x = 0; x < file->width; ++x) {
            // Each channel starts from a different byte of the seed and is cut to 8 bits. One step
            // right adds 37 to red, one step down adds 59 to green, and alpha falls from 255 at
            // the top left to 249 at x 3, y 3.
            pixels.push_back(static_cast<uint8_t>(seed + x * 37));
            pixels.push_back(static_cast<uint8_t>((seed >> 8) + y * 59));
            pixels.push_back(static_cast<uint8_t>((seed >> 16) + x * y));
            pixels.push_back(static_cast<uint8_t>(0xFF - x - y));
        }
    }
    return pixels;
}

// Only the pointer is stored; no reference is taken on the device here.
void UseDevice(void* device) { TheState().device = device; }
void FailUploads(uint32_t count) { TheState().failUploads = count; }
void FaultInUpload(uint32_t nth) { TheState().faultIn = nth; }
uint32_t Uploads() { return TheState().uploads; }

// The routine is thiscall, reached here through a fastcall type: the manager goes in ECX, the zero
// fills EDX, and the other three arguments lie on the stack for the callee to remove.
GameTexture* LoadOrFind(const GameImage& image, const char* path, uint32_t a, uint32_t b) {
    using Routine = GameTexture*(__attribute__((fastcall))*)(void* manager, uint32_t zero,
                                                               const char*, uint32_t, uint32_t);
    return reinterpret_cast<Routine>(image.Address(kLoadOrFindTextureAddress))(
        image.At<void>(kTexManagerAddress), 0, path, a, b);
}

void Release(const GameImage& image, GameTexture* texture) {
    using Routine = void(__attribute__((fastcall))*)(void* manager, uint32_t zero, GameTexture*);
    reinterpret_cast<Routine>(image.Address(kTextureReleaseAddress))(
        image.At<void>(kTexManagerAddress), 0, texture);
}

// The pointers are gathered before the caller acts on them, so the caller may unlink records while
// going through the result.
std::vector<GameTexture*> List(const GameImage& image) {
    std::vector<GameTexture*> list;
    for (GameTexture* texture = *image.At<GameTexture*>(kTexManagerAddress); texture != nullptr;
         texture = texture->next) {
        list.push_back(texture);
    }
    return list;
}

// Compares addresses and never reads through texture, so a pointer to a record already freed can
// be asked about.
bool Listed(const GameImage& image, const GameTexture* texture) {
    for (const GameTexture* listed = *image.At<GameTexture*>(kTexManagerAddress);
         listed != nullptr; listed = listed->next) {
        if (listed == texture) return true;
    }
    return false;
}

void ReleaseDeviceTextures(const GameImage& image) {
    for (GameTexture* texture : List(image)) {
        if (texture->deviceTexture == nullptr) continue;
        Direct3D::Invoke<uint32_t>(texture->deviceTexture, Texture8::Release);
        // Cleared so that a later ReleaseTexture does not release the same device texture again.
        // The record keeps its file name, from which Upload can make a new one.
        texture->deviceTexture = nullptr;
    }
}

std::vector<uint8_t> UploadedPixels(const GameTexture* texture) {
    if (texture == nullptr) return {};
    const Direct3D::TextureRecord* record = Direct3D::Texture(texture->deviceTexture);
    if (record == nullptr) return {};
    std::vector<uint8_t> pixels;
    for (uint32_t y = 0; y < record->height; ++y) {
        // Rows are stepped by the record's pitch, which may exceed width times 4; the padding is
        // left out of the result.
        const uint8_t* row = record->texels.data() + static_cast<size_t>(y) * record->pitch;
        for (uint32_t x = 0; x < record->width; ++x) {
            const uint8_t* texel = row + x * 4;
            // Undoes the swap made in MakeDeviceTexture, so the result can be compared with
            // FilePixels except for alpha, which was uploaded as 255.
            pixels.insert(pixels.end(), {texel[2], texel[1], texel[0], texel[3]});
        }
    }
    return pixels;
}

// Empties the list by clearing its head; the records themselves are neither visited nor freed.
void Reset(const GameImage& image) {
    *image.At<GameTexture*>(kTexManagerAddress) = nullptr;
    TheState() = State{};
    PackageImages::Reset();
}

}  // namespace Textures

}  // namespace Standin
