// The camera table's slots for the hostile-call sweep. The hostile pointer stands for the
// record, the point, the key or the value, the hostile integer for the flag, the effect, the
// driver mode or the index; handlers are never hostile (a null one gives a hold back).
#include "HostileSlots.h"

#include "world/camera/CameraCapability.h"

namespace {

// Lists the camera calls for the sweep: reading and moving the camera, its flags, properties,
// effects and shake, the driver, the view and the lens. Property calls are split into a key entry
// and a value entry, so that each has one hostile argument beside a good one. Calls that hand over
// a routine pass null for it. The last entry places the camera at this fixed, readable point,
// whereas the Place entry before it takes its point from the hostile pointer.
const float kPoint[3] = {0.0f, 0.0f, 1.0f};

}  // namespace

// Returns a fresh list at each call. No camera routine is run while the list is built, only when
// an entry's lambda is invoked.
std::vector<Slot> CameraSlots() {
    // A reference here but a copy in each lambda, because [=] copies the table it refers to.
    const CameraInterface& c = CameraCapability::Table();
    using F = Failure;
    using W = When;
    // Changes the type and reads nothing, so the pointer reaches the camera call untouched. It
    // captures nothing itself, and the lambdas below can hold it by copy.
    auto point = [](void* p) { return static_cast<const float*>(p); };
    return {
        {"camera.HasCamera", F::Zero, W::Never,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(c.HasCamera(h)); }},
        {"camera.Get", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             // The record is written to, so a read-only page must fail here, while the setters
             // below are excused for it.
             return Answer(c.Get(h, Out<CameraRecord>(p)));
         }},
        // A read-only page holds three readable floats: a point the camera may take.
        {"camera.SetEye", F::Zero, W::UnlessEmptyText,
         [=](ModHandle* h, void* p, int, const Real&) { return Answer(c.SetEye(h, point(p))); }},
        {"camera.SetTarget", F::Zero, W::UnlessEmptyText,
         [=](ModHandle* h, void* p, int, const Real&) {
             // The page's zeros read as the point (0, 0, 0), which is why the empty-text case is
             // excused.
             return Answer(c.SetTarget(h, point(p)));
         }},
        {"camera.SetUp", F::Zero, W::UnlessEmptyText,
         [=](ModHandle* h, void* p, int, const Real&) { return Answer(c.SetUp(h, point(p))); }},
        {"camera.SetRoll", F::Zero, W::Never,
         [=](ModHandle* h, void*, int n, const Real&) {
             // A whole number converts to a finite float, if not exactly: 2147483647 becomes
             // 2147483648. No NaN or infinity reaches SetRoll this way, and no failure is
             // demanded.
             return Answer(c.SetRoll(h, static_cast<float>(n)));
         }},
        {"camera.Follow", F::Zero, W::UnlessEmptyText,
         [=](ModHandle* h, void* p, int, const Real&) { return Answer(c.Follow(h, point(p))); }},
        {"camera.Place", F::Zero, W::UnlessEmptyText,
         [=](ModHandle* h, void* p, int, const Real&) { return Answer(c.Place(h, point(p))); }},
        {"camera.GetFocus", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             // Like Follow and Place this takes floats, but it writes them, so nothing is excused:
             // readable memory is not enough.
             return Answer(c.GetFocus(h, static_cast<float*>(p)));
         }},
        {"camera.SetFlagA", F::Zero, W::Never,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(c.SetFlagA(h, n)); }},
        {"camera.SetFlagB", F::Zero, W::Never,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(c.SetFlagB(h, n)); }},
        {"camera.GetProperty key", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             // The out record is a good local one, so a zero has to come from the key.
             PropertyValue value{};
             return Answer(c.GetProperty(h, static_cast<const char*>(p), &value));
         }},
        {"camera.GetProperty value", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             // The reverse of the entry above: a fixed key and a hostile record to write to.
             return Answer(c.GetProperty(h, "room_dist", Out<PropertyValue>(p)));
         }},
        {"camera.SetProperty key", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             // A well-formed value: the floats kind, one element, 2.5. With that in order, the key
             // is the only thing left to refuse.
             const PropertyValue value{OXEL_VALUE_FLOATS, 1, 0, {2.5f}, nullptr};
             return Answer(c.SetProperty(h, static_cast<const char*>(p), &value));
         }},
        {"camera.SetProperty value", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             // The fixed key takes its value from p. The zeros of a read-only page are no floats
             // value with one element, and this entry must fail on them too.
             return Answer(c.SetProperty(h, "room_dist", In<PropertyValue>(p)));
         }},
        {"camera.GetPropertyCount", F::Zero, W::Never,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(c.GetPropertyCount(h)); }},
        {"camera.GetPropertyName", F::EmptyText, W::UnlessZero,
         [=](ModHandle* h, void*, int n, const Real&) {
             // The cast turns a negative index into a large one: -1 becomes 4294967295, far past
             // the end. Index 0 is excused because it is the first name.
             return Answer(c.GetPropertyName(h, static_cast<uint32_t>(n)));
         }},
        {"camera.Reload", F::Zero, W::Never,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(c.Reload(h)); }},
        {"camera.GetEffect", F::None, W::Never,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(c.GetEffect(h)); }},
        {"camera.StartEffect", F::Zero, W::Always,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(c.StartEffect(h, n)); }},
        {"camera.StopEffect", F::Zero, W::Never,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(c.StopEffect(h)); }},
        {"camera.StartShake", F::Zero, W::Never,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(c.StartShake(h)); }},
        {"camera.StopShake", F::Zero, W::Never,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(c.StopShake(h)); }},
        {"camera.SetDriver", F::Zero, W::UnlessZero,
         [=](ModHandle* h, void*, int n, const Real&) {
             // The mode is unsigned, so -1 arrives as 4294967295. Zero is excused as a mode that
             // may be accepted.
             return Answer(c.SetDriver(h, static_cast<uint32_t>(n)));
         }},
        {"camera.GetDriver", F::Zero, W::Never,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(c.GetDriver(h)); }},
        {"camera.SetDriverCallback", F::Zero, W::Never,
         [=](ModHandle* h, void* p, int, const Real&) {
             // A null routine gives the hold back, which is a proper request, so no failure is
             // demanded. p goes along as the user word.
             return Answer(c.SetDriverCallback(h, nullptr, p));
         }},
        {"camera.WatchView", F::Zero, W::Never,
         [=](ModHandle* h, void* p, int, const Real&) {
             // Null routine and hostile user word again, this time for the view watch.
             return Answer(c.WatchView(h, nullptr, p));
         }},
        {"camera.GetView", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             // The view is written through p, so each hostile pointer must be refused, the
             // read-only page included.
             return Answer(c.GetView(h, Out<CameraView>(p)));
         }},
        {"camera.GetLens", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             return Answer(c.GetLens(h, Out<CameraLens>(p)));
         }},
        {"camera.SetLens", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             // The lens is read from p, and unlike the points above an all-zero record is not
             // excused: it must be refused.
             return Answer(c.SetLens(h, In<CameraLens>(p)));
         }},
        {"camera.ResetLens", F::Zero, W::Never,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(c.ResetLens(h)); }},
        {"camera.WatchSnap", F::Zero, W::Never,
         [=](ModHandle* h, void* p, int, const Real&) {
             // The snap watch follows the same pattern as SetDriverCallback and WatchView: no
             // routine, so no watch is kept.
             return Answer(c.WatchSnap(h, nullptr, p));
         }},
        {"camera.GetTargetValue", F::None, W::Never,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(c.GetTargetValue(h)); }},
        {"camera.Place point", F::Zero, W::Never,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(c.Place(h, kPoint)); }},
    };
}
