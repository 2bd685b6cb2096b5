/*
 * Turns event bindings from scene data into component method calls. ReadPersistentCalls parses the
 * entries and queues one deferred step per well-formed binding; that step later finds the object,
 * component and method and fills in the target. The invoke overloads wrap their argument as JSON
 * and meet in Call, which looks the method up by name and runs it through the guard. When objects
 * are copied, CopyPersistentCalls points bindings at the copied components.
 */
#include "engine/core/Event.h"

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

namespace engine::detail {

namespace {
void Call(const PersistentCall& call, const json& arg) {
    Component* c = call.target.get();
    if (!c) return; // the target is gone: nothing to call
    const TypeInfo* t = c->typeInfo();
    const MethodInfo* m = t ? t->FindMethod(call.method) : nullptr;
    if (!m) {
        Log::Error("Event target " + c->name() + " has no method \"" + call.method + "\"; fix the binding.");
        return;
    }
    // The binding's constant wins: with arg 5 and an event value of 2 the method gets 5, and
    // without a constant it gets 2.
    CallGuarded(*c, m->name.c_str(), [&] { m->invoke(*c, call.arg ? *call.arg : arg); });
}
} // namespace

void InvokePersistent(const PersistentCall& call) { Call(call, json()); }
void InvokePersistent(const PersistentCall& call, bool dynamicArg) { Call(call, json(dynamicArg)); }
void InvokePersistent(const PersistentCall& call, double dynamicArg) { Call(call, json(dynamicArg)); }
void InvokePersistent(const PersistentCall& call, std::string_view dynamicArg) {
    Call(call, json(std::string(dynamicArg)));
}

void InvokeListener(const Ref<Behaviour>& owner, bool owned, const std::function<void()>& call) {
    // The flag is needed because an empty owner handle alone could mean either no owner or one
    // that is gone.
    if (!owned) {
        CallGuardedUnowned("An event listener", call);
        return;
    }
    if (Behaviour* b = owner.get()) CallGuarded(*b, "event listener", call);
}

Ref<Behaviour> OwnerRef(Behaviour& owner) { return Ref<Behaviour>(&owner); }

bool ReadPersistentCalls(std::vector<PersistentCall>& out, const json& j, ReadContext& ctx) {
    if (!j.is_array()) return false;
    out.clear();
    // The deferred steps below keep references to these elements, so the vector is sized once here
    // and must not grow or shrink before they have run.
    out.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
        json b = j[i];
        // Short form: "Path/To/Object/Component.method", or {"call": that, "arg": value}.
        const json* shortForm =
            b.is_string() ? &j[i] : (b.is_object() && b.contains("call") ? &j[i]["call"] : nullptr);
        if (shortForm && shortForm->is_string()) {
            const std::string text = shortForm->get<std::string>();
            const size_t slash = text.rfind('/');
            const size_t dot = text.rfind('.');
            // "UI/Menu/Button.Press" splits at the last slash (7) and last dot (14) into ref
            // "UI/Menu", component "Button" and method "Press". Text without a slash stays a
            // string and is reported below.
            if (slash != std::string::npos && dot != std::string::npos && dot > slash) {
                json full = {{"target", {{"ref", text.substr(0, slash)}}},
                             {"component", text.substr(slash + 1, dot - slash - 1)},
                             {"method", text.substr(dot + 1)}};
                if (b.is_object() && b.contains("arg")) full["arg"] = b["arg"];
                b = full;
            }
        }
        if (!b.is_object() || !b.contains("method") || !b["method"].is_string() || !b.contains("component") ||
            !b["component"].is_string()) {
            // The bad entry keeps its slot with a null target, which Call skips, and the remaining
            // entries are still read.
            ctx.Error("event binding " + JsonBrief(b) + " at " + ctx.path +
                      " needs target, component and method (names as strings)");
            continue;
        }
        PersistentCall& call = out[i];
        call.method = b["method"].get<std::string>();
        if (b.contains("arg")) call.arg = std::make_shared<const json>(b["arg"]);
        json targetRef = b.contains("target") ? b["target"] : json::object();
        if (targetRef.is_string()) targetRef = json{{"ref", targetRef}};
        const std::string comp = b["component"].get<std::string>();
        ctx.deferred.push_back([&call, targetRef, comp, where = ctx.path](ResolveScope& scope,
                                                                          ReadContext& c) {
            bool isNull = false;
            GameObject* go = ResolveRef(targetRef, scope, c, isNull);
            if (!go) {
                c.Error("event binding at " + where + " points at no object " + JsonBrief(targetRef));
                return;
            }
            Component* target = FindComponentByTypeName(go, comp);
            if (!target) {
                c.Error("event binding at " + where + ": object " + go->name + " has no " + comp);
                return;
            }
            const TypeInfo* t = target->typeInfo();
            if (!t || !t->FindMethod(call.method)) {
                c.Error("event binding at " + where + ": " + comp + " has no method \"" + call.method + "\"");
                return;
            }
            // Set only after every check has passed, so a binding that failed to resolve does
            // nothing when the event fires.
            call.target.reset(target);
        });
    }
    return true;
}

void CopyPersistentCalls(std::vector<PersistentCall>& d, const std::vector<PersistentCall>& s,
                         const CopyContext& c) {
    d = s;
    // A target with no counterpart in the copy keeps pointing at the original's component.
    for (size_t i = 0; i < s.size(); ++i)
        if (Component* t = s[i].target.get())
            if (Object* m = c.Map(t)) d[i].target.reset(dynamic_cast<Component*>(m));
}

} // namespace engine::detail
