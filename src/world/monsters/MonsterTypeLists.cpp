// The type side's one set of lists.
#include "world/monsters/MonsterTypeLists.h"

namespace MonsterTypeLists {

State& Lists() {
    static State state;
    return state;
}

}  // namespace MonsterTypeLists
