/* A sample mod: it adds the console command sample_hello, which answers on the game's console
 * with the words it was given and says in the log that it ran. The command goes with the mod:
 * once it is unloaded the game's console no longer knows the name. */
#include <stdio.h>
#include <string.h>

#include "api/OxelHost.h"

#include "SampleMod.h"

static const char kCommand[] = "sample_hello";

static int g_runs;

/* The words after the command's name, joined by blanks. */
static void JoinWords(int argc, char** argv, char* out, size_t size) {
    out[0] = '\0';
    for (int i = 1; i < argc; ++i) {
        if (i > 1) strncat(out, " ", size - strlen(out) - 1);
        strncat(out, argv[i], size - strlen(out) - 1);
    }
}

static void OXEL_CALL Hello(int argc, char** argv, void* user) {
    const char* greeting = (const char*)user;
    char words[160];
    char line[256];
    JoinWords(argc, argv, words, sizeof words);
    ++g_runs;
    snprintf(line, sizeof line, "%s, %s (%d word(s))\n", greeting, words[0] ? words : "nobody",
             argc - 1);
    g_host->console->Print(g_host->handle, 0, line);
    Say("'%s' ran with %d word(s): %s", argv[0], argc - 1, words);
}

int OXEL_CALL OxelInit(const OxelHost* host) {
    static const char kGreeting[] = "Hello from sample_console";
    if (host == NULL) return -1;
    if (host->size < sizeof(OxelHost) || host->apiVersion < OXEL_API_VERSION) return -2;
    g_host = host;
    g_runs = 0;
    if (host->console == NULL || host->console->size < sizeof(ConsoleInterface)) {
        SayAt(OXEL_LOG_ERROR, "the loader offers no console table");
        return -1;
    }
    if (!host->console->AddCommand(host->handle, kCommand, &Hello, (void*)kGreeting)) {
        SayAt(OXEL_LOG_ERROR, "the console refused the command '%s'", kCommand);
        return -1;
    }
    Say("added the console command '%s'", kCommand);
    return 0;
}

void OXEL_CALL OxelShutdown(void) {
    Say("goodbye; '%s' ran %d time(s)", kCommand, g_runs);
}
