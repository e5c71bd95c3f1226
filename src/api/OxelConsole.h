/* The console capability: print to the game's console, add commands its command line runs,
 * run lines and open, close and fill its input line. A command is the game's from the moment
 * its console exists; one added before then waits and is handed over then. A name is 1 to 63
 * bytes of UTF-8 without control characters; a later add of a name by any mod takes it over;
 * a name the game answers to already is refused by the game (the log says so once) and its
 * own command keeps running. A mod's commands go when it unloads. A line that would set
 * com_time_scale to 0 sets 0.0001 instead. None of these operations touches the last
 * error. */
#ifndef OXEL_CONSOLE_H
#define OXEL_CONSOLE_H

typedef void(OXEL_CALL* OxelCommandFunction)(int argc, char** argv, void* user);
typedef struct ConsoleInterface {
    uint32_t size; /* 32 */
    /* kind goes to the game as it is. */
    void(OXEL_CALL* Print)(ModHandle* handle, int kind, const char* text);
    /* 1 when stored; 0 for a bad name, a null fn, or a console the loader cannot register
     * with. argv[0] is the command's name. */
    int(OXEL_CALL* AddCommand)(ModHandle* handle, const char* name, OxelCommandFunction fn,
                               void* user);
    /* Typing the name afterwards only says that the command is gone. */
    void(OXEL_CALL* RemoveCommand)(ModHandle* handle, const char* name);
    void(OXEL_CALL* Execute)(ModHandle* handle, const char* line);
    int(OXEL_CALL* IsOpen)(ModHandle* handle);
    void(OXEL_CALL* SetOpen)(ModHandle* handle, int open);
    /* At most 255 characters are kept. */
    void(OXEL_CALL* SetInputLine)(ModHandle* handle, const char* text);
} ConsoleInterface;

#if OXEL_CHECK_LAYOUT
OXEL_STATIC_ASSERT(sizeof(ConsoleInterface) == 32, "ConsoleInterface is 8 words");
OXEL_STATIC_ASSERT(offsetof(ConsoleInterface, AddCommand) == 8, "ConsoleInterface layout");
OXEL_STATIC_ASSERT(offsetof(ConsoleInterface, SetInputLine) == 28, "ConsoleInterface layout");
#endif

#endif /* OXEL_CONSOLE_H */
