/*
 * Pointer and selection callbacks feed the same two events and keep no state, so a control that is
 * both hovered and selected fires `mouseOver` once for each.
 */
#include "src/menus/MouseoverScript.h"

#include "engine/core/Reflection.h"

using namespace engine;

void MouseoverScript::Reflect(TypeBuilder<MouseoverScript>& t) { VORTELAK_FIELDS(t, mouseOver, mouseLeave); }

void MouseoverScript::OnPointerEnter(const PointerEventData&) { mouseOver.Invoke(); }
void MouseoverScript::OnPointerExit(const PointerEventData&) { mouseLeave.Invoke(); }
void MouseoverScript::OnSelect() { mouseOver.Invoke(); }
void MouseoverScript::OnDeselect() { mouseLeave.Invoke(); }

VORTELAK_COMPONENT(MouseoverScript);
