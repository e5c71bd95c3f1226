/* The sample editor mod's level and room file handlers. */
#ifndef SAMPLE_EDITOR_FILES_H
#define SAMPLE_EDITOR_FILES_H

#include "api/OxelHost.h"

/* Registers them; nonzero when all three were taken. */
int SampleEditorFiles(const OxelHost* host, const LevelEditorInterface* editor);

#endif
