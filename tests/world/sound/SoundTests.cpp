// The sound table called as mods call it, with the loader inside this program over the
// stand-in's sounds: every call of the game's sound routines is written down, so a test reads
// what played, what was stopped and what is still playing.
#include <sys/mman.h>

#include <functional>
#include <string>

#include "standin/world/level/Level.h"
#include "standin/world/level/LevelControlRoutines.h"
#include "standin/world/sound/Sound.h"
#include "world/TwoModsLoader.h"
#include "world/sound/SoundCapability.h"
#include "world/sound/SoundVoices.h"

namespace {

namespace Level = Standin::Level;
namespace Sound = Standin::Sound;

class SoundTest : public TwoModsLoader {
protected:
    void SetUp() override {
        TwoModsLoader::SetUp();
        // The image stays mapped for the suite: each case starts with every voice silent and
        // no calls, not with the stops an earlier case's shutdown made.
        Sound::SetUp(Image());
        BootWith("sound");
        ASSERT_EQ(S().size, 52u);
    }

    static const ::SoundInterface& S() { return SoundCapability::Table(); }
    void LoadLevel(int which = 0) {
        ASSERT_TRUE(Level::Load(Image(), Standin::LevelControl::kKnownLevels[which]));
    }
    Standin::RoomBody& Body(int room) const { return Level::RoomAt(Image(), room)->body; }
    static size_t CountOf(const std::string& what) {
        size_t count = 0;
        for (const Sound::Call& call : Sound::Calls()) count += call.what == what;
        return count;
    }
};

TEST_F(SoundTest, EachOperationRefusesWhatItCannotDo) {
    LoadLevel();
    void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(page, MAP_FAILED);
    const auto* unreadable = static_cast<const float*>(page);
    void* door = S().Load(mod, "door");
    ASSERT_NE(door, nullptr);
    const float place[3] = {1.0f, 2.0f, 0.0f};
    RoomSoundInfo info{sizeof info, door, 0.0f, 0.0f, 0};
    RoomSoundInfo shortInfo{8, door, 0.0f, 0.0f, 0};
    RoomSoundInfo noSound{sizeof info, nullptr, 0.0f, 0.0f, 0};
    // What looks like a voice but was not started through the table.
    Sound::Voice fake{Sound::kVoiceTag};
    void* stray = &fake;
    struct Case {
        std::function<uintptr_t()> call;
        int code;
        std::string text;
    };
    auto answer = [](auto value) { return (uintptr_t)(value); };
    const Case cases[] = {
        {[&] { return answer(S().Load(mod, "")); }, 2, "Load was given no sound to look for"},
        {[&] { return answer(S().Load(mod, "thunder")); }, 1, "the game has no sound 'thunder'"},
        {[&] { return answer(S().Play(mod, nullptr)); }, 1, "there is no such sound to play"},
        {[&] { return answer(S().PlayAt(mod, nullptr, place, 0, 1.0f)); }, 2,
         "PlayAt needs a sound and a place to play it"},
        {[&] { return answer(S().PlayAt(mod, door, unreadable, 0, 1.0f)); }, 2,
         "PlayAt needs a sound and a place to play it"},
        {[&] { return answer(S().PlayAt(mod, door, place, 0, 0.0f)); }, 2,
         "a pitch of 0.000 never plays"},
        {[&] { return answer(S().Move(mod, stray, place)); }, 2,
         "Move needs a voice and a place to move it to"},
        {[&] { return answer(S().Stop(mod, stray)); }, 2, "there is no such voice to stop"},
        {[&] { return answer(S().GetRoomSound(mod, 0, 0, nullptr)); }, 2,
         "GetRoomSound was given nowhere to put it"},
        {[&] { return answer(S().GetRoomSound(mod, 1, 99, &info)); }, 1,
         "room 1 has no sound 99"},
        {[&] { return answer(S().SetRoomSound(mod, -1, -1, &info)); }, 1,
         "room -1 has no sound -1"},
        {[&] { return answer(S().SetRoomSound(mod, 0, 0, &shortInfo)); }, 2,
         "SetRoomSound was given nothing to write"},
        {[&] { return answer(S().AddRoomSound(mod, 999, &info)); }, 3,
         "there is no room 999 to put a sound in"},
        {[&] { return answer(S().AddRoomSound(mod, 0, &noSound)); }, 2,
         "a room sound is a sound standing somewhere, and none was named"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.call(), 0u) << c.text;
        EXPECT_EQ(mod->lastErrorCode, c.code) << c.text;
        EXPECT_EQ(mod->lastErrorText, c.text);
    }
    munmap(page, 4096);
    EXPECT_EQ(Sound::StrayVoices(), 0u) << "no value that is not a voice reached the game";
    EXPECT_TRUE(Sound::Calls().empty());
    EXPECT_EQ(S().PlayMusic(mod, "", 0, 0), 0);
    EXPECT_STREQ(S().GetMusic(mod), "");
}

TEST_F(SoundTest, AVoiceIsStoppedOnceWhoeverStopsIt) {
    void* splash = S().Load(mod, "splash");
    const float place[3] = {0.5f, -0.5f, 0.0f};
    void* mine = S().PlayAt(mod, splash, place, 1, 1.5f);
    void* kept = S().PlayAt(mod, splash, place, 0, 1.0f);
    ASSERT_NE(mine, nullptr);
    ASSERT_NE(kept, nullptr);
    ASSERT_EQ(Sound::Playing("splash"), 2);
    EXPECT_EQ(Sound::Calls().back().pitch, 1.0f);
    EXPECT_EQ(Sound::Calls().front().place[1], -0.5f);

    // Another mod stops one of this mod's voices: the game stops it once, and the unload of
    // the mod that started it does not hand the game the same voice again.
    EXPECT_EQ(S().Stop(other, mine), 1);
    EXPECT_EQ(S().Stop(other, mine), 0) << "stopped already";
    EXPECT_EQ(other->lastErrorText, "there is no such voice to stop");
    const float moved[3] = {1.0f, 1.0f, 0.0f};
    EXPECT_EQ(S().Move(mod, kept, moved), 1);
    SoundCapability::DropMod(*mod);
    EXPECT_EQ(Sound::Playing(), 0);
    EXPECT_EQ(CountOf("stop"), 2u);
    EXPECT_EQ(Sound::StrayVoices(), 0u);
    EXPECT_EQ(S().Stop(mod, kept), 0) << "the unload took it off the list";
}

// A voice ends by itself once its sound has played, and the game hands it out again: a mod
// playing a sound every frame keeps no more voices listed than the game has, and the unload of
// a mod stops none of its ended voices that the game has since handed to another mod.
TEST_F(SoundTest, AVoiceThatEndedByItselfLeavesTheListAndGoesToItsNextPlayer) {
    void* step = S().Load(mod, "step");
    void* door = S().Load(other, "door");
    ASSERT_NE(step, nullptr);
    ASSERT_NE(door, nullptr);
    ASSERT_LT(Sound::FramesOf("step"), static_cast<uint32_t>(Sound::kVoices));
    const float place[3] = {0.5f, -0.5f, 0.0f};
    void* first = S().PlayAt(mod, step, place, 0, 1.0f);
    ASSERT_NE(first, nullptr);
    for (int frame = 0; frame < 100; ++frame) {
        RunFrame();
        ASSERT_NE(S().PlayAt(mod, step, place, 0, 1.0f), nullptr) << "frame " << frame;
        ASSERT_LE(SoundVoices::Count(mod), static_cast<size_t>(Sound::kVoices))
            << "frame " << frame;
    }
    // Once every step has played out, the first voice the game hands out is the other mod's.
    for (uint32_t frame = 0; frame < Sound::FramesOf("step"); ++frame) RunFrame();
    ASSERT_EQ(Sound::Playing(), 0);
    void* doors = S().PlayAt(other, door, place, 0, 1.0f);
    EXPECT_EQ(doors, first);
    SoundCapability::DropMod(*mod);
    EXPECT_EQ(Sound::Playing("door"), 1) << "the other mod's door plays on";
    EXPECT_EQ(SoundVoices::Count(mod), 0u);
    EXPECT_EQ(S().Stop(other, doors), 1);
}

TEST_F(SoundTest, RoomSoundsComeBackAsBeforeTheModsFirstChange) {
    LoadLevel();
    const int room = Level::Object(Image())->currentRoom - Level::RoomAt(Image(), 0);
    const int count = S().GetRoomSoundCount(mod, room);
    ASSERT_GT(count, 0);
    RoomSoundInfo first{sizeof first};
    ASSERT_EQ(S().GetRoomSound(mod, room, 0, &first), 1);
    void* bonus = S().Load(mod, "bonus");
    RoomSoundInfo changed{sizeof changed, bonus, 4.0f, 5.0f, 6};
    // The room given as -1 and as its index is one room: one backup.
    ASSERT_EQ(S().SetRoomSound(mod, -1, 0, &changed), 1);
    RoomSoundInfo later{sizeof later, bonus, 7.0f, 8.0f, 9};
    ASSERT_EQ(S().SetRoomSound(mod, room, 0, &later), 1);
    EXPECT_EQ(S().AddRoomSound(mod, room, &changed), count);
    EXPECT_EQ(S().GetRoomSoundCount(mod, room), count + 1);
    RoomSoundInfo read{sizeof read};
    ASSERT_EQ(S().GetRoomSound(mod, room, count, &read), 1);
    EXPECT_EQ(read.value, 6u);
    SoundCapability::DropMod(*mod);
    EXPECT_EQ(S().GetRoomSoundCount(mod, room), count);
    ASSERT_EQ(S().GetRoomSound(mod, room, 0, &read), 1);
    EXPECT_EQ(read.sound, first.sound);
    EXPECT_EQ(read.a, first.a);
    EXPECT_EQ(read.value, first.value);

    // A room without sounds takes its first: index 0, as a failure answers, with no error.
    Body(1).soundCount = 0;
    EXPECT_EQ(S().AddRoomSound(mod, 1, &changed), 0);
    EXPECT_EQ(mod->lastErrorCode, 0);
    EXPECT_EQ(S().GetRoomSoundCount(mod, 1), 1);
}

TEST_F(SoundTest, ABackupOfOneLevelIsNeverWrittenIntoTheNext) {
    LoadLevel();
    void* bonus = S().Load(mod, "bonus");
    RoomSoundInfo changed{sizeof changed, bonus, 4.0f, 5.0f, 6};
    ASSERT_EQ(S().SetRoomSound(mod, 0, 0, &changed), 1);
    ASSERT_EQ(S().AddRoomSound(mod, 0, &changed), 2);
    Level::Free(Image());
    LoadLevel(1);
    // The game's own state of the new level's room, which the old backup knows nothing of.
    Body(0).sounds[0].sound = 777;
    Body(0).soundCount = 1;
    SoundCapability::DropMod(*mod);
    EXPECT_EQ(Body(0).soundCount, 1);
    EXPECT_EQ(Body(0).sounds[0].sound, 777u);
}

TEST_F(SoundTest, MusicIsPlayedStoppedAndNamed) {
    EXPECT_STREQ(S().GetMusic(mod), "");
    ASSERT_EQ(S().PlayMusic(mod, "theme_castle", 1, 2), 1);
    EXPECT_STREQ(S().GetMusic(mod), "theme_castle");
    EXPECT_EQ(Sound::Calls().back().what, "music");
    ASSERT_EQ(S().StopMusic(mod), 1);
    EXPECT_STREQ(S().GetMusic(mod), "");
    ASSERT_EQ(S().Play(mod, S().Load(mod, "door")), 1);
    EXPECT_EQ(Sound::Calls().back().sound, "door");
}

}  // namespace
