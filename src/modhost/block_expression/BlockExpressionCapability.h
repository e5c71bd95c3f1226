// The block-document table every mod gets (capability block_expression): its 17 operations,
// filled by the first ModApi::Build of the process. Each takes the handle first; an invalid
// handle, or a node that is not in the calling mod's store, gets null, 0 or "" and changes
// nothing; none touches the last error.
#pragma once

#include <cstdint>

#include "api/OxelHost.h"

namespace BlockExpressionCapability {

// Makes the table known to ModApi, which fills it at its first build. Always true.
bool Provide();

// The process-wide table.
const BlockDocumentInterface& Table();

BlockNode* OXEL_CALL Create(ModHandle* handle, const char* name);
BlockNode* OXEL_CALL Parse(ModHandle* handle, const char* text);
void OXEL_CALL Destroy(ModHandle* handle, BlockNode* node);
BlockNode* OXEL_CALL NodeFor(ModHandle* handle, const void* key);
BlockNode* OXEL_CALL FindNodeFor(ModHandle* handle, const void* key);
void OXEL_CALL DropNodeFor(ModHandle* handle, const void* key);
BlockNode* OXEL_CALL Child(ModHandle* handle, BlockNode* node, const char* name);
int OXEL_CALL ChildCount(ModHandle* handle, BlockNode* node);
BlockNode* OXEL_CALL ChildAt(ModHandle* handle, BlockNode* node, int index);
const char* OXEL_CALL Name(ModHandle* handle, BlockNode* node);
int OXEL_CALL GetValue(ModHandle* handle, BlockNode* node, const char* key, PropertyValue* out);
int OXEL_CALL SetValue(ModHandle* handle, BlockNode* node, const char* key,
                       const PropertyValue* value);
int OXEL_CALL HasKey(ModHandle* handle, BlockNode* node, const char* key);
int OXEL_CALL KeyCount(ModHandle* handle, BlockNode* node);
const char* OXEL_CALL KeyAt(ModHandle* handle, BlockNode* node, int index);
void OXEL_CALL RemoveKey(ModHandle* handle, BlockNode* node, const char* key);
// Reads the file through the mod's files table (FilesInterface::Read, first with no buffer
// for the length).
BlockNode* OXEL_CALL Load(ModHandle* handle, const char* path);

}  // namespace BlockExpressionCapability
