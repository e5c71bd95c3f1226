// The OxelHost record ModApi::Build fills: its header and core operations, and which
// interface tables a mod is given, with tables made for the test standing in for the
// capabilities' own: by the size word at the moment of the build, always for the shader
// table, and the interop table only to a mod that declares exactly "interop".
#include <cstring>

#include "ModFixture.h"
#include "core/mods/CoreOperations.h"

namespace {

// An interface table: its size word and two operation slots.
struct TestTable {
    // A build reads this word to tell whether the capability is installed; 0 means it is not.
    uint32_t size;
    void* slots[2];
};
constexpr uint32_t kInstalled = sizeof(TestTable);

// Global, because the fill functions take no arguments. The counters beside them show how often a
// build called each one.
TestTable g_blockDocuments;
TestTable g_mods;
int g_blockDocumentFills = 0;
int g_modsFills = 0;

void FillBlockDocuments() {
    ++g_blockDocumentFills;
    g_blockDocuments.size = kInstalled;
}

void FillMods() {
    ++g_modsFills;
    g_mods.size = kInstalled;
}

// Copies an entry out by its byte offset, so that tables of cases can name entries by offsetof.
// The offset is not checked: it must leave room for a whole pointer inside OxelHost.
const void* Entry(const ModHandle* handle, size_t offset) {
    const void* entry = nullptr;
    std::memcpy(&entry, reinterpret_cast<const unsigned char*>(&handle->host) + offset,
                sizeof entry);
    return entry;
}

class ModApiTest : public ModFixture {
protected:
    // The stand-in shader table: a size word of 0 and the table's 17 slots, all null.
    static void ExpectZeroedShaderTable(const ModHandle* handle) {
        const auto* words = static_cast<const uint32_t*>(Entry(handle, offsetof(OxelHost, shader)));
        ASSERT_NE(words, nullptr) << "the shader entry is always given";
        // Compares 72 / 4 = 18 words: the size word and 17 slots of four bytes each.
        for (size_t word = 0; word < kShaderTableSize / sizeof(uint32_t); ++word) {
            EXPECT_EQ(words[word], 0u) << "word " << word;
        }
    }
    static constexpr size_t kShaderTableSize = 72;

    void TearDown() override {
        // ModApi keeps the tables between tests, and most of them are locals of a test body that
        // has ended by now. Withdrawing them keeps a later build from reading a dead one. An
        // offset may be listed more than once; withdrawing it again changes nothing.
        for (size_t offset : used) ModApi::SetTable(offset, nullptr);
        ModFixture::TearDown();
    }

    void Provide(size_t offset, const TestTable* table, void (*fill)() = nullptr) {
        // A failed ASSERT leaves only this helper, not the test that called it. An offset is
        // recorded only once its table has been accepted.
        ASSERT_TRUE(ModApi::SetTable(offset, table, fill));
        used.push_back(offset);
    }

