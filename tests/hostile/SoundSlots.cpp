// The sound table's slots for the hostile-call sweep. The hostile pointer stands for the name,
// the sound, the voice, the place or the record, the hostile integer for the room, the index,
// the flag and the music's values. A voice is never one a mod started, so every move and stop
// must fail. A sound is the game's record: any readable word may be handed to the game as one,
// so the sound slots need only not fall over.
#include "HostileSlots.h"

#include "world/sound/SoundCapability.h"

namespace {

const float kPlace[3] = {0.0f, 0.0f, 0.0f};

}  // namespace

std::vector<Slot> SoundSlots() {
    const SoundInterface& s = SoundCapability::Table();
    using F = Failure;
    using W = When;
    auto place = [](void* p) { return static_cast<const float*>(p); };
    return {
        {"sound.Load", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             return Answer(s.Load(h, static_cast<const char*>(p)));
         }},
        {"sound.Play", F::Zero, W::Never,
         [=](ModHandle* h, void* p, int, const Real&) { return Answer(s.Play(h, p)); }},
        {"sound.PlayAt sound", F::Zero, W::Never,
         [=](ModHandle* h, void* p, int n, const Real&) {
             void* voice = s.PlayAt(h, p, kPlace, n, 1.0f);
             s.Stop(h, voice);
             return Answer(voice);
         }},
        {"sound.PlayAt place", F::Zero, W::UnlessEmptyText,
         [=](ModHandle* h, void* p, int n, const Real&) {
             void* voice = s.PlayAt(h, s.Load(h, "door"), place(p), n, static_cast<float>(n));
             s.Stop(h, voice);
             return Answer(voice);
         }},
        {"sound.Move", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) { return Answer(s.Move(h, p, kPlace)); }},
        {"sound.Move place", F::Zero, W::UnlessEmptyText,
         [=](ModHandle* h, void* p, int, const Real&) {
             void* voice = s.PlayAt(h, s.Load(h, "door"), kPlace, 0, 1.0f);
             const int moved = s.Move(h, voice, place(p));
             s.Stop(h, voice);
             return Answer(moved);
         }},
        {"sound.Stop", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) { return Answer(s.Stop(h, p)); }},
        {"sound.GetRoomSoundCount", F::Zero, W::Never,
         [=](ModHandle* h, void*, int n, const Real&) {
             return Answer(s.GetRoomSoundCount(h, n));
         }},
        {"sound.GetRoomSound", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(s.GetRoomSound(h, n, n, Out<RoomSoundInfo>(p)));
         }},
        {"sound.SetRoomSound", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(s.SetRoomSound(h, n, n, In<RoomSoundInfo>(p)));
         }},
        {"sound.AddRoomSound", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(s.AddRoomSound(h, n, In<RoomSoundInfo>(p)));
         }},
        {"sound.PlayMusic", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(s.PlayMusic(h, static_cast<const char*>(p), n, n));
         }},
        {"sound.StopMusic", F::Zero, W::Never,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(s.StopMusic(h)); }},
        {"sound.GetMusic", F::EmptyText, W::Never,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(s.GetMusic(h)); }},
    };
}
