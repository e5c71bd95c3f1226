// The block-document operations a mod calls. Everything a mod passes is suspect: the handle
// is tested for its tag, node pointers are only looked up in the mod's own node set, texts
// are read page by page up to a bound, and out records are written only when committed and
// writable.
// Every operation is guarded, so running out of memory costs the call, not the game.
#include "BlockExpressionCapability.h"

#include <cstddef>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "BlockDocs.h"
#include "core/crash/Guard.h"
#include "core/log/Log.h"
#include "core/memory/CommittedMemory.h"
#include "core/memory/RangeCommitted.h"
#include "core/mods/ModApi.h"
#include "core/mods/ModHandle.h"
#include "core/text/ModText.h"

namespace {

// Fill writes its members; until then each pointer and size are zero. Table and Provide hand out
// this one object, so each mod sees the same pointers.
BlockDocumentInterface table{};

// The mod's text, or false when it is null, unreadable or longer than any document.
bool TextOf(const char* text, std::string_view& out) {
    // The three other statuses collapse into false here. Parse needs to tell them apart for its
    // log lines, so it calls ModText::Read itself. The bound of 16 MiB holds for names and keys as
    // well as for whole documents.
    return ModText::Read(text, BlockDocs::kMaxTextBytes, out) == ModText::Status::Read;
}

// The node when the handle is valid and its store holds the node.
BlockNode* NodeOf(ModHandle* handle, const void* node) {
    // The handle is tested before it serves as a map key, and the node pointer is only compared,
    // not followed, until the store has found it. FindStore rather than StoreOf keeps a query with
    // a stray node from making a store for a mod that has none. A node of another mod is not in
    // this store and so gives null.
    if (node == nullptr || !ModHandle::IsValid(handle)) return nullptr;
    BlockStore* store = BlockDocs::FindStore(handle);
    return store != nullptr ? store->Find(node) : nullptr;
}

// The first key of that name on a node of the mod's, or null.
BlockKey* KeyOf(ModHandle* handle, BlockNode* node, const char* key) {
    // The result points into the node's keys vector, so it holds only until a key is added to or
    // removed from that node.
    BlockNode* found = NodeOf(handle, node);
    std::string_view name;
    if (found == nullptr || !TextOf(key, name)) return nullptr;
    return found->FindKey(name);
}

int CountOf(size_t count) {
    // Saturates instead of wrapping to a negative count: 3 stays 3, while 2147483648 is answered
    // as 2147483647.
    return count > static_cast<size_t>(std::numeric_limits<int>::max())
               ? std::numeric_limits<int>::max()
               : static_cast<int>(count);
}

// Reads handle->id, so callers must have passed the handle through ModHandle::IsValid first.
void Refuse(ModHandle* handle, const char* what, const char* reason) {
    Log::Write(LogLevel::Warn, "[%s] %s: %s", handle->id.c_str(), what, reason);
}

// Reads what the files table answers for path: its length first, then its bytes. False for
// no table, no file or an empty one; and, with the reason, for a file past the bound.
bool ReadFile(ModHandle* handle, const char* path, std::vector<char>& bytes,
              std::string& reason) {
    const FilesInterface* files = handle->host.files;
    // The table states its own size, and Read may be looked at only if that size reaches past the
    // end of the member. A shorter table is turned away before the pointer is loaded, so the order
    // of these tests matters.
    if (files == nullptr || files->size < offsetof(FilesInterface, Read) + sizeof files->Read ||
        files->Read == nullptr) {
        return false;
    }
    // A null buffer with capacity 0 asks for the length alone. An answer of zero or less ends here
    // with reason left empty, which Load takes as nothing to log.
    const int length = files->Read(handle, path, nullptr, 0);
    if (length <= 0) return false;
    // The cast relies on the test above: a negative length would otherwise turn into a huge
    // size_t.
    if (static_cast<size_t>(length) > BlockDocs::kMaxTextBytes) {
        reason = "the file is longer than " + std::to_string(BlockDocs::kMaxTextBytes) + " bytes";
        return false;
    }
    // The buffer is one byte longer than the capacity Read is told, and that spare byte stays
    // zero.
    bytes.assign(static_cast<size_t>(length) + 1, '\0');
    const int read = files->Read(handle, path, bytes.data(), length);
    if (read <= 0) return false;
    // The second answer need not match the first, so the smaller one counts. With a first length
    // of 100, a read of 80 leaves 80 bytes, and an answer of 120 leaves 100, never more than was
    // offered to Read.
    bytes.resize(static_cast<size_t>(read < length ? read : length));
    return true;
}

// An operation added to the table needs its line here too, or its slot stays null for mods.
void Fill() {
    table.Create = &BlockExpressionCapability::Create;
    table.Parse = &BlockExpressionCapability::Parse;
    table.Destroy = &BlockExpressionCapability::Destroy;
    table.NodeFor = &BlockExpressionCapability::NodeFor;
    table.FindNodeFor = &BlockExpressionCapability::FindNodeFor;
    table.DropNodeFor = &BlockExpressionCapability::DropNodeFor;
    table.Child = &BlockExpressionCapability::Child;
    table.ChildCount = &BlockExpressionCapability::ChildCount;
    table.ChildAt = &BlockExpressionCapability::ChildAt;
    table.Name = &BlockExpressionCapability::Name;
    table.GetValue = &BlockExpressionCapability::GetValue;
    table.SetValue = &BlockExpressionCapability::SetValue;
    table.HasKey = &BlockExpressionCapability::HasKey;
    table.KeyCount = &BlockExpressionCapability::KeyCount;
    table.KeyAt = &BlockExpressionCapability::KeyAt;
    table.RemoveKey = &BlockExpressionCapability::RemoveKey;
    table.Load = &BlockExpressionCapability::Load;
    table.size = sizeof table;
}

}  // namespace

