#include "engine/core/Guard.h"

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

#include <string>
#include <typeindex>

namespace engine::detail {

void BehaviourThrew(Behaviour& b, const char* method, const char* what) {
    const TypeInfo* info = TypeRegistry::Find(std::type_index(typeid(b)));
    const std::string type = info ? info->name : std::string(typeid(b).name());
    Log::Error(type + "." + method + " on \"" + b.gameObject().name + "\" threw: " + what +
               "; that behaviour is disabled, the frame goes on (fix the cause and reload the scene).");
    b.SetEnabled(false);
}

} // namespace engine::detail
