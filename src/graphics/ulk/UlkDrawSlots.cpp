// The ulk table's draw queue slots: models queued under a world matrix, the queue drawn
// through mmd and counted, and the queue shader set.
#include <cstring>

#include "core/game/GameThread.h"
#include "graphics/ulk/UlkDrawQueue.h"
#include "graphics/ulk/UlkSlots.h"

namespace {

using UlkSlots::WithModel;

// Carries a mod's queue calls to UlkDrawQueue, with 0 as the result when a call cannot be carried
// out. QueueModel only adds records, FlushQueue draws whatever is waiting, and DrawModel does both
// in one call. The two that take a world matrix pass it through WorldOf before anything is queued.
int OXEL_CALL QueueModel(ModHandle* handle, int32_t number, const float* world) {
    return WithModel("a mod's call of QueueModel", handle, number, 0, [&](UlkModel& model) {
        UlkMath::Matrix w;
        return UlkSlots::WorldOf(world, w) ? UlkDrawQueue::Queue(model, w) : 0;
    });
}

int OXEL_CALL FlushQueue(ModHandle* handle) {
    const int drawn = Operation::Run("a mod's call of FlushQueue", handle, 0, LastError::Clear,
                                     [&] { return UlkDrawQueue::Flush(handle); });
    // Runs whatever the guarded call returned, so on the game thread an invalid handle still
    // leaves the queue empty.
    UlkSlots::EmptyForStranger(handle);
    return drawn;
}

int OXEL_CALL DrawModel(ModHandle* handle, int32_t number, const float* world) {
    return WithModel("a mod's call of DrawModel", handle, number, 0, [&](UlkModel& model) {
        UlkMath::Matrix w;
        // When this model adds nothing, the return comes before the flush and earlier records stay
        // waiting.
        if (!UlkSlots::WorldOf(world, w) || UlkDrawQueue::Queue(model, w) == 0) return 0;
        // The flush takes the whole queue: with 5 records waiting and 3 added here, all 8 go to
        // mmd, and the result is not this model's count alone.
        return UlkDrawQueue::Flush(handle);
    });
}

int OXEL_CALL CountQueued(ModHandle* handle) {
    return Operation::Run("a mod's call of CountQueued", handle, 0, LastError::Clear,
                          [] { return UlkDrawQueue::Count(); });
}

int OXEL_CALL SetQueueShader(ModHandle* handle, const float* constants, int32_t first,
                             int32_t count) {
    return Operation::Run("a mod's call of SetQueueShader", handle, 0, LastError::Clear, [&] {
        // The handle is stored as the setter, which lets a later DropMod recognise whose constants
        // to reset.
        return UlkDrawQueue::SetShader(handle, constants, first, count) ? 1 : 0;
    });
}

}  // namespace

namespace UlkSlots {

bool WorldOf(const float* world, UlkMath::Matrix& out) {
    if (world == nullptr) {
        out = DrawMath::Identity();
        return true;
    }
    // On failure out is left untouched, so callers must test the result before using the matrix.
    if (!ReadableFloats(world, 16)) return false;
    std::memcpy(out.data(), world, sizeof(float) * 16);
    return true;
}

void EmptyForStranger(const ModHandle* handle) {
    // The queue is no other thread's to touch.
    if (GameThread::IsCurrent() && !ModHandle::IsValid(handle)) UlkDrawQueue::Empty();
}

void FillDrawSlots(UlkInterface& table) {
    table.QueueModel = &QueueModel;
    table.FlushQueue = &FlushQueue;
    table.DrawModel = &DrawModel;
    table.CountQueued = &CountQueued;
    table.SetQueueShader = &SetQueueShader;
    FillShadedSlots(table);
}

}  // namespace UlkSlots