namespace BlockExpressionCapability {

bool Provide() {
    // SetTable receives Fill along with the table, and nothing else in this file calls Fill, so
    // what Table returns is only useful once it has run.
    return ModApi::SetTable(offsetof(OxelHost, blockDocuments), &table, &Fill);
}

const BlockDocumentInterface& Table() { return table; }

BlockNode* OXEL_CALL Create(ModHandle* handle, const char* name) {
    return Guard::Run("a mod's call of BlockDocumentInterface::Create", nullptr,
                      [&]() -> BlockNode* {
        std::string_view text;
        // A null name is allowed and leaves text empty, giving a root without a name. A name that
        // is given but cannot be read fails the call.
        if (!ModHandle::IsValid(handle) || (name != nullptr && !TextOf(name, text))) {
            return nullptr;
        }
        return BlockDocs::StoreOf(handle).NewRoot(text);
    });
}

BlockNode* OXEL_CALL Parse(ModHandle* handle, const char* text) {
    return Guard::Run("a mod's call of BlockDocumentInterface::Parse", nullptr,
                      [&]() -> BlockNode* {
        if (!ModHandle::IsValid(handle) || text == nullptr) return nullptr;
        std::string_view document;
        // A text that is unreadable or too long is logged with its cause, since the mod itself
        // sees just a null.
        switch (ModText::Read(text, BlockDocs::kMaxTextBytes, document)) {
            case ModText::Status::Read: break;
            case ModText::Status::Null: return nullptr;
            case ModText::Status::Unreadable:
                Refuse(handle, "a block document was not parsed",
                       "its text runs into memory that cannot be read");
                return nullptr;
            case ModText::Status::TooLong:
                Refuse(handle, "a block document was not parsed",
                       ("its text is longer than " + std::to_string(BlockDocs::kMaxTextBytes) +
                        " bytes")
                           .c_str());
                return nullptr;
        }
        std::string reason;
        // The root gets an empty name, whereas Load names its root after the path. The store is
        // made before parsing, so it exists even if the document is then refused.
        BlockNode* root =
            BlockDocs::ParseRoot(BlockDocs::StoreOf(handle), document, std::string_view(), reason);
        if (root == nullptr) Refuse(handle, "a block document was not parsed", reason.c_str());
        return root;
    });
}

void OXEL_CALL Destroy(ModHandle* handle, BlockNode* node) {
    Guard::Run("a mod's call of BlockDocumentInterface::Destroy", [&] {
        // StoreOf cannot make a store here, because NodeOf has just found the node in the existing
        // one. An unknown node is ignored.
        if (BlockNode* found = NodeOf(handle, node)) BlockDocs::StoreOf(handle).Destroy(found);
    });
}

BlockNode* OXEL_CALL NodeFor(ModHandle* handle, const void* key) {
    return Guard::Run("a mod's call of BlockDocumentInterface::NodeFor", nullptr,
                      [&]() -> BlockNode* {
        // The key is an address used purely as a number and is not dereferenced. Null is refused,
        // so no binding is made under 0 through this operation.
        if (key == nullptr || !ModHandle::IsValid(handle)) return nullptr;
        return BlockDocs::StoreOf(handle).Bind(reinterpret_cast<uintptr_t>(key));
    });
}

BlockNode* OXEL_CALL FindNodeFor(ModHandle* handle, const void* key) {
    return Guard::Run("a mod's call of BlockDocumentInterface::FindNodeFor", nullptr,
                      [&]() -> BlockNode* {
        if (!ModHandle::IsValid(handle)) return nullptr;
        // Looking up a binding makes no store: a mod without one simply gets null.
        const BlockStore* store = BlockDocs::FindStore(handle);
        return store != nullptr ? store->BoundTo(reinterpret_cast<uintptr_t>(key)) : nullptr;
    });
}

void OXEL_CALL DropNodeFor(ModHandle* handle, const void* key) {
    Guard::Run("a mod's call of BlockDocumentInterface::DropNodeFor", [&] {
        if (!ModHandle::IsValid(handle)) return;
        if (BlockStore* store = BlockDocs::FindStore(handle)) {
            store->DropBinding(reinterpret_cast<uintptr_t>(key));
        }
    });
}

BlockNode* OXEL_CALL Child(ModHandle* handle, BlockNode* node, const char* name) {
    return Guard::Run("a mod's call of BlockDocumentInterface::Child", nullptr,
                      [&]() -> BlockNode* {
        BlockNode* found = NodeOf(handle, node);
        std::string_view text;
        // Unlike in Create, a null name fails here, because TextOf refuses it.
        if (found == nullptr || !TextOf(name, text)) return nullptr;
        return BlockDocs::StoreOf(handle).Child(*found, text);
    });
}

int OXEL_CALL ChildCount(ModHandle* handle, BlockNode* node) {
    return Guard::Run("a mod's call of BlockDocumentInterface::ChildCount", 0, [&] {
        const BlockNode* found = NodeOf(handle, node);
        // 0 stands both for a node without children and for one that is not the mod's.
        return found != nullptr ? CountOf(found->children.size()) : 0;
    });
}

BlockNode* OXEL_CALL ChildAt(ModHandle* handle, BlockNode* node, int index) {
    return Guard::Run("a mod's call of BlockDocumentInterface::ChildAt", nullptr,
                      [&]() -> BlockNode* {
        const BlockNode* found = NodeOf(handle, node);
        // With three children, indexes 0 to 2 answer a node, while -1 and 3 give null. The child
        // stays owned by its parent's list.
        if (found == nullptr || index < 0 || static_cast<size_t>(index) >= found->children.size()) {
            return nullptr;
        }
        return found->children[static_cast<size_t>(index)].get();
    });
}

const char* OXEL_CALL Name(ModHandle* handle, BlockNode* node) {
    return Guard::Run("a mod's call of BlockDocumentInterface::Name", "", [&] {
        const BlockNode* found = NodeOf(handle, node);
        // The pointer leads into the node's own string, so it must not be used after the node is
        // destroyed.
        return found != nullptr ? found->name.c_str() : "";
    });
}

int OXEL_CALL GetValue(ModHandle* handle, BlockNode* node, const char* key, PropertyValue* out) {
    return Guard::Run("a mod's call of BlockDocumentInterface::GetValue", 0, [&] {
        const BlockKey* found = KeyOf(handle, node, key);
        // On a 0 result out is left untouched, whether the key is missing or the record cannot be
        // written.
        if (found == nullptr || !RangeCommitted(out, sizeof *out, Access::kWritableMask)) {
            return 0;
        }
        PropertyValue value = found->value;
        // The text pointer is set in the copy at each read, as a stored one could go stale when
        // the keys vector moves its strings. What the mod receives is therefore good only until
        // that key is set or removed or the node's key list changes.
        if (value.kind == OXEL_VALUE_TEXT) value.text = found->text.c_str();
        std::memcpy(out, &value, sizeof value);
        return 1;
    });
}

int OXEL_CALL SetValue(ModHandle* handle, BlockNode* node, const char* key,
                       const PropertyValue* value) {
    return Guard::Run("a mod's call of BlockDocumentInterface::SetValue", 0, [&] {
        BlockNode* found = NodeOf(handle, node);
        std::string_view name;
        if (found == nullptr || !TextOf(key, name) || !Memory::IsCommitted(value, sizeof *value)) {
            return 0;
        }
        PropertyValue given;
        // One copy is taken up front, so the kind and text that are checked are the same ones that
        // get stored, even if the mod's record changes meanwhile.
        std::memcpy(&given, value, sizeof given);
        std::string_view text;
        // A text value with a null pointer passes and is stored as an empty text.
        if (given.kind == OXEL_VALUE_TEXT && given.text != nullptr && !TextOf(given.text, text)) {
            return 0;
        }
        // Everything that can fail happens before the node changes: a new key is made whole
        // and then moved in, which either fails leaving the keys as they were or cannot fail.
        BlockKey made;
        // The mod's text pointer is dropped; the characters are copied into the key's own string,
        // so the mod may free its buffer after the call.
        made.value = {given.kind, given.count, given.intValue,
                      {given.floats[0], given.floats[1], given.floats[2], given.floats[3]},
                      nullptr};
        made.text.assign(given.kind == OXEL_VALUE_TEXT ? text : std::string_view());
        if (BlockKey* target = found->FindKey(name)) {
            // An existing key keeps its name and its position. The new text was copied before this
            // point, so a mod may pass back the pointer GetValue gave it for this very key.
            target->value = made.value;
            target->text.swap(made.text);
        } else {
            made.name.assign(name);
            found->keys.push_back(std::move(made));
        }
        return 1;
    });
}

int OXEL_CALL HasKey(ModHandle* handle, BlockNode* node, const char* key) {
    // A key written without a value counts as present: "$flag" is read as a bool of 1.
    return Guard::Run("a mod's call of BlockDocumentInterface::HasKey", 0,
                      [&] { return KeyOf(handle, node, key) != nullptr ? 1 : 0; });
}

int OXEL_CALL KeyCount(ModHandle* handle, BlockNode* node) {
    return Guard::Run("a mod's call of BlockDocumentInterface::KeyCount", 0, [&] {
        const BlockNode* found = NodeOf(handle, node);
        return found != nullptr ? CountOf(found->keys.size()) : 0;
    });
}

const char* OXEL_CALL KeyAt(ModHandle* handle, BlockNode* node, int index) {
    return Guard::Run("a mod's call of BlockDocumentInterface::KeyAt", "", [&] {
        const BlockNode* found = NodeOf(handle, node);
        // Keys that share a name are listed separately. After parsing "$a 1 $a 2", indexes 0 and 1
        // both answer "a", while GetValue reaches only the first.
        if (found == nullptr || index < 0 || static_cast<size_t>(index) >= found->keys.size()) {
            return "";
        }
        return found->keys[static_cast<size_t>(index)].name.c_str();
    });
}

void OXEL_CALL RemoveKey(ModHandle* handle, BlockNode* node, const char* key) {
    Guard::Run("a mod's call of BlockDocumentInterface::RemoveKey", [&] {
        BlockNode* found = NodeOf(handle, node);
        if (const BlockKey* target = KeyOf(handle, node, key)) {
            // The distance from data() turns the key's address into its index. Only the first key
            // of that name goes, so a later duplicate then becomes the one found. Later keys move
            // down by one, so a mod that removes while walking KeyAt should go from the last index
            // to the first.
            found->keys.erase(found->keys.begin() + (target - found->keys.data()));
        }
    });
}

BlockNode* OXEL_CALL Load(ModHandle* handle, const char* path) {
    return Guard::Run("a mod's call of BlockDocumentInterface::Load", nullptr,
                      [&]() -> BlockNode* {
        std::string_view name;
        // The handle must be proven here, since both ReadFile and Refuse read its members.
        if (!ModHandle::IsValid(handle) || !TextOf(path, name)) return nullptr;
        // The path is copied first: the files table may be handed the mod's own buffer.
        const std::string pathText(name);
        std::vector<char> bytes;
        std::string reason;
        BlockNode* root = nullptr;
        if (ReadFile(handle, pathText.c_str(), bytes, reason)) {
            root = BlockDocs::ParseRoot(BlockDocs::StoreOf(handle),
                                        std::string_view(bytes.data(), bytes.size()), pathText,
                                        reason);
        }
        // A null root with an empty reason means no files table, no file or an empty one, and
        // passes without a log line. A file past the byte bound or a document with too many items
        // carries a reason and is logged.
        if (root == nullptr && !reason.empty()) {
            Refuse(handle, ("'" + pathText + "' was not loaded as a block document").c_str(),
                   reason.c_str());
        }
        return root;
    });
}

}  // namespace BlockExpressionCapability