    std::vector<size_t> used;
};

TEST_F(ModApiTest, RecordHoldsItsSizeVersionHandleAndCoreOperations) {
    ModHandle* handle = NewHandle("sample");
    // With the tag cleared, the IsValid check below can pass only if Build writes it.
    handle->tag = 0;  // written again by the build
    ModApi::Build(handle);

    const OxelHost& host = handle->host;
    EXPECT_TRUE(ModHandle::IsValid(handle));
    EXPECT_EQ(host.size, 176u);
    EXPECT_EQ(host.apiVersion, 1u);
    EXPECT_EQ(host.handle, handle);
    EXPECT_EQ(host.Log, &CoreOperations::Log);
    EXPECT_EQ(host.GetModId, &CoreOperations::GetModId);
    EXPECT_EQ(host.GetModVersion, &CoreOperations::GetModVersion);
    EXPECT_EQ(host.GetLoaderVersion, &CoreOperations::GetLoaderVersion);
    EXPECT_EQ(host.GetLoaderDirectory, &CoreOperations::GetLoaderDirectory);
    EXPECT_EQ(host.GetHostModule, &CoreOperations::GetHostModule);
    EXPECT_EQ(host.GetApiVersion, &CoreOperations::GetApiVersion);
    EXPECT_EQ(host.GetLastErrorText, &CoreOperations::GetLastErrorText);
    EXPECT_EQ(host.GetLastErrorCode, &CoreOperations::GetLastErrorCode);
    EXPECT_EQ(host.Fatal, &CoreOperations::Fatal);
    // No capability has a table in this program: every entry is null but the shader's, which
    // is always given, zeroed, so a mod that reads its size word learns it is not installed.
    for (size_t offset = offsetof(OxelHost, launcher); offset < offsetof(OxelHost, shader);
         offset += sizeof(void*)) {
        // These three operations lie among the table entries, so a walk in pointer steps meets
        // them. They are never null and were compared above.
        if (offset == offsetof(OxelHost, GetLastErrorText) ||
            offset == offsetof(OxelHost, GetLastErrorCode) ||
            offset == offsetof(OxelHost, Fatal)) {
            continue;
        }
        EXPECT_EQ(Entry(handle, offset), nullptr) << "offset " << offset;
    }
    ExpectZeroedShaderTable(handle);
}

TEST_F(ModApiTest, AShaderTableWithdrawnLeavesTheZeroedOneInItsPlace) {
    // The slots hold arbitrary non-null pointers, so this table cannot pass for the zeroed one.
    TestTable shader{kInstalled, {&g_mods, &g_mods}};
    Provide(offsetof(OxelHost, shader), &shader);
    ModHandle* before = NewHandle("before");
    ModApi::Build(before);
    // The record holds the address of the provided table itself, not a copy.
    EXPECT_EQ(Entry(before, offsetof(OxelHost, shader)), &shader);

    ModApi::SetTable(offsetof(OxelHost, shader), nullptr);
    ModHandle* after = NewHandle("after");
    ModApi::Build(after);
    ExpectZeroedShaderTable(after);
}

TEST_F(ModApiTest, OnlyTableEntriesTakeATable) {
    TestTable table{kInstalled, {}};
    // The small offsets fall in the header and the core operations, the named ones on the
    // operations that lie among the tables. 62 is inside the record but not at the start of an
    // entry, and sizeof(OxelHost) is one past its end.
    const size_t refused[] = {0,  4,  8,  12, 36, offsetof(OxelHost, GetLastErrorText),
                              offsetof(OxelHost, GetLastErrorCode), offsetof(OxelHost, Fatal),
                              62, sizeof(OxelHost)};
    for (size_t offset : refused) {
        EXPECT_FALSE(ModApi::SetTable(offset, &table)) << "offset " << offset;
    }
    ModHandle* handle = NewHandle("sample");
    // Building after the refusals shows that none of them left a table behind to overwrite the
    // size or an operation.
    ModApi::Build(handle);
    EXPECT_EQ(handle->host.size, 176u);
    EXPECT_EQ(handle->host.GetLastErrorText, &CoreOperations::GetLastErrorText);
    EXPECT_EQ(handle->host.Fatal, &CoreOperations::Fatal);
}

TEST_F(ModApiTest, EachEntryFollowsItsRule) {
    // One table serves every case; its size word is set before each build.
    TestTable table{};
    const struct {
        const char* what;
        size_t offset;
        uint32_t size;
        std::vector<std::string> declared;
        // Whether the entry should point at the table; if not, it must be null. A shader table of
        // size 0 is still given as it is, while a world table of size 0 is withheld. Interop needs
        // both conditions: an installed table and a declared name equal to "interop" in case,
        // length and blanks.
        bool given;
    } cases[] = {
        {"installed", offsetof(OxelHost, world), kInstalled, {}, true},
        {"not installed", offsetof(OxelHost, world), 0, {}, false},
        {"first entry installed", offsetof(OxelHost, launcher), kInstalled, {}, true},
        {"last table before fatal", offsetof(OxelHost, ulk), kInstalled, {}, true},
        {"after the error getters", offsetof(OxelHost, sound), kInstalled, {}, true},
        {"shader not installed", offsetof(OxelHost, shader), 0, {}, true},
        {"shader installed", offsetof(OxelHost, shader), kInstalled, {}, true},
        {"interop declared", offsetof(OxelHost, interop), kInstalled, {"world", "interop"}, true},
        {"interop not declared", offsetof(OxelHost, interop), kInstalled, {"world"}, false},
        {"interop capitalised", offsetof(OxelHost, interop), kInstalled, {"Interop"}, false},
        {"interop with a blank", offsetof(OxelHost, interop), kInstalled, {"interop "}, false},
        {"interop cut short", offsetof(OxelHost, interop), kInstalled, {"interp"}, false},
        {"interop declared, not installed", offsetof(OxelHost, interop), 0, {"interop"}, false},
    };
    for (const auto& c : cases) {
        table.size = c.size;
        Provide(c.offset, &table);
        // A new handle for each case, since the declared names belong to the handle.
        ModHandle* handle = NewHandle("sample", "1.0.0", c.declared);
        ModApi::Build(handle);
        EXPECT_EQ(Entry(handle, c.offset), c.given ? &table : nullptr) << c.what;
        // Withdrawn at once, so the next case builds with its own table alone.
        ModApi::SetTable(c.offset, nullptr);
    }
}

TEST_F(ModApiTest, EntriesAreTakenOnceWhenTheRecordIsBuilt) {
    TestTable world{kInstalled, {}};
    // Provided although its size is 0: SetTable accepts a table that is not installed yet, and the
    // word is judged at each build.
    TestTable render{0, {}};
    Provide(offsetof(OxelHost, world), &world);
    Provide(offsetof(OxelHost, render), &render);
    ModHandle* early = NewHandle("early");
    ModApi::Build(early);

    // The world capability withdrawn, render installed after the first mod was loaded.
    world.size = 0;
    // Both tables stay registered; only their size words change, and that alone decides what the
    // second record receives.
    render.size = kInstalled;
    ModHandle* late = NewHandle("late");
    ModApi::Build(late);

    // The first record is not revisited: it keeps the world table after the withdrawal and does
    // not gain render.
    EXPECT_EQ(early->host.world, reinterpret_cast<const WorldInterface*>(&world));
    EXPECT_EQ(early->host.render, nullptr);
    EXPECT_EQ(late->host.world, nullptr);
    EXPECT_EQ(late->host.render, reinterpret_cast<const RenderInterface*>(&render));
}

TEST_F(ModApiTest, BlockDocumentAndModsTablesAreFilledByTheFirstBuildAndAlwaysGiven) {
    // Globals keep their values from an earlier run. Starting from size 0 shows that the
    // kInstalled found at the end was written by the fill function.
    g_blockDocuments = {};
    g_mods = {};
    Provide(offsetof(OxelHost, blockDocuments), &g_blockDocuments, &FillBlockDocuments);
    Provide(offsetof(OxelHost, mods), &g_mods, &FillMods);

    // Three builds against one expected fill each: the first mod already gets both tables, and
    // later builds reuse them without filling again.
    for (const char* id : {"first", "second", "third"}) {
        ModHandle* handle = NewHandle(id);
        ModApi::Build(handle);
        EXPECT_EQ(handle->host.blockDocuments,
                  reinterpret_cast<const BlockDocumentInterface*>(&g_blockDocuments));
        EXPECT_EQ(handle->host.mods, reinterpret_cast<const ModsInterface*>(&g_mods));
    }
    EXPECT_EQ(g_blockDocumentFills, 1);
    EXPECT_EQ(g_modsFills, 1);
    EXPECT_EQ(g_blockDocuments.size, kInstalled);
}

}  // namespace
