// The ctrls table's kind, record, borrow and block-text slots called the way a mod calls them,
// with the loader inside the test program over the stand-in game: its ctrl level loaded through
// the game's level load (its room files read by Entities_ParseFile), block text read by the
// game's parser at its address (so the loader's detour runs) and ctrls thinking and touching
// through the routine pointers they hold.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "api/OxelHost.h"
#include "core/mods/ModHandle.h"
#include "loader/Boot.h"
#include "loader/Shutdown.h"
#include "modhost/InProcessLoader.h"
#include "standin/image/GameAddresses.h"
#include "standin/world/ctrls/Ctrls.h"
#include "standin/world/level/Level.h"
#include "world/access/World.h"
#include "world/ctrls/CtrlsCapability.h"

// What a kind's handler was asked, and what it answers.
struct KindLog {
    struct Heard {
        int32_t event;
        uint32_t id;
        void* record;
        std::string block;
        int32_t room;
        void* beingBuilt;  // RoomBeingBuilt while the handler ran
        int32_t ctrlIndex;  // of the think or touch event
    };
    std::vector<Heard> heard;
    int answer = 1;
    // At a room-file block: made as a record of this kind in the room being read.
    uint32_t makeKind = 0;
    ModHandle* maker = nullptr;
    uint32_t made = 0;

    size_t Count(int32_t event) const {
        return static_cast<size_t>(std::count_if(heard.begin(), heard.end(),
                                                 [event](const Heard& h) { return h.event == event; }));
    }
};

struct KindRecord {
    uint32_t kind;
    float where[3];
};

int OXEL_CALL HearKind(const CtrlKindRequest* request, void* user);

class CtrlKindsTest : public InProcessLoader {
protected:
    void SetUp() override {
        InProcessLoader::SetUp();
        mod = NewMod("kind_mod");
        other = NewMod("other_mod");
        ASSERT_TRUE(Boot::Run());
        ASSERT_EQ(C().size, 156u);
        firstLine = LinesFrom().size();
    }
    void TearDown() override {
        CtrlsCapability::DropMod(*mod);
        CtrlsCapability::DropMod(*other);
        ModHandle::Delete(mod);
        ModHandle::Delete(other);
        Shutdown::Run();
        if (Standin::Level::Loaded(Image())) Standin::Level::Free(Image());
    }

    static ModHandle* NewMod(const char* id) {
        ModHandle* handle = ModHandle::New();
        handle->id = id;
        return handle;
    }
    static const ::CtrlsInterface& C() { return CtrlsCapability::Table(); }

    static void LoadCtrlLevel() {
        ASSERT_TRUE(Standin::Level::Load(Image(), Standin::Ctrls::kCtrlLevelPath));
    }
    static Standin::RoomBody* Current() {
        return &Standin::Level::Object(Image())->currentRoom->body;
    }
    static Standin::RoomBody* Numbered(int32_t number) {
        return &Standin::Level::RoomNumbered(Image(), number)->body;
    }
    // The room's index among the level's rooms.
    static int32_t IndexOf(const Standin::RoomBody* body) {
        for (int32_t i = 0; i < Standin::Level::kRoomCount; ++i) {
            if (&Standin::Level::RoomAt(Image(), i)->body == body) return i;
        }
        return -1;
    }
    // The game's room-file parser at its address, as the game reads a room file.
    static void Parse(Standin::RoomBody* body, const char* text) {
        Standin::Ctrls::ParseFile(Image(), body, text);
    }
    static std::vector<void*> Records(const Standin::RoomBody* body) {
        auto* const* placements = reinterpret_cast<void* const*>(body->placements);
        return std::vector<void*>(placements, placements + body->placementCount);
    }
    // The ctrl of the current room standing on the record, or null.
    static Standin::GameEntity* StandingOn(const void* record) {
        for (Standin::GameEntity* entity : Standin::Level::Entities(Image())) {
            if (entity->type == 4 && entity->placement == record) return entity;
        }
        return nullptr;
    }
    static Standin::GameEntity* Player() { return Standin::Level::Run(Image())->player; }
    // The game calling a ctrl's routines through the pointers it holds.
    static int32_t Think(Standin::GameEntity* entity) {
        using Routine = int32_t(__attribute__((cdecl))*)(Standin::GameEntity*);
        return reinterpret_cast<Routine>(entity->think)(entity);
    }
    static int32_t Touch(Standin::GameEntity* entity) {
        using Routine =
            int32_t(__attribute__((cdecl))*)(Standin::GameEntity*, Standin::GameEntity*, int32_t);
        return reinterpret_cast<Routine>(entity->touch)(entity, Player(), 0);
    }

    // The text of the log line made by the format and the value, as the loader's log makes it.
    static std::string Formatted(const char* format, int kind, const void* record) {
        char text[256];
        std::snprintf(text, sizeof text, format, kind, record);
        return text;
    }
    std::string LastError() const { return mod->lastErrorText; }
    int LastCode() const { return mod->lastErrorCode; }

    ModHandle* mod = nullptr;
    ModHandle* other = nullptr;
};

inline int OXEL_CALL HearKind(const CtrlKindRequest* request, void* user) {
    auto* log = static_cast<KindLog*>(user);
    KindLog::Heard heard{request->event, request->id, request->record, "", request->room,
                         World::RoomBeingBuilt(), -1};
    if (request->blockText != nullptr) heard.block = request->blockText;
    if (request->think != nullptr) heard.ctrlIndex = request->think->index;
    if (request->touch != nullptr) heard.ctrlIndex = request->touch->index;
    log->heard.push_back(heard);
    if (request->event == OXEL_CTRL_KIND_ROOM_BLOCK && log->makeKind != 0) {
        KindRecord record{log->makeKind, {0.5f, 0.5f, 0.0f}};
        log->made = CtrlsCapability::Table().MakeRecord(log->maker, 7, log->makeKind, &record,
                                                       sizeof record);
    }
    if (request->event == OXEL_CTRL_KIND_CREATE) {
        CtrlCreateData* create = request->create;
        create->name = "lamp";
        create->tag = "a mod's lamp";
        create->position[0] = 0.25f;
        create->position[1] = -0.5f;
        create->box[3] = 0.05f;
        create->boxSwitch = 0;
        create->hidden = 1;
    }
    return log->answer;
}
