// What the tests of mod handles and the core operations start from: torve.log open in a
// temporary folder, read back as lines, and the sample mods' libraries taken out of the .oxel
// archives the build packed, loaded through the platform, each with a handle made for it the
// way the mod host makes one. Handles and libraries left over are let go after each test.
#pragma once

#include <sys/mman.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LogFolderTest.h"
#include "TestFiles.h"
#include "core/mods/ModApi.h"
#include "core/mods/ModHandle.h"
#include "modhost/TransientCopy.h"
#include "modhost/archive/ZipArchive.h"
#include "platform/Platform.h"
#include "platform/posix/PosixControl.h"

class ModFixture : public LogFolderTest {
protected:
    void TearDown() override {
        for (ModHandle* handle : handles) ModHandle::Delete(handle);
        handles.clear();
        LogFolderTest::TearDown();
    }

    // A handle as the mod host fills it before ModApi::Build; deleted after the test.
    ModHandle* NewHandle(const std::string& id, const std::string& version = "1.0.0",
                         std::vector<std::string> capabilities = {}) {
        ModHandle* handle = ModHandle::New();
        handle->id = id;
        handle->version = version;
        handle->capabilities = std::move(capabilities);
        handles.push_back(handle);
        return handle;
    }

    // The sample mod's library from its archive (stored under "<id>.dll"), written to a
    // transient copy in the temporary folder's cache/ and loaded from there as the mod host
    // does, kept on the handle with its OxelShutdown. False, with a failure reported, when
    // any step fails.
    bool LoadSample(ModHandle* handle, const std::string& id) {
        ZipArchive archive;
        std::string error;
        std::vector<uint8_t> bytes;
        const std::string oxel = std::string(VESTREL_SAMPLE_MODS) + "/" + id + ".oxel";
        if (!archive.Open(Text::WideFromUtf8(oxel), error) ||
            !archive.ReadEntry(id + ".dll", bytes, error)) {
            ADD_FAILURE() << oxel << ": " << error;
            return false;
        }
        if (!TransientCopy::Make(*handle, Text::WideFromUtf8(TransientCopy(id)), bytes, error)) {
            ADD_FAILURE() << TransientCopy(id) << ": " << error;
            return false;
        }
        uint32_t code = 0;
        handle->module = Platform::LoadLibrary(handle->transientPath, code);
        if (handle->module == nullptr) {
            ADD_FAILURE() << TransientCopy(id) << " does not load: error " << code;
            return false;
        }
        handle->oxelShutdown = reinterpret_cast<OxelShutdownFunction>(
            Platform::FindExport(handle->module, "OxelShutdown"));
        return true;
    }

    std::string TransientCopy(const std::string& id) const {
        return folder.File("cache/" + id + ".4242.dll");
    }

    // Builds the record and runs the library's OxelInit with it; the init flag is set on 0.
    int Init(ModHandle* handle) {
        ModApi::Build(handle);
        const auto init = reinterpret_cast<OxelInitFunction>(
            Platform::FindExport(handle->module, "OxelInit"));
        if (init == nullptr) {
            ADD_FAILURE() << handle->id << " does not export OxelInit";
            return -100;
        }
        const int result = init(&handle->host);
        handle->initSucceeded = result == 0;
        return result;
    }

    std::vector<ModHandle*> handles;
};

// Addresses a mod might pass that are no handle at all: a page that is gone, and the last
// two bytes of a page whose neighbour is gone, so a 4-byte read would run off its end.
class StrayAddresses {
public:
    StrayAddresses() {
        void* pages = mmap(nullptr, 2 * kPage, PROT_READ | PROT_WRITE,
                           MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (pages == MAP_FAILED) return;
        base_ = static_cast<char*>(pages);
        munmap(base_ + kPage, kPage);
    }
    ~StrayAddresses() {
        if (base_ != nullptr) munmap(base_, kPage);
    }
    StrayAddresses(const StrayAddresses&) = delete;
    StrayAddresses& operator=(const StrayAddresses&) = delete;

    bool Ok() const { return base_ != nullptr; }
    void* Unmapped() const { return base_ + kPage; }
    void* StraddlingEnd() const { return base_ + kPage - 2; }
    // Committed bytes: the start of the first page.
    char* Committed() const { return base_; }

private:
    static constexpr size_t kPage = 0x1000;
    char* base_ = nullptr;
};
