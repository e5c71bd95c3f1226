// The test's side of the fake amsi.dll (FakeAmsi.c): its own reference to the library, so
// the answers it sets and the calls it records are read through dlsym, and whether the
// loader still holds the library once the test lets go of its reference.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

class FakeAmsi {
public:
    explicit FakeAmsi(std::string path)
        : path_(std::move(path)), library_(dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL)) {
        EXPECT_NE(library_, nullptr) << dlerror();
        if (library_ != nullptr) Call("FakeAmsi_Reset");
    }
    ~FakeAmsi() { Release(); }
    FakeAmsi(const FakeAmsi&) = delete;
    FakeAmsi& operator=(const FakeAmsi&) = delete;

    // An exported variable of the fake; a missing one fails the test and reads as zero.
    void* Symbol(const char* name) {
        void* address = library_ != nullptr ? dlsym(library_, name) : nullptr;
        EXPECT_NE(address, nullptr) << name;
        return address;
    }
    template <typename T>
    T& Get(const char* name) {
        static T none{};
        void* address = Symbol(name);
        return address != nullptr ? *static_cast<T*>(address) : none;
    }

    int32_t& InitializeStatus() { return Get<int32_t>("FakeAmsi_InitializeStatus"); }
    int32_t& ScanStatus() { return Get<int32_t>("FakeAmsi_ScanStatus"); }
    int32_t& Verdict() { return Get<int32_t>("FakeAmsi_Verdict"); }
    uint32_t Initializes() { return Get<uint32_t>("FakeAmsi_Initializes"); }
    uint32_t Scans() { return Get<uint32_t>("FakeAmsi_Scans"); }
    uint32_t Uninitializes() { return Get<uint32_t>("FakeAmsi_Uninitializes"); }
    std::u16string AppName() { return Text("FakeAmsi_AppName"); }
    std::u16string ContentName() { return Text("FakeAmsi_ContentName"); }
    std::vector<uint8_t> Scanned() {
        const uint32_t length = Get<uint32_t>("FakeAmsi_ScannedLength");
        const auto* bytes = static_cast<const uint8_t*>(Symbol("FakeAmsi_ScannedBytes"));
        if (bytes == nullptr) return {};
        return std::vector<uint8_t>(bytes, bytes + (length < kKept ? length : kKept));
    }
    uint32_t ScannedLength() { return Get<uint32_t>("FakeAmsi_ScannedLength"); }
    bool ScanContextMatched() { return Get<int>("FakeAmsi_ScanContextMatched") != 0; }
    bool UninitializeContextMatched() {
        return Get<int>("FakeAmsi_UninitializeContextMatched") != 0;
    }
    const void* ScanSession() { return Get<const void*>("FakeAmsi_ScanSession"); }

    // Lets go of the test's reference; true when the library is still loaded after that,
    // that is, when someone else still holds it.
    bool HeldByOthersAfterRelease() {
        Release();
        void* again = dlopen(path_.c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (again != nullptr) dlclose(again);
        return again != nullptr;
    }

private:
    // What the fake keeps of a text or a buffer.
    static constexpr size_t kKept = 64;

    void Call(const char* name) {
        auto function = reinterpret_cast<void (*)()>(dlsym(library_, name));
        ASSERT_NE(function, nullptr) << name;
        function();
    }
    std::u16string Text(const char* name) {
        const auto* text = static_cast<const uint16_t*>(Symbol(name));
        std::u16string result;
        for (size_t i = 0; text != nullptr && i < kKept && text[i] != 0; ++i) {
            result += static_cast<char16_t>(text[i]);
        }
        return result;
    }
    void Release() {
        if (library_ != nullptr) dlclose(library_);
        library_ = nullptr;
    }

    std::string path_;
    void* library_;
};
