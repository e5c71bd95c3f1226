// Where a code address lies, as the crash report names it: module and offset, and the
// symbol and source line when the symbol engine knows them. The engine's start and each
// lookup run under a fault guard of their own: a broken symbol file that makes them fault
// costs the symbol text only.
#include "core/crash/CrashReport.h"
#include "core/crash/CrashText.h"
#include "platform/Platform.h"

namespace {

constexpr size_t kSymbolTextSize = 512;  // cut to 511 characters
constexpr uint32_t kModuleNameSize = 260;  // MAX_PATH

// Plain values: they change only inside a report, and one report is written at a time.
bool symbolsTried = false;
bool symbolsUp = false;

bool ModuleOf(uint32_t address, char* name, uintptr_t& base) {
    const Platform::ModuleHandle module =
        Platform::ModuleAt(reinterpret_cast<const void*>(static_cast<uintptr_t>(address)));
    if (module == nullptr) return false;
    if (Platform::ModuleFileNameAnsi(module, name, kModuleNameSize) == 0) name[0] = '\0';
    base = reinterpret_cast<uintptr_t>(module);
    return true;
}

void Describe(uint32_t address, const char* symbolText, char (&text)[CrashReport::kLocationSize],
              const char* name, uintptr_t base) {
    CrashText::Appender(text, sizeof text)
        .Text(CrashText::FileNamePart(name))
        .Text("+0x")
        .Hex(static_cast<uint32_t>(address - base), 8)
        .Text(symbolText);
}

struct Lookup {
    uint32_t address;
    char* symbolText;
};

void FindSymbolText(void* context) {
    auto* lookup = static_cast<Lookup*>(context);
    Platform::SymbolText symbol;
    if (!Platform::FindSymbol(
            reinterpret_cast<const void*>(static_cast<uintptr_t>(lookup->address)), symbol)) {
        return;
    }
    CrashText::Appender out(lookup->symbolText, kSymbolTextSize);
    out.Text(" in ").Text(symbol.name);
    if (symbol.file[0] != '\0') {
        out.Text(" (").Text(CrashText::FileNamePart(symbol.file)).Text(":").Decimal(symbol.line)
            .Text(")");
    } else {
        out.Text("+0x").Hex(symbol.displacement);
    }
}

void StartSymbols(void* up) { *static_cast<bool*>(up) = Platform::StartSymbols(); }

}  // namespace

namespace CrashReport {

bool DescribeModule(uint32_t address, char (&text)[kLocationSize]) {
    static char name[kModuleNameSize];
    uintptr_t base = 0;
    if (!ModuleOf(address, name, base)) return false;
    Describe(address, "", text, name, base);
    return true;
}

bool DescribeAddress(uint32_t address, char (&text)[kLocationSize]) {
    char name[kModuleNameSize];
    uintptr_t base = 0;
    if (!ModuleOf(address, name, base)) return false;
    // Started under the guard as well: a module the engine cannot read costs the symbols.
    if (!symbolsTried) {
        symbolsTried = true;
        bool up = false;
        symbolsUp = Platform::CallGuarded(&StartSymbols, &up, &IsCrashCode) && up;
    }
    char symbolText[kSymbolTextSize] = {};
    if (symbolsUp) {
        Lookup lookup{address, symbolText};
        if (!Platform::CallGuarded(&FindSymbolText, &lookup, &IsCrashCode)) symbolText[0] = '\0';
    }
    Describe(address, symbolText, text, name, base);
    return true;
}

void CleanupSymbols() {
    if (symbolsUp) Platform::StopSymbols();
    symbolsUp = false;
    symbolsTried = false;
}

}  // namespace CrashReport
