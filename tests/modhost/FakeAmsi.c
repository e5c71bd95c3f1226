/* A stand-in for the system's amsi.dll, for the scanning tests: the three entry points with
 * their Windows calling convention, the answers the test chooses and a record of what each
 * call received, all in exported variables the test reaches with dlsym. Built once with
 * every entry point and once (FAKE_AMSI_WITHOUT_UNINITIALIZE) lacking AmsiUninitialize. */
#include <stdint.h>
#include <string.h>

#define FAKE_EXPORT __attribute__((visibility("default")))
#define WINAPI __attribute__((stdcall))

enum { kKept = 64 };

/* Set by the test. */
FAKE_EXPORT int32_t FakeAmsi_InitializeStatus = 0;
FAKE_EXPORT int32_t FakeAmsi_ScanStatus = 0;
FAKE_EXPORT int32_t FakeAmsi_Verdict = 0;

/* Read by the test. */
FAKE_EXPORT uint32_t FakeAmsi_Initializes = 0;
FAKE_EXPORT uint32_t FakeAmsi_Scans = 0;
FAKE_EXPORT uint32_t FakeAmsi_Uninitializes = 0;
FAKE_EXPORT uint16_t FakeAmsi_AppName[kKept];
FAKE_EXPORT uint16_t FakeAmsi_ContentName[kKept];
FAKE_EXPORT uint32_t FakeAmsi_ScannedLength = 0;
FAKE_EXPORT uint8_t FakeAmsi_ScannedBytes[kKept];
FAKE_EXPORT int FakeAmsi_ScanContextMatched = 0;
FAKE_EXPORT int FakeAmsi_UninitializeContextMatched = 0;
FAKE_EXPORT const void* FakeAmsi_ScanSession = 0;

static int context;

static void CopyText(uint16_t* to, const uint16_t* from) {
    uint32_t i = 0;
    for (; from != 0 && from[i] != 0 && i + 1 < kKept; ++i) to[i] = from[i];
    to[i] = 0;
}

FAKE_EXPORT void FakeAmsi_Reset(void) {
    FakeAmsi_InitializeStatus = 0;
    FakeAmsi_ScanStatus = 0;
    FakeAmsi_Verdict = 0;
    FakeAmsi_Initializes = 0;
    FakeAmsi_Scans = 0;
    FakeAmsi_Uninitializes = 0;
    memset(FakeAmsi_AppName, 0, sizeof FakeAmsi_AppName);
    memset(FakeAmsi_ContentName, 0, sizeof FakeAmsi_ContentName);
    FakeAmsi_ScannedLength = 0;
    memset(FakeAmsi_ScannedBytes, 0, sizeof FakeAmsi_ScannedBytes);
    FakeAmsi_ScanContextMatched = 0;
    FakeAmsi_UninitializeContextMatched = 0;
    FakeAmsi_ScanSession = 0;
}

FAKE_EXPORT int32_t WINAPI AmsiInitialize(const uint16_t* appName, void** amsiContext) {
    ++FakeAmsi_Initializes;
    CopyText(FakeAmsi_AppName, appName);
    if (FakeAmsi_InitializeStatus < 0) return FakeAmsi_InitializeStatus;
    *amsiContext = &context;
    return FakeAmsi_InitializeStatus;
}

FAKE_EXPORT int32_t WINAPI AmsiScanBuffer(void* amsiContext, void* buffer, uint32_t length,
                                          const uint16_t* contentName, void* amsiSession,
                                          int32_t* result) {
    ++FakeAmsi_Scans;
    FakeAmsi_ScanContextMatched = amsiContext == &context;
    FakeAmsi_ScannedLength = length;
    memcpy(FakeAmsi_ScannedBytes, buffer, length < kKept ? length : kKept);
    CopyText(FakeAmsi_ContentName, contentName);
    FakeAmsi_ScanSession = amsiSession;
    /* The verdict is written also with a failure status, so a caller that acts on it after
     * a failed scan is caught. */
    *result = FakeAmsi_Verdict;
    return FakeAmsi_ScanStatus;
}

#ifndef FAKE_AMSI_WITHOUT_UNINITIALIZE
FAKE_EXPORT void WINAPI AmsiUninitialize(void* amsiContext) {
    ++FakeAmsi_Uninitializes;
    FakeAmsi_UninitializeContextMatched = amsiContext == &context;
}
#endif
