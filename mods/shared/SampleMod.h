/* What every source file of a sample mod starts from: g_host, the record OxelInit hands the mod,
 * and the mod's log line through it. Everything here is the including file's own, so each mod
 * stays one library built from its own sources: a file of a mod's part sets its g_host when the
 * mod starts the part, before its first line. */
#pragma once

#include <stdarg.h>
#include <stdio.h>

#include "api/OxelHost.h"

static const OxelHost* g_host;

/* The loader logs a mod's text as it is, so the mod formats it itself; a line is cut at 511
 * bytes. */
static inline void SayAtV(int level, const char* format, va_list arguments) {
    char text[512];
    vsnprintf(text, sizeof text, format, arguments);
    g_host->Log(g_host->handle, level, text);
}

/* One line at the level given (OXEL_LOG_INFO, OXEL_LOG_WARN, OXEL_LOG_ERROR). */
static inline void SayAt(int level, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    SayAtV(level, format, arguments);
    va_end(arguments);
}

/* One INFO line. */
static inline void Say(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    SayAtV(OXEL_LOG_INFO, format, arguments);
    va_end(arguments);
}
