#pragma once
// Finding what lies under a screen point: the draw order of the UI, the topmost tap target and
// the handler that receives a tap (rules in TapHandler.h). Used by UiInput, the joystick, the
// UI drawing (UiBatcher) and the ad overlay.

#include <functional>
#include <vector>

#include <glm/glm.hpp>

namespace platform {

class Canvas;
class Component;
class GameObject;
class TapHandler;
class UiSystem;

// The enabled root canvases of the active and persistent scenes, in drawing order.
std::vector<Canvas*> CanvasesInDrawOrder(const UiSystem& ui);
// Visits every active object under those canvases in drawing order (parents before children).
void ForEachInDrawOrder(const UiSystem& ui, const std::function<void(GameObject&)>& visit);
// True when the object is an active tap target whose rectangle holds `screenPoint`.
bool IsTapTargetAt(const GameObject& object, glm::vec2 screenPoint);
// The topmost tap target under `screenPoint`, or null.
GameObject* RaycastTopmost(const UiSystem& ui, glm::vec2 screenPoint);
// The handler of a tap on `hit`: the first enabled handler on it or on its nearest ancestor.
TapHandler* FindTapReceiver(const GameObject& hit);
// Sends a tap at `screenPoint` to its receiver; returns the receiver (null: nobody took it).
TapHandler* RouteTap(const UiSystem& ui, glm::vec2 screenPoint);

}  // namespace platform
