// The game routines the menu elements interface calls, taken from the signature table at
// install and cleared at uninstall. An address of 0 is a routine that was not located; every
// caller tests before it calls.
#pragma once

#include <cstdint>

#include "MenuGameRecords.h"

namespace MenuElementRoutines {

// The element kinds a fragment can build, in the order a fragment's blocks are read.
struct ObjectKind {
    const char* block;
    const char* tag;
    uint32_t size;
    uintptr_t construct;
    uintptr_t parse;  // 0: the element's own, slot 12 of its function table
    enum Form { kWithZero, kOwn, kWithMenu, kParserOnly } form;
    uintptr_t add;
    bool table;
};
constexpr int kObjectKindCount = 9;

// The record kinds: a menu's images, animated images and static texts.
struct RecordKind {
    const char* block;
    const char* tag;
    uint32_t menuOffset;
    uint32_t size;
    uintptr_t parse;
    bool passesBlock;  // the images parser also takes the block's name
};
constexpr int kRecordKindCount = 3;

struct Routines {
    uintptr_t findItemById;
    uintptr_t findByMenuId;
    uintptr_t parserCreate;
    uintptr_t parserDestroy;
    uintptr_t parserEnter;
    uintptr_t parserNext;
    uintptr_t parserLeave;
    uintptr_t parseModel;
    uintptr_t modelsGrow;
    uintptr_t realloc;
    uintptr_t tableSetCell;
    uintptr_t tableSetLineDots;
    uintptr_t tableSetLineStyle;
    ObjectKind objects[kObjectKindCount];
    RecordKind records[kRecordKindCount];
};

// Reads every address from the resolved signature table.
void Locate();
void Clear();
const Routines& Get();

// Every constructor, parser and add routine of the object kinds, and the parser's own.
bool ObjectCreationLocated();
bool ParserLocated();

}  // namespace MenuElementRoutines
