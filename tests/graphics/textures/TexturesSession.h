// The loader booted inside the test program with the stand-in game's texture manager on a
// device, two mod handles made as the mod host makes them, and the textures table called
// the way a mod calls it. Each test boots and shuts the loader down itself.
#pragma once

#include <sys/mman.h>

#include <string>
#include <vector>

#include "core/mods/ModHandle.h"
#include "graphics/textures/TexturesCapability.h"
#include "loader/Boot.h"
#include "loader/Shutdown.h"
#include "modhost/InProcessLoader.h"
#include "standin/memory/Allocator.h"
#include "standin/direct3d/Direct3D.h"
#include "standin/game/GameRenderer.h"
#include "standin/textures/TextureRoutines.h"

class TexturesSession : public InProcessLoader {
protected:
    void SetUp() override {
        InProcessLoader::SetUp();
        Standin::Textures::Reset(Image());
        ASSERT_EQ(renderer.CreateDevice(), 0);
        Standin::Textures::UseDevice(renderer.Device());
        first = ModHandle::New();
        second = ModHandle::New();
        first->id = "first";
        second->id = "second";
    }
    void TearDown() override {
        ModHandle::Delete(first);
        ModHandle::Delete(second);
        Shutdown::Run();
        Standin::Textures::Reset(Image());
        Standin::Direct3D::Reset();
        PosixControl::Reset();
    }

    void Boot() { ASSERT_TRUE(Boot::Run()); }
    static const TexturesInterface& Table() { return TexturesCapability::Table(); }

    // The game's own load of one of its texture files.
    Standin::GameTexture* GameLoads(const char* path) {
        return Standin::Textures::LoadOrFind(Image(), path);
    }
    static GameTexture* Handle(Standin::GameTexture* texture) {
        return reinterpret_cast<GameTexture*>(texture);
    }
    static Standin::GameTexture* Record(GameTexture* texture) {
        return reinterpret_cast<Standin::GameTexture*>(texture);
    }

    // width x height pixels whose bytes count up from seed, alpha included.
    static std::vector<uint8_t> Pixels(int width, int height, uint8_t seed) {
        std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(seed + i * 7);
        return pixels;
    }
    static std::vector<uint8_t> Opaque(std::vector<uint8_t> pixels) {
        for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 0xFF;
        return pixels;
    }
    // What the card holds for a game file's texture.
    static std::vector<uint8_t> FileOnCard(const char* name) {
        return Opaque(Standin::Textures::FilePixels(name));
    }

    GameTexture* Create(ModHandle* handle, const std::vector<uint8_t>& pixels, int width,
                        int height, int keepAlpha = 0) {
        return Table().Create(handle, width, height, pixels.data(), 0, keepAlpha);
    }

    Standin::GameRenderer renderer{Standin::Direct3D::Create()};
    ModHandle* first = nullptr;
    ModHandle* second = nullptr;
};

// A page that may be read followed by one that may not: bytes at its end run into the
// unreadable page.
class PageEdge {
public:
    PageEdge() {
        void* pages = mmap(nullptr, 2 * kPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                           -1, 0);
        base_ = static_cast<uint8_t*>(pages);
        mprotect(base_ + kPage, kPage, PROT_NONE);
    }
    ~PageEdge() { munmap(base_, 2 * kPage); }
    // count bytes that end where the readable page ends.
    uint8_t* Last(size_t count) const { return base_ + kPage - count; }
    uint8_t* Unreadable() const { return base_ + kPage; }
    void MakeReadOnly() const { mprotect(base_, kPage, PROT_READ); }

    static constexpr size_t kPage = 4096;

private:
    uint8_t* base_ = nullptr;
};
