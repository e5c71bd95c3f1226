/* Block documents (capability "block_expression", always given): trees of named blocks with
 * typed keys, built through these operations or parsed from the block syntax of the game's
 * script files ("$name values" or "$name { items }", "//" and slash-star comments). Each mod has
 * its own documents, which no other mod can reach and which are freed when it unloads; a node
 * from anywhere else counts as absent. A root can be bound to any pointer-sized key. The
 * texts answered stay valid until that key, node or document changes. None of these
 * operations touches the last error. */
#ifndef OXEL_BLOCK_EXPRESSION_H
#define OXEL_BLOCK_EXPRESSION_H

typedef struct BlockNode BlockNode;
typedef struct BlockDocumentInterface {
    uint32_t size; /* 72 */
    /* A new root named so (null = ""). */
    BlockNode*(OXEL_CALL* Create)(ModHandle* handle, const char* name);
    /* A new root named "" holding the parsed text; null for a null or unreadable text, or one
     * past the loader's bounds (the log says which). */
    BlockNode*(OXEL_CALL* Parse)(ModHandle* handle, const char* text);
    /* Destroys a root with its descendants and bindings; any other node is left alone. */
    void(OXEL_CALL* Destroy)(ModHandle* handle, BlockNode* node);
    /* The root bound to key, made (named "") and bound when there is none; null for null. */
    BlockNode*(OXEL_CALL* NodeFor)(ModHandle* handle, const void* key);
    BlockNode*(OXEL_CALL* FindNodeFor)(ModHandle* handle, const void* key);
    void(OXEL_CALL* DropNodeFor)(ModHandle* handle, const void* key);
    /* The first child named so, appended when there is none; null for a null name. */
    BlockNode*(OXEL_CALL* Child)(ModHandle* handle, BlockNode* node, const char* name);
    int(OXEL_CALL* ChildCount)(ModHandle* handle, BlockNode* node);
    BlockNode*(OXEL_CALL* ChildAt)(ModHandle* handle, BlockNode* node, int index);
    const char*(OXEL_CALL* Name)(ModHandle* handle, BlockNode* node);
    /* 1 with the first key of that name copied out (a text points into the document). */
    int(OXEL_CALL* GetValue)(ModHandle* handle, BlockNode* node, const char* key,
                             PropertyValue* out);
    /* 1: the first key of that name (appended when absent) takes the value; a text is
     * copied. */
    int(OXEL_CALL* SetValue)(ModHandle* handle, BlockNode* node, const char* key,
                             const PropertyValue* value);
    int(OXEL_CALL* HasKey)(ModHandle* handle, BlockNode* node, const char* key);
    int(OXEL_CALL* KeyCount)(ModHandle* handle, BlockNode* node);
    const char*(OXEL_CALL* KeyAt)(ModHandle* handle, BlockNode* node, int index);
    void(OXEL_CALL* RemoveKey)(ModHandle* handle, BlockNode* node, const char* key);
    /* A new root named by the path holding the parsed file, read through the files table;
     * null without that table, for an empty or absent file, or for one past the loader's
     * bounds (the log says which). */
    BlockNode*(OXEL_CALL* Load)(ModHandle* handle, const char* path);
} BlockDocumentInterface;

#if OXEL_CHECK_LAYOUT
OXEL_STATIC_ASSERT(sizeof(BlockDocumentInterface) == 72, "BlockDocumentInterface layout");
OXEL_STATIC_ASSERT(offsetof(BlockDocumentInterface, Load) == 68, "BlockDocumentInterface layout");
#endif

#endif /* OXEL_BLOCK_EXPRESSION_H */
