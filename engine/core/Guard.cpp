/*
 * Handles an exception caught by CallGuarded or CallGuardedUnowned: one error line is built and
 * logged, and a component that threw is then disabled.
 */
#include "engine/core/Guard.h"

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

#include <string>
#include <typeindex>

namespace engine::detail {

void ComponentThrew(Component& c, const char* method, const char* what) {
    // typeid on a reference yields the object's dynamic class, so the derived class is looked up;
    // without a registry entry the implementation's own type name is printed.
    const TypeInfo* info = TypeRegistry::Find(std::type_index(typeid(c)));
    const std::string type = info ? info->name : std::string(typeid(c).name());
    const char* kind = dynamic_cast<Behaviour*>(&c) ? "behaviour" : "component";
    Log::Error(type + "." + method + " on \"" + c.gameObject().name + "\" threw: " + what + "; that " + kind +
               " is disabled, the frame goes on (fix the cause and reload the scene).");
    c.SetEnabled(false);
}

void UnownedThrew(const char* call, const char* what) {
    Log::Error(std::string(call) + " threw: " + what + "; the frame goes on (fix the cause).");
}

} // namespace engine::detail
