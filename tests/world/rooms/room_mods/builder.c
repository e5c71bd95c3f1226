/* A test mod that changes the current room of the level loaded before it: a box and a light
 * triangle added, a box changed, a cell and a grid row written. It says what each call answered;
 * its unload must leave the level as it found it. */
#include <stdio.h>
#include <string.h>

#include "api/OxelHost.h"

int OXEL_CALL OxelInit(const OxelHost* host) {
    const WorldInterface* world = host->world;
    char line[300];
    RoomBoxRecord box;
    LightTriangleRecord triangle;
    char grid[1160];
    int i;
    memset(&box, 0, sizeof box);
    box.size = sizeof box;
    box.word0 = 77;
    for (i = 0; i < 6; ++i) box.values[i] = 0.25f * (float)i;
    memset(&triangle, 0, sizeof triangle);
    triangle.size = sizeof triangle;
    for (i = 0; i < 9; ++i) triangle.words[i] = 0x7700u + (unsigned)i;
    memset(grid, 0, sizeof grid);
    memset(grid + 40, '#', 40);

    const int added = world->AddRoomBox(host->handle, -1, &box);
    const int addedCode = host->GetLastErrorCode(host->handle);
    box.word0 = 78;
    const int changed = world->SetRoomBox(host->handle, -1, 0, &box);
    const int lit = world->AddLightTriangle(host->handle, -1, &triangle);
    const int cell = world->SetRoomCell(host->handle, -1, 2, 3, 'X');
    const int row = world->SetRoomGrid(host->handle, -1, grid, 1160);
    snprintf(line, sizeof line, "box %d (code %d), changed %d, triangle %d, cell %d, grid %d",
             added, addedCode, changed, lit, cell, row);
    host->Log(host->handle, OXEL_LOG_INFO, line);
    return 0;
}

void OXEL_CALL OxelShutdown(void) {}
